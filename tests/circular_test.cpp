// Circularly polarised feeds through the converters: an analytic circular
// feed of either hand written in every far-field format and as NEC-2
// output (tests/support/feed_files.h), held against its closed form A and
// C and against talvorin's field analysis of the same A and C given as two
// linear cuts; the departure from the model; the hand of real nec2c runs
// (crossed dipoles fed in quadrature, helices wound each way); a slant
// linear feed; and the options that choose the polarisation.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/feed_files.h"
#include "support/feed_writers.h"
#include "support/names.h"
#include "support/run.h"

namespace {

constexpr double pi = 3.14159265358979323846;

struct format_case {
    const char* name;
    const char* format;  // as the summary names it; "" for NEC-2 output through talvorin-nec
    feed_writer write;
    bool has_frequency;
    bool minus_z;
    // The simulator's time factor is e^(-j omega t): the same numbers are
    // the other hand.
    bool minus_time = false;
};

void PrintTo(const format_case& c, std::ostream* os) { *os << c.name; }

const std::vector<format_case>& format_cases() {
    static const std::vector<format_case> cases = {
        {"nec", "", text_writer(nec_file), true, false},
        {"nec_minus_z", "", text_writer(nec_file), true, true},
        {"openems_real_and_imaginary_phi_by_theta", "openems", openems_writer(false), true, false},
        {"openems_complex_theta_by_phi", "openems", openems_writer(true), true, false},
        {"openems_minus_z", "openems", openems_writer(false), true, true},
        {"cst_ascii_export", "cst", text_writer(cst_ascii_file), false, false},
        {"cst_farfield_source", "cst", text_writer(cst_ffs_file), true, false},
        {"cst_farfield_source_minus_z", "cst", text_writer(cst_ffs_file), true, true},
        {"feko", "feko", text_writer(feko_file), true, false},
        {"feko_minus_z", "feko", text_writer(feko_file), true, true},
        {"hfss_real_and_imaginary", "hfss", text_writer([](const analytic_feed& f) { return hfss_file(f, false); }),
         true, false},
        {"hfss_db_and_angle", "hfss", text_writer([](const analytic_feed& f) { return hfss_file(f, true); }), true,
         false},
        {"grasp_theta_and_phi", "grasp", text_writer([](const analytic_feed& f) { return grasp_file(f, 1); }), false,
         false, true},
        {"grasp_ludwig_3", "grasp", text_writer([](const analytic_feed& f) { return grasp_file(f, 3); }), false, false,
         true},
        {"grasp_ludwig_3_minus_z", "grasp", text_writer([](const analytic_feed& f) { return grasp_file(f, 3); }), false,
         true, true},
    };
    return cases;
}

struct written_point {
    double angle = 0.0, level = 0.0, phase = 0.0;
};

// The data lines of a pattern file, after its heading lines.
std::vector<written_point> data_lines(const std::string& file) {
    std::istringstream in(file);
    std::vector<written_point> points;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        written_point point;
        if (!(words >> point.angle >> point.level >> point.phase)) {
            if (points.empty()) continue;
            ADD_FAILURE() << "not a data line: " << line;
            break;
        }
        points.push_back(point);
    }
    return points;
}

std::string first_lines(const std::string& text, int count) {
    std::size_t end = 0;
    for (int k = 0; k < count && end != std::string::npos; ++k) end = text.find('\n', end + (k > 0 ? 1 : 0));
    return text.substr(0, end == std::string::npos ? text.size() : end + 1);
}

run_result convert(const format_case& c, const std::vector<std::string>& options, const temp_dir& dir,
                   const std::string& name) {
    std::vector<std::string> args = options;
    for (const std::string& file : {name, std::string("E.txt"), std::string("H.txt")}) args.push_back(file);
    return run_program(c.format[0] == '\0' ? TALVORIN_NEC_EXE : TALVORIN_IMPORT_EXE, args, "", dir.path());
}

const char* hand_name(bool right) { return right ? "right-hand" : "left-hand"; }

// A pattern file of a linear feed from the closed form: level and phase
// of field(psi) every 5 degrees, in dB below peak.
std::string closed_form_file(const std::function<std::complex<double>(double)>& field, double peak) {
    std::string text = "closed form\n";
    for (int i = 0; i <= 36; ++i) {
        const std::complex<double> value = field(5.0 * i);
        char line[100];
        std::snprintf(line, sizeof line, "%d %.6f %.6f\n", 5 * i, -20.0 * std::log10(std::abs(value) / peak),
                      std::arg(value) * 180.0 / pi);
        text += line;
    }
    return text;
}

// The field columns of every row of talvorin's CSV file: the six
// efficiencies (in per cent) and the phase centre (wavelengths).
std::vector<std::vector<double>> field_columns(const std::string& csv) {
    std::istringstream in(csv);
    std::string header;
    std::getline(in, header);
    std::vector<std::string> names;
    {
        std::istringstream cells(header);
        for (std::string cell; std::getline(cells, cell, ',');) names.push_back(cell);
    }
    const std::vector<std::string> wanted = {"field_spillover_pct", "polarisation_pct", "taper_pct",      "phase_pct",
                                             "field_blockage_pct",  "aperture_pct",     "phase_centre_wl"};
    std::vector<std::vector<double>> rows;
    for (std::string row; std::getline(in, row);) {
        std::vector<std::string> cells;
        std::istringstream words(row);
        for (std::string cell; std::getline(words, cell, ',');) cells.push_back(cell);
        std::vector<double> values;
        for (const std::string& name : wanted)
            for (std::size_t k = 0; k < names.size() && k < cells.size(); ++k)
                if (names[k] == name) values.push_back(std::stod(cells[k]));
        EXPECT_EQ(values.size(), wanted.size()) << row;
        rows.push_back(values);
    }
    return rows;
}

run_result field_run(const temp_dir& dir, const std::string& e, const std::string& h, const std::string& csv) {
    return run_talvorin(
        {"--fields", "--dish", "10", "--feed", "0", "--title", "feed", "--mono", "--csv", csv, e, h, csv + ".eps"}, "",
        dir.path());
}

class circular_format : public testing::TestWithParam<format_case> {};

// Either hand in every format: the summary and headings name it by the
// format's time factor, the files hold |A| and |C| to 0.005 dB and their
// phases to 0.05 degree up to one constant, and talvorin's field table of
// them is, to 0.02 point and 0.002 wavelength, the one of the closed-form
// A and C given as two linear cuts, under headings for circular
// polarisation.
TEST_P(circular_format, gives_a_and_c_of_either_hand) {
    const format_case& c = GetParam();
    for (const int hand : {1, -1}) {
        SCOPED_TRACE(hand);
        analytic_feed feed;
        feed.minus_z = c.minus_z;
        feed.hand = hand;
        temp_dir dir;
        const std::string name = c.format[0] == '\0' ? "feed.out" : "feed.dat";
        if (!c.write(dir, name, feed)) GTEST_SKIP() << "this build writes no HDF5 file";
        const run_result r = convert(c, {"--floor", "80"}, dir, name);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const bool right = (hand > 0) != c.minus_time;
        const std::string axis = c.minus_z ? "-z" : "+z";
        const std::string format = c.format[0] == '\0' ? "" : std::string(c.format) + ", ";
        EXPECT_EQ(r.out, name + ": " + format + (c.has_frequency ? "1296 MHz, " : "") + "axis " + axis +
                             ", circular, " + hand_name(right) + ", E-plane A (37 angles), H-plane C (37 angles)\n");

        const std::string files[2] = {read_output(dir.file("E.txt")), read_output(dir.file("H.txt"))};
        for (int plane = 0; plane < 2; ++plane)
            EXPECT_EQ(first_lines(files[plane], 2),
                      std::string(plane == 0 ? "E-plane: circular A, " : "H-plane: circular C, ") + hand_name(right) +
                          " feed; the dish sends and receives " + hand_name(!right) + "\nFeed " +
                          (c.has_frequency ? "at 1296 MHz, " : "") + "axis " + axis + ", phase ref. " +
                          (c.format[0] == '\0' ? "NEC model origin" : "origin") + ", from " + name + "\n");
        const std::vector<written_point> a = data_lines(files[0]), cc = data_lines(files[1]);
        ASSERT_EQ(a.size(), 37u);
        ASSERT_EQ(cc.size(), 37u);
        const double constant = a[0].phase - feed.phase_deg(0.0);
        for (int i = 0; i < 37; ++i) {
            const double psi = 5.0 * i;
            for (int plane = 0; plane < 2; ++plane) {
                const written_point& p = plane == 0 ? a[i] : cc[i];
                const double field = plane == 0 ? feed.e_level(psi) : feed.h_level(psi);
                EXPECT_EQ(p.angle, psi);
                EXPECT_NEAR(p.level, -20.0 * std::log10(field / feed.e_level(0.0)), 0.005 + 1e-9)
                    << plane << " at " << psi;
                EXPECT_NEAR(p.phase - constant, feed.phase_deg(psi), 0.05) << plane << " at " << psi;
            }
        }

        const auto closed = [&](bool e_plane) {
            return [&feed, e_plane](double psi) {
                return std::polar(e_plane ? feed.e_level(psi) : feed.h_level(psi), feed.phase_deg(psi) * pi / 180.0);
            };
        };
        dir.write("A.txt", closed_form_file(closed(true), feed.e_level(0.0)));
        dir.write("C.txt", closed_form_file(closed(false), feed.e_level(0.0)));
        const run_result converted = field_run(dir, "E.txt", "H.txt", "converted.csv");
        const run_result direct = field_run(dir, "A.txt", "C.txt", "direct.csv");
        ASSERT_EQ(converted.status, 0) << converted.err;
        ASSERT_EQ(direct.status, 0) << direct.err;
        const auto got = field_columns(read_output(dir.file("converted.csv")));
        const auto want = field_columns(read_output(dir.file("direct.csv")));
        ASSERT_EQ(got.size(), 71u);
        ASSERT_EQ(want.size(), got.size());
        for (std::size_t row = 0; row < got.size(); ++row)
            for (std::size_t k = 0; k < got[row].size() && k < want[row].size(); ++k)
                EXPECT_NEAR(got[row][k], want[row][k], k == 6 ? 0.002 : 0.02) << "row " << row << " column " << k;
        EXPECT_NE(converted.out.find(" Angle        Spillover Cross-pol     Taper"), std::string::npos)
            << converted.out;
        EXPECT_NE(converted.out.find("\n The feed is " + std::string(hand_name(right)) +
                                     " circular; Cross-pol is the loss to the other hand.\n The dish's beam has the "
                                     "opposite hand: it sends and receives " +
                                     hand_name(!right) + ".\n"),
                  std::string::npos)
            << converted.out;
        EXPECT_NE(direct.out.find(" Angle        Spillover     X-pol     Taper"), std::string::npos);
        EXPECT_EQ(direct.out.find("Cross-pol"), std::string::npos);
        EXPECT_EQ(direct.out.find("CIRCULAR"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(circular, circular_format, testing::ValuesIn(format_cases()), case_name<format_case>);

// The feed with a linear feed's field added, 20 dB below the circular
// field's power and in antiphase with it on the axis. Of the linear field
// along x, half (L/2 in each component) is of the feed's own hand and goes
// into A and C; the other half is the departure. On the axis, where both
// are largest, the departure's power is |L|^2/2 against |1 + L/2|^2 of
// |A|^2: 10 log10(0.01 / (1 - sqrt(0.02)/2)^2) = -19.36 dB.
TEST(circular, a_linear_field_added_20_db_down_is_named_as_the_departure) {
    const double l = std::sqrt(0.02);
    const double departure = 10.0 * std::log10((l * l / 2.0) / std::norm(1.0 - l / 2.0));
    for (const format_case& c : format_cases()) {
        if (std::string(c.name) != "feko" && std::string(c.name) != "nec") continue;
        SCOPED_TRACE(c.name);
        analytic_feed feed;
        feed.hand = 1;
        feed.linear_added = -l;
        temp_dir dir;
        const std::string name = c.format[0] == '\0' ? "feed.out" : "feed.dat";
        c.write(dir, name, feed);
        const run_result r = convert(c, {}, dir, name);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string start = "Warning: " + name + ": the field departs from a circularly polarized feed's by ";
        ASSERT_EQ(r.err.rfind(start, 0), 0u) << r.err;
        const double said = std::stod(r.err.substr(start.size()));
        EXPECT_NEAR(said, departure, 0.06) << r.err;
        EXPECT_NEAR(said, -20.0, 1.0);
        EXPECT_EQ(r.err.substr(r.err.find(" dB")),
                  " dB relative to the beam, at 0 degrees off the axis; the pattern files carry only the field of "
                  "the feed's hand. \n");
        // A keeps A's shape: the added field's own-hand half has it too.
        const std::vector<written_point> a = data_lines(read_output(dir.file("E.txt")));
        ASSERT_EQ(a.size(), 37u);
        for (int i = 0; i < 37; ++i)
            EXPECT_NEAR(a[i].level, -20.0 * std::log10(feed.e_level(5.0 * i) / feed.e_level(0.0)), 0.005 + 1e-9);
    }
    // Half as strong (26 dB below), it is no longer worth a warning.
    analytic_feed feed;
    feed.hand = -1;
    feed.linear_added = l / 2.0;
    temp_dir dir;
    dir.write("feed.ffe", feko_file(feed));
    const run_result r = run_program(TALVORIN_IMPORT_EXE, {"feed.ffe", "E.txt", "H.txt"}, "", dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

int run_nec2c(const temp_dir& dir, const std::string& deck) {
    dir.write("feed.nec", deck);
    return shell("cd " + shell_quoted(dir.path()) + " && nec2c -i feed.nec -o feed.out >nec2c.log 2>&1");
}

// The hand the summary line of talvorin-nec names for a deck.
std::string hand_of_deck(const std::string& deck) {
    temp_dir dir;
    if (run_nec2c(dir, deck) != 0) return "nec2c failed: " + read_file(dir.file("nec2c.log"));
    const run_result r = run_program(TALVORIN_NEC_EXE, {"feed.out", "E.txt", "H.txt"}, "", dir.path());
    if (r.status != 0) return "talvorin-nec failed: " + r.err;
    for (const char* hand : {"right-hand", "left-hand"})
        if (r.out.find(std::string(", circular, ") + hand + ",") != std::string::npos) return hand;
    return "not circular: " + r.out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Real nec2c runs. Two crossed dipoles along x and y, the one along y fed
// with j times the voltage of the one along x: with NEC-2's time factor
// e^(+j omega t) the field along +z is x + j y, which turns from y to -x a
// quarter period on, clockwise seen from in front, anticlockwise seen from
// behind: left-hand; fed with -j, right-hand. A helix radiates along its
// axis in the hand it is wound (GH: a negative length winds it left-hand).
TEST(circular, nec2c_models_come_out_in_their_hands) {
    SKIP_ON_WINDOWS("nec2c runs on the host");
    if (!have_program("nec2c")) GTEST_SKIP() << "nec2c is not on PATH (Debian package nec2c)";
    const std::string dipoles = read_file(source_path("examples/nec/crossed_dipoles.nec"));
    EXPECT_EQ(hand_of_deck(dipoles), "left-hand");
    EXPECT_EQ(hand_of_deck(replaced(dipoles, "EX 0 2 6 0 0 1", "EX 0 2 6 0 0 -1")), "right-hand");
    // The other dipole fed first in time: the same as turning the feed
    // order round.
    EXPECT_EQ(hand_of_deck(
                  replaced(replaced(dipoles, "EX 0 1 6 0 1 0", "EX 0 1 6 0 0 1"), "EX 0 2 6 0 0 1", "EX 0 2 6 0 1 0")),
              "right-hand");
    const std::string helix = read_file(source_path("examples/nec/helix_2400.nec"));
    EXPECT_EQ(hand_of_deck(helix), "right-hand");
    EXPECT_EQ(hand_of_deck(replaced(helix, " 0.1248 ", " -0.1248 ")), "left-hand");
}

// A linear feed turned about its axis, in neither plane: the E-plane file
// is the cut at phi 0 (or 90, the nearer), and the warning names the
// E-plane's angle as the file's phi; the files are those of a linear feed.
TEST(circular, a_slant_linear_feed_names_its_e_plane_angle) {
    struct slant {
        double turned;
        bool minus_z;
        const char* angle;
        const char* cut;
    };
    for (const slant& s : {slant{30.0, false, "30", "0"}, slant{30.0, true, "30", "0"},
                           slant{120.0, false, "120", "90"}, slant{12.5, false, "12.5", "0"}}) {
        SCOPED_TRACE(s.angle);
        analytic_feed feed;
        feed.turned_deg = s.turned;
        feed.minus_z = s.minus_z;
        temp_dir dir;
        dir.write("feed.ffe", feko_file(feed));
        const run_result r = run_program(TALVORIN_IMPORT_EXE, {"feed.ffe", "E.txt", "H.txt"}, "", dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, std::string("Warning: feed.ffe: on the axis the feed is linearly polarized with its E-plane "
                                     "at ") +
                             s.angle +
                             " degrees from phi 0 towards phi 90, in neither plane: the feed is slant polarized, and "
                             "the E-plane file is only the cut at phi " +
                             s.cut + ". \n");
        EXPECT_EQ(read_output(dir.file("E.txt")).rfind(std::string("E-plane at phi ") + s.cut + " and ", 0), 0u);
    }
    // Within a degree of a plane, it is in that plane.
    analytic_feed feed;
    feed.turned_deg = 0.9;
    temp_dir dir;
    dir.write("feed.ffe", feko_file(feed));
    const run_result r = run_program(TALVORIN_IMPORT_EXE, {"feed.ffe", "E.txt", "H.txt"}, "", dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// --linear writes a circular feed's principal planes, as a linear feed's,
// with the warning that it is circular; --circular writes a linear feed's
// fields of the hand its numbers lean to.
TEST(circular, the_options_decide_by_hand) {
    analytic_feed circular;
    circular.hand = 1;
    temp_dir dir;
    dir.write("feed.ffe", feko_file(circular));
    run_result r = run_program(TALVORIN_IMPORT_EXE, {"--linear", "feed.ffe", "E.txt", "H.txt"}, "", dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "feed.ffe: feko, 1296 MHz, axis +z, E-plane at phi 0 and 180 (37 angles), H-plane at phi 90 and 270 (37 "
              "angles)\n");
    EXPECT_EQ(r.err,
              "Warning: feed.ffe: on the axis |E(theta)| and |E(phi)| are within 3 dB of each other: the feed is "
              "circularly or slant polarized, and the E-plane file is only the cut at phi 0. \n");

    analytic_feed linear;
    linear.hand = 0;
    dir.write("linear.ffe", feko_file(linear));
    r = run_program(TALVORIN_IMPORT_EXE, {"linear.ffe", "--circular", "E.txt", "H.txt"}, "", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("linear.ffe: feko, 1296 MHz, axis +z, circular, "), 0u) << r.out;
    // Half of the linear field is of each hand: the other half departs.
    EXPECT_NE(r.err.find("the field departs from a circularly polarized feed's by 3.0 dB"), std::string::npos) << r.err;
}

// NEC-2 output with a row of a circular feed's table without its fields:
// no A and C can be taken, so the planes are written as a linear feed's,
// and --circular is refused.
TEST(circular, a_table_with_rows_without_fields_is_linear) {
    analytic_feed feed;
    feed.hand = 1;
    std::string table = nec_file(feed);
    const std::size_t row = table.find("\n   10.00     90.00 ");
    ASSERT_NE(row, std::string::npos);
    const std::size_t sense = table.find("LINEAR", row) + 6;
    table.erase(sense, table.find('\n', sense) - sense);
    temp_dir dir;
    dir.write("feed.out", table);
    run_result r = run_program(TALVORIN_NEC_EXE, {"feed.out", "E.txt", "H.txt"}, "", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "feed.out: 1296 MHz, axis +z, E-plane at phi 0 and 180 (37 angles), H-plane at phi 90 and 270 (37 "
              "angles)\n");
    EXPECT_EQ(r.err,
              "Warning: feed.out: the H-plane (phi 90 and 270) has rows without the magnitude and phase of E(theta) "
              "and E(phi); its file has no phase column. \n"
              "Warning: feed.out: on the axis |E(theta)| and |E(phi)| are within 3 dB of each other: the feed is "
              "circularly or slant polarized, and the E-plane file is only the cut at phi 0. \n");
    r = run_program(TALVORIN_NEC_EXE, {"--circular", "feed.out", "E.txt", "H.txt"}, "", dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "talvorin-nec: feed.out: a circular feed's fields come from E(theta) and E(phi) with their phases in "
              "every direction, and some rows of the table have none\n");
}

struct usage_case {
    const char* name;
    std::vector<std::string> options;
    const char* what;
};

void PrintTo(const usage_case& c, std::ostream* os) { *os << c.name; }

class polarisation_usage : public testing::TestWithParam<usage_case> {};

// Both converters: a usage error is one line and status 2, nothing written.
TEST_P(polarisation_usage, is_refused_by_both_converters) {
    for (const char* program : {"talvorin-nec", "talvorin-import"}) {
        SCOPED_TRACE(program);
        temp_dir dir;
        dir.write("feed.ffe", feko_file(analytic_feed()));
        std::vector<std::string> args = GetParam().options;
        for (const char* name : {"feed.ffe", "E.txt", "H.txt"}) args.push_back(name);
        const run_result r = run_program(
            std::string(program) == "talvorin-nec" ? TALVORIN_NEC_EXE : TALVORIN_IMPORT_EXE, args, "", dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string(program) + ": " + GetParam().what + " Try '" + program + " --help'.\n");
        EXPECT_FALSE(file_exists(dir.file("E.txt")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    circular, polarisation_usage,
    testing::Values(
        usage_case{"both", {"--circular", "--linear"}, "options '--circular' and '--linear' cannot be given together."},
        usage_case{"both_the_other_way",
                   {"--linear", "--floor", "30", "--circular"},
                   "options '--circular' and '--linear' cannot be given together."},
        usage_case{"circular_with_a_value", {"--circular=yes"}, "option '--circular' takes no value."},
        usage_case{"linear_with_a_value", {"--linear="}, "option '--linear' takes no value."}),
    case_name<usage_case>);

}  // namespace
