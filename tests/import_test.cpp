// Runs of the real talvorin-import on one analytic feed written in every
// format it reads (tests/support/feed_files.h), held against the feed's
// closed form; on broken and unsuitable files; and on NEC-2 output, which
// must convert exactly as talvorin-nec converts it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/feed_files.h"
#include "support/feed_writers.h"
#include "support/names.h"
#include "support/run.h"

namespace {

const std::string try_help = " Try 'talvorin-import --help'.\n";

run_result run_import(const std::vector<std::string>& args, const std::string& cwd) {
    return run_program(TALVORIN_IMPORT_EXE, args, "", cwd);
}

bool have_hdf5() {
#ifdef TALVORIN_TEST_HDF5
    return true;
#else
    return false;
#endif
}

struct format_case {
    const char* name;
    const char* format;  // as the summary names it; "" for NEC-2 output, whose summary is talvorin-nec's
    feed_writer write;
    bool has_frequency;
    bool minus_z;
    std::vector<std::string> options;
    bool along_y = false;  // the E-plane at phi 90
};

void PrintTo(const format_case& c, std::ostream* os) { *os << c.name; }

const std::vector<format_case>& format_cases() {
    static const std::vector<format_case> cases = {
        {"feko", "feko", text_writer(feko_file), true, false, {}},
        {"nec", "", text_writer(nec_file), true, false, {}},
        {"nec_minus_z", "", text_writer(nec_file), true, true, {}},
        {"nec_polarised_along_y", "", text_writer(nec_file), true, false, {}, true},
        {"openems_real_and_imaginary_phi_by_theta", "openems", openems_writer(false), true, false, {}},
        {"openems_complex_theta_by_phi", "openems", openems_writer(true), true, false, {}},
        {"openems_minus_z", "openems", openems_writer(false), true, true, {}},
        {"cst_ascii_export", "cst", text_writer(cst_ascii_file), false, false, {}},
        {"cst_farfield_source", "cst", text_writer(cst_ffs_file), true, false, {}},
        {"cst_farfield_source_minus_z", "cst", text_writer(cst_ffs_file), true, true, {}},
        {"feko_minus_z", "feko", text_writer(feko_file), true, true, {}},
        {"feko_named_by_option", "feko", text_writer(feko_file), true, false, {"--format", "feko"}},
        {"feko_polarised_along_y", "feko", text_writer(feko_file), true, false, {}, true},
        {"grasp_ludwig_3_polarised_along_y",
         "grasp",
         text_writer([](const analytic_feed& f) { return grasp_file(f, 3); }),
         false,
         false,
         {},
         true},
        {"hfss_real_and_imaginary_in_millivolts",
         "hfss",
         text_writer([](const analytic_feed& f) { return hfss_file(f, false); }),
         true,
         false,
         {}},
        {"hfss_db_and_angle_theta_from_minus_180",
         "hfss",
         text_writer([](const analytic_feed& f) { return hfss_file(f, true); }),
         true,
         false,
         {}},
        {"grasp_theta_and_phi",
         "grasp",
         text_writer([](const analytic_feed& f) { return grasp_file(f, 1); }),
         false,
         false,
         {}},
        {"grasp_ludwig_3",
         "grasp",
         text_writer([](const analytic_feed& f) { return grasp_file(f, 3); }),
         false,
         false,
         {}},
        {"grasp_ludwig_3_minus_z",
         "grasp",
         text_writer([](const analytic_feed& f) { return grasp_file(f, 3); }),
         false,
         true,
         {}},
    };
    return cases;
}

// The data lines of a pattern file: angle, level and, where written, phase.
// The heading lines before them are skipped.
struct written_point {
    double angle = 0.0, level = 0.0, phase = 0.0;
    bool has_phase = false;
};

std::vector<written_point> data_lines(const std::string& file) {
    std::istringstream in(file);
    std::string line;
    std::vector<written_point> points;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        written_point point;
        // The heading: one line, or talvorin-nec's two.
        if (!(words >> point.angle >> point.level)) {
            if (points.empty()) continue;
            ADD_FAILURE() << "not a data line: " << line;
            break;
        }
        point.has_phase = static_cast<bool>(words >> point.phase);
        points.push_back(point);
    }
    return points;
}

// The co-polar field on the axis is the field along theta-hat of the
// E-plane there: the feed's polarisation p on the +z axis, -p on the -z
// axis. So a feed looking along -z, the +z feed mirrored in z = 0, has the
// +z feed's phases less 180 degrees in both planes.
double turned_round(const format_case& c) { return c.minus_z ? 180.0 : 0.0; }

class every_format : public testing::TestWithParam<format_case> {};

// Levels to 0.005 dB (the files' two decimals) and phases to 0.05 degree of
// the closed form: |A| or |C| in dB below the axis, and 360 delta cos(theta).
TEST_P(every_format, gives_the_closed_form_of_the_feed) {
    const format_case& c = GetParam();
    analytic_feed feed;
    feed.minus_z = c.minus_z;
    feed.along_y = c.along_y;
    temp_dir dir;
    const std::string name = c.format[0] == '\0' ? "feed.out" : "feed.dat";
    if (!c.write(dir, name, feed)) GTEST_SKIP() << "this build writes no HDF5 file";
    std::vector<std::string> args = c.options;
    for (const char* option : {"--floor", "80"}) args.push_back(option);
    for (const std::string& file : {name, std::string("E.txt"), std::string("H.txt")}) args.push_back(file);
    const run_result r = run_import(args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string axis = c.minus_z ? "-z" : "+z";
    const std::string frequency = c.has_frequency ? "1296 MHz, " : "";
    const std::string format = c.format[0] == '\0' ? "" : std::string(c.format) + ", ";
    const std::string e_phi = c.along_y ? "90 and 270" : "0 and 180", h_phi = c.along_y ? "0 and 180" : "90 and 270";
    EXPECT_EQ(r.out, name + ": " + format + frequency + "axis " + axis + ", E-plane at phi " + e_phi +
                         " (37 angles), H-plane at phi " + h_phi + " (37 angles)\n");

    for (const char plane : {'E', 'H'}) {
        const std::string written = read_output(dir.file(std::string(1, plane) + ".txt"));
        if (c.format[0] != '\0') {
            EXPECT_EQ(written.substr(0, written.find('\n') + 1),
                      std::string(1, plane) + "-plane at phi " + (plane == 'E' ? e_phi : h_phi) + ", " + frequency +
                          "axis " + axis + ", phase ref. origin, from " + name + "\n");
        }
        const std::vector<written_point> points = data_lines(written);
        ASSERT_EQ(points.size(), 37u) << written;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double psi = 5.0 * static_cast<double>(i);
            const double field =
                plane == 'E' ? feed.e_level(psi) / feed.e_level(0.0) : feed.h_level(psi) / feed.h_level(0.0);
            EXPECT_EQ(points[i].angle, psi);
            EXPECT_NEAR(points[i].level, -20.0 * std::log10(field), 0.005 + 1e-9) << plane << " at " << psi;
            // NEC-2 output goes through talvorin-nec, whose files carry a
            // phase only once it writes one.
            if (c.format[0] == '\0' && !points[i].has_phase) continue;
            ASSERT_TRUE(points[i].has_phase) << plane << " at " << psi;
            EXPECT_NEAR(points[i].phase, feed.phase_deg(psi) - turned_round(c), 0.05) << plane << " at " << psi;
        }
    }

    // The field analysis of the two files finds the phase centre where the
    // feed has it, at every half-angle of its CSV file, to 0.002 wavelength.
    if (!data_lines(read_output(dir.file("E.txt"))).front().has_phase) return;
    const run_result fields = run_talvorin({"--fields", "--quiet", "--dish", "10", "--feed", "0", "--title", "feed",
                                            "--mono", "--csv", "fields.csv", "E.txt", "H.txt", "page.eps"},
                                           "", dir.path());
    ASSERT_EQ(fields.status, 0) << fields.err;
    std::istringstream csv(read_output(dir.file("fields.csv")));
    std::string header;
    std::getline(csv, header);
    std::size_t column = 0;
    for (std::size_t at = 0; at < header.find("phase_centre_wl"); at = header.find(',', at) + 1) ++column;
    ASSERT_NE(header.find("phase_centre_wl"), std::string::npos) << header;
    int rows = 0;
    for (std::string row; std::getline(csv, row); ++rows) {
        std::istringstream cells(row);
        std::string cell;
        for (std::size_t k = 0; k < column; ++k) std::getline(cells, cell, ',');
        std::getline(cells, cell, ',');
        EXPECT_NEAR(std::stod(cell), feed.delta, 0.002) << row;
    }
    EXPECT_EQ(rows, 71);
}

INSTANTIATE_TEST_SUITE_P(talvorin_import, every_format, testing::ValuesIn(format_cases()), case_name<format_case>);

// The formats against one another: every format's files hold the numbers
// of FEKO's, to 0.005 dB and 0.05 degree (the phase where both have one).
TEST(talvorin_import, every_format_gives_the_same_files) {
    std::vector<written_point> reference[2];
    int compared = 0;
    for (const format_case& c : format_cases()) {
        analytic_feed feed;
        feed.minus_z = c.minus_z;
        feed.along_y = c.along_y;
        temp_dir dir;
        if (!c.write(dir, "feed.dat", feed)) continue;
        std::vector<std::string> args = c.options;
        for (const char* arg : {"feed.dat", "E.txt", "H.txt"}) args.push_back(arg);
        ASSERT_EQ(run_import(args, dir.path()).status, 0) << c.name;
        for (int plane = 0; plane < 2; ++plane) {
            const std::vector<written_point> points = data_lines(read_output(dir.file(plane == 0 ? "E.txt" : "H.txt")));
            if (reference[plane].empty()) reference[plane] = points;
            ASSERT_EQ(points.size(), reference[plane].size()) << c.name;
            for (std::size_t i = 0; i < points.size(); ++i) {
                EXPECT_EQ(points[i].angle, reference[plane][i].angle) << c.name;
                EXPECT_NEAR(points[i].level, reference[plane][i].level, 0.005 + 1e-9) << c.name << " " << plane;
                if (points[i].has_phase && reference[plane][i].has_phase) {
                    EXPECT_NEAR(points[i].phase, reference[plane][i].phase - turned_round(c), 0.05)
                        << c.name << " " << plane;
                }
            }
        }
        ++compared;
    }
    EXPECT_GE(compared, 12);
}

// Far fields at two frequencies, as FEKO writes a frequency sweep.
std::string two_frequencies() {
    analytic_feed feed;
    std::string text = feko_file(feed);
    feed.frequency_mhz = 2592.0;
    feed.e_power = 4.0;
    const std::string second = feko_file(feed);
    return text + second.substr(second.find("#Request Name"));
}

TEST(talvorin_import, frequency_option_chooses_among_several) {
    temp_dir dir;
    dir.write("sweep.ffe", two_frequencies());
    const run_result r = run_import({"--frequency=2592.5", "sweep.ffe", "E.txt", "H.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "sweep.ffe: feko, 2592 MHz, axis +z, E-plane at phi 0 and 180 (37 angles), H-plane at phi 90 and 270 "
              "(37 angles)\n");
    // cos^4 at 60 degrees, with the back field: 20 log10((1 + 0.01) / (0.0625 + 0.01)).
    const std::vector<written_point> points = data_lines(read_output(dir.file("E.txt")));
    ASSERT_EQ(points.size(), 37u);
    EXPECT_NEAR(points[12].level, 20.0 * std::log10(1.01 / 0.0725), 0.005 + 1e-9);
}

// The same field on the two sides of a plane, 2 dB apart beyond 90
// degrees: there the level is the mean power of the two, the phase that of
// the stronger side, and a warning says so.
TEST(talvorin_import, sides_that_differ_keep_the_mean_power_and_say_so) {
    std::string rows;
    char line[200];
    for (double phi : {0.0, 90.0, 180.0, 270.0})
        for (double theta : {0.0, 45.0, 90.0, 135.0, 180.0}) {
            // E = A cos(phi) theta-hat - A sin(phi) phi-hat: 1 V/m to 90 degrees;
            // at 135 and 180, 0.1 V/m at phi 0 and 90 and 2 dB less across the axis.
            double magnitude = theta < 100.0 ? 1.0 : 0.1;
            const bool far_side = phi >= 180.0;
            if (theta > 100.0 && far_side) magnitude *= std::pow(10.0, -2.0 / 20.0);
            const double phase = theta > 100.0 && far_side ? 50.0 : 10.0;
            const double c = std::cos(phi * 3.14159265358979323846 / 180.0);
            const double s = std::sin(phi * 3.14159265358979323846 / 180.0);
            const double re = magnitude * std::cos(phase * 3.14159265358979323846 / 180.0);
            const double im = magnitude * std::sin(phase * 3.14159265358979323846 / 180.0);
            std::snprintf(line, sizeof line, "%g %g %.12g %.12g %.12g %.12g\n", theta, phi, re * c, im * c, -re * s,
                          -im * s);
            rows += line;
        }
    temp_dir dir;
    dir.write("uneven.ffe",
              "##File Type: Far field\n#Frequency: 1e9\n#\"Theta\" \"Phi\" \"Re(Etheta)\" \"Im(Etheta)\" \"Re(Ephi)\" "
              "\"Im(Ephi)\"\n" +
                  rows);
    const run_result r = run_import({"uneven.ffe", "E.txt", "H.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "Warning: uneven.ffe: the two sides of the E-plane differ by more than 1 dB at 2 angles, 135 to 180 "
              "degrees off the axis; there the level is their mean power and the phase that of the stronger side. \n"
              "Warning: uneven.ffe: the two sides of the H-plane differ by more than 1 dB at 2 angles, 135 to 180 "
              "degrees off the axis; there the level is their mean power and the phase that of the stronger side. \n");
    // Mean of 0.01 and 0.01 * 10^-0.2, 20 dB and 22 dB down: 10 log10(2 / (1 + 10^-0.2)) + 20 = 20.89 dB.
    EXPECT_EQ(read_output(dir.file("E.txt")),
              "E-plane at phi 0 and 180, 1000 MHz, axis +z, phase ref. origin, from uneven.ffe\n"
              "0 0.00 10.00\n45 0.00 10.00\n90 0.00 10.00\n135 20.89 10.00\n180 20.89 10.00\n");
}

// A far field finer than talvorin reads keeps its whole degrees: at 0.5
// degree, 361 angles a cut become the 181 whole degrees, at the closed form's
// levels and phases, and the summary says so.
TEST(talvorin_import, fine_cut_keeps_its_whole_degrees) {
    analytic_feed feed;
    feed.step_deg = 0.5;
    temp_dir dir;
    dir.write("feed.ffe", feko_file(feed));
    const run_result r = run_import({"--floor", "80", "feed.ffe", "E.txt", "H.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "feed.ffe: feko, 1296 MHz, axis +z, E-plane at phi 0 and 180 (181 angles, the whole degrees of more than "
              "181), H-plane at phi 90 and 270 (181 angles, the whole degrees of more than 181)\n");
    for (const char plane : {'E', 'H'}) {
        const std::vector<written_point> points = data_lines(read_output(dir.file(std::string(1, plane) + ".txt")));
        ASSERT_EQ(points.size(), 181u) << plane;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double psi = static_cast<double>(i);
            const double field =
                plane == 'E' ? feed.e_level(psi) / feed.e_level(0.0) : feed.h_level(psi) / feed.h_level(0.0);
            EXPECT_EQ(points[i].angle, psi);
            EXPECT_NEAR(points[i].level, -20.0 * std::log10(field), 0.005 + 1e-9) << plane << " at " << psi;
            EXPECT_NEAR(points[i].phase, feed.phase_deg(psi), 0.05) << plane << " at " << psi;
        }
    }
}

// A file that is not a far field, or not one that gives two cuts, ends the
// run with one line naming the file and status 1; nothing is written.
struct refusal_case {
    const char* name;
    feed_writer write;  // writes feed.dat; empty for none
    std::vector<std::string> args;
    int status;
    std::string err;
    bool needs_hdf5 = false;
};

void PrintTo(const refusal_case& c, std::ostream* os) { *os << c.name; }

feed_writer bytes(std::string content) {
    return [content](const temp_dir& dir, const std::string& name, const analytic_feed&) {
        dir.write(name, content);
        return true;
    };
}

// The first count lines of text.
std::string head(const std::string& text, int count) {
    std::size_t pos = 0;
    for (int i = 0; i < count && pos != std::string::npos; ++i) pos = text.find('\n', pos + 1);
    return text.substr(0, pos == std::string::npos ? text.size() : pos + 1);
}

const std::string names = "feed.dat E.txt H.txt";

std::vector<std::string> args_of(const std::string& words) {
    std::istringstream in(words);
    std::vector<std::string> list;
    std::string word;
    while (in >> word) list.push_back(word);
    return list;
}

std::string small_ffe(const std::string& rows) {
    return "##File Type: Far field\n#Frequency: 1.296E+09\n#\"Theta\" \"Phi\" \"Re(Etheta)\" \"Im(Etheta)\" "
           "\"Re(Ephi)\" \"Im(Ephi)\"\n" +
           rows;
}

// Theta 0.5 to 180 in steps of 0.5 at phi 0 and 90: 360 angles a plane,
// whose whole degrees do not start at 0.
std::string half_degree_rows_from_0_5() {
    std::string rows;
    for (const char* phi : {"0", "90"})
        for (int i = 1; i <= 360; ++i)
            rows += std::to_string(i / 2) + (i % 2 == 0 ? "" : ".5") + " " + phi +
                    (phi[0] == '0' ? " 1 0 0 0\n" : " 0 0 -1 0\n");
    return rows;
}

const std::vector<refusal_case>& refusal_cases() {
    static const analytic_feed feed;
    static const std::vector<refusal_case> cases = {
        {"unknown_format", bytes("Some notes about the feed\nmeasured on Tuesday\n"), args_of(names), 1,
         "talvorin-import: feed.dat: is not a far-field file of a format read here (nec, openems, cst, feko, hfss "
         "and grasp); name its format with --format\n"},
        // The heading of the FEKO file is its line 14; 2664 samples, 100 kept.
        {"truncated_feko_file", bytes(head(feko_file(feed), 114)), args_of(names), 1,
         "talvorin-import: feed.dat: the far field under line 14 ends after 100 of its 2664 samples\n"},
        {"truncated_grasp_cut", bytes(head(grasp_file(feed, 3), 32)), args_of(names), 1,
         "talvorin-import: feed.dat: the cut under line 2 ends after 30 of its 73 rows\n"},
        {"truncated_cst_farfield_source", bytes(head(cst_ffs_file(feed), 40)), args_of(names), 1,
         "talvorin-import: feed.dat: the far field under line 31 ends after 9 of its 2664 samples\n"},
        {"truncated_openems_file",
         [](const temp_dir& dir, const std::string& name, const analytic_feed& f) {
             if (!write_openems_file(f, dir.file(name), false)) return false;
             const std::string whole = read_file(dir.file(name));
             dir.write(name, whole.substr(0, whole.size() / 2));
             return true;
         },
         args_of(names), 1, "talvorin-import: feed.dat: is not a readable HDF5 file (cut short or damaged)\n", true},
        {"angles_that_do_not_cover_a_plane",
         bytes(small_ffe("0 0 1 0 0 0\n90 0 0.5 0 0 0\n180 0 0.1 0 0 0\n90 180 -0.5 0 0 0\n")), args_of(names), 1,
         "talvorin-import: feed.dat: the far field has fewer than two angles off the axis at phi 90 and 270\n"},
        // Cuts that talvorin would refuse: ending short of 180 degrees, or
        // finer than it reads with too few whole degrees to keep.
        {"cut_ends_short_of_180",
         bytes(small_ffe("0 0 1 0 0 0\n45 0 0.5 0 0 0\n90 0 0.1 0 0 0\n0 90 0 0 -1 0\n45 90 0 0 -0.5 0\n"
                         "90 90 0 0 -0.1 0\n")),
         args_of(names), 1,
         "talvorin-import: feed.dat: the E-plane cut ends at 90 degrees off the axis: talvorin needs the cut to 180 "
         "degrees; export the far field with theta from 0 to 180\n"},
        {"cut_too_fine", bytes(small_ffe(half_degree_rows_from_0_5())), args_of(names), 1,
         "talvorin-import: feed.dat: the E-plane cut has more angles than the 181 that talvorin reads, and its whole "
         "degrees do not run from 0 to 180; export the far field at a step of 1 degree or coarser\n"},
        {"frequency_not_in_the_file", text_writer(feko_file), args_of("--frequency 1300 " + names), 1,
         "talvorin-import: feed.dat: no far field at 1300 MHz; its far fields are at 1296 MHz\n"},
        {"frequency_of_a_file_without_one", text_writer(cst_ascii_file), args_of("--frequency 1296 " + names), 1,
         "talvorin-import: feed.dat: no far field at 1296 MHz; the file gives no frequency\n"},
        {"several_frequencies", bytes(two_frequencies()), args_of(names), 1,
         "talvorin-import: feed.dat: 2 far fields, at 1296 and 2592 MHz; choose one with --frequency\n"},
        {"beam_not_along_z",
         bytes(small_ffe("0 0 0.1 0 0 0\n90 0 1 0 0 0\n180 0 0.1 0 0 0\n0 90 0 0 -0.1 0\n90 90 0 0 -0.2 0\n")),
         args_of(names), 1,
         "talvorin-import: feed.dat: the beam points at theta 90, phi 0, not along z; model the feed looking along "
         "+z or -z\n"},
        {"hdf5_file_without_the_far_field",
         [](const temp_dir& dir, const std::string& name, const analytic_feed&) {
             return write_hdf5_without_far_field(dir.file(name));
         },
         args_of(names), 1,
         "talvorin-import: feed.dat: is an HDF5 file without openEMS's far field (the NF2FF datasets /Mesh/theta, "
         "/Mesh/phi and /nf2ff/E_theta/FD/f0 ...)\n",
         true},
        // The HDF5 signature and nothing else: unreadable, or, in a build
        // without HDF5, a file this program cannot read.
        {"hdf5_signature_only", bytes(std::string("\x89HDF\r\n\x1a\n", 8) + std::string(100, '\0')), args_of(names), 1,
         have_hdf5() ? "talvorin-import: feed.dat: is not a readable HDF5 file (cut short or damaged)\n"
                     : "talvorin-import: feed.dat: is an HDF5 file (openEMS), and this talvorin-import was built "
                       "without HDF5\n"},
        {"field_zero_everywhere", bytes(small_ffe("0 0 0 0 0 0\n180 0 0 0 0 0\n0 90 0 0 0 0\n180 90 0 0 0 0\n")),
         args_of(names), 1, "talvorin-import: feed.dat: the far field is zero everywhere\n"},
        {"field_too_large_to_compute_with",
         bytes(small_ffe("0 0 1e200 0 0 0\n180 0 1 0 0 0\n0 90 1 0 0 0\n180 90 1 0 0 0\n")), args_of(names), 1,
         "talvorin-import: feed.dat: holds a field value beyond 1e150 or not a number, more than any field to "
         "compute with\n"},
        {"feko_row_with_a_word", bytes(small_ffe("0 0 1 0 0 0\n90 0 abc 0 0 0\n")), args_of(names), 1,
         "talvorin-import: feed.dat: line 5 is not a row of numbers\n"},
        {"feko_without_field_columns",
         bytes("##File Type: Far field\n#Frequency: 1e9\n#\"Theta\" \"Phi\" \"Gain(Total)\"\n0 0 1\n"), args_of(names),
         1,
         "talvorin-import: feed.dat: line 3: the column heading has no \"re(etheta)\"; export the far field with its "
         "field values (E(theta) and E(phi))\n"},
        {"hfss_cell_not_a_number",
         bytes("\"Freq [GHz]\",\"Theta [deg]\",\"Phi [deg]\",\"re(rETheta) [V]\",\"im(rETheta) [V]\",\"re(rEPhi) "
               "[V]\",\"im(rEPhi) [V]\"\n1,0,0,1,0,0,0\n1,5,0,x,0,0,0\n"),
         args_of(names), 1, "talvorin-import: feed.dat: line 3: 'x' in column 4 is not a number\n"},
        {"grasp_circular_components", bytes("cut\n-180 5 3 0 2 1 2\n1 0 0 0\n1 0 0 0\n1 0 0 0\n"), args_of(names), 1,
         "talvorin-import: feed.dat: line 2: ICOMP 2 is not a polarisation read here; export linear theta and phi "
         "(ICOMP 1) or Ludwig-3 co and cross (ICOMP 3) components\n"},
        {"cst_export_in_ludwig_3_components",
         bytes("Theta [deg.]  Phi   [deg.]  Abs(Dir.)[dBi   ]   Abs(Horiz)[dBi   ]  Phase(Horiz)[deg.]  "
               "Abs(Vert  )[dBi   ]  Phase(Vert  )[deg.]  Ax.Ratio[dB    ]\n---\n0 0 1 1 0 1 0 40\n"),
         args_of(names), 1,
         "talvorin-import: feed.dat: the heading names no Abs(Theta), Phase(Theta), Abs(Phi) and Phase(Phi) "
         "columns; export the far field in theta and phi components, with phases\n"},
        {"forced_format_that_does_not_fit", text_writer(feko_file), args_of("--format grasp " + names), 1,
         "talvorin-import: feed.dat: line 2 is not the V_INI V_INC V_NUM C ICOMP ICUT NCOMP line of a GRASP cut\n"},
        {"missing_file", nullptr, args_of(names), 1,
         "talvorin-import: feed.dat: cannot open: No such file or directory\n"},
        {"output_is_the_input", text_writer(feko_file), args_of("feed.dat ./feed.dat H.txt"), 1,
         "talvorin-import: ./feed.dat: is the far-field file itself; name another output file\n"},
        {"one_name_for_both_outputs", text_writer(feko_file), args_of("feed.dat p.txt ./p.txt"), 1,
         "talvorin-import: ./p.txt: is named for both the E-plane and the H-plane file\n"},
        {"nec_error_under_this_name", bytes("  RADIATION PATTERNS\n"), args_of(names), 1,
         "talvorin-import: feed.dat: no radiation pattern table (RADIATION PATTERNS and its rows)\n"},
        {"unknown_format_name", text_writer(feko_file), args_of("--format ansys " + names), 2,
         "talvorin-import: option '--format' needs one of nec, openems, cst, feko, hfss and grasp, not 'ansys'." +
             try_help},
        {"unknown_option", text_writer(feko_file), args_of("--flor 20 " + names), 2,
         "talvorin-import: unknown option '--flor'." + try_help},
        {"floor_not_a_number", text_writer(feko_file), args_of("--floor abc " + names), 2,
         "talvorin-import: option '--floor' needs a number, not 'abc'." + try_help},
        {"e_plane_45", text_writer(feko_file), args_of("--e-plane 45 " + names), 2,
         "talvorin-import: option '--e-plane' needs 0 or 90, not '45'." + try_help},
        {"missing_value", text_writer(feko_file), args_of(names + " --format"), 2,
         "talvorin-import: option '--format' needs a value." + try_help},
        {"two_names", text_writer(feko_file), args_of("feed.dat E.txt"), 2,
         "talvorin-import: needs 3 file names (far-field file, E-plane file, H-plane file), not 2." + try_help},
    };
    return cases;
}

class import_refusal : public testing::TestWithParam<refusal_case> {};

TEST_P(import_refusal, says_what_is_wrong_and_writes_nothing) {
    const refusal_case& c = GetParam();
    if (c.needs_hdf5 && !have_hdf5()) GTEST_SKIP() << "this build writes no HDF5 file";
    temp_dir dir;
    if (c.write) {
        ASSERT_TRUE(c.write(dir, "feed.dat", analytic_feed()));
    }
    dir.write("E.txt", "old E-plane file\n0 0\n180 10\n");
    const run_result r = run_import(c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(read_file(dir.file("E.txt")), "old E-plane file\n0 0\n180 10\n");
    EXPECT_FALSE(file_exists(dir.file("H.txt")));
}

INSTANTIATE_TEST_SUITE_P(talvorin_import, import_refusal, testing::ValuesIn(refusal_cases()), case_name<refusal_case>);

// NEC-2 output converts exactly as talvorin-nec converts it: the same
// files, the same summary and warnings.
// The rules of the cuts (doc/simulators.md), each on a field along x with
// |E| = 1 but where the case says: theta 0, 90 and 180 in the four
// half-planes, written as "theta phi" and E(theta), E(phi) as complex.
struct rule_case {
    const char* name;
    std::string rows;
    std::string e_lines;  // the E-plane file's data lines
};

void PrintTo(const rule_case& c, std::ostream* os) { *os << c.name; }

// The rows of a field along x (E(theta) = cos(phi), E(phi) = -sin(phi)),
// times phase at theta 90 on the far side of the E-plane (phi 180) and
// zero at theta 0 where null_on_axis.
std::string x_field_rows(const char* far_side_at_90, bool null_on_axis, const char* phi_90 = "90") {
    std::string rows;
    for (const char* theta : {"0", "90", "180"}) {
        const bool axis = theta[0] == '0' && null_on_axis;
        const std::string zero = "0 0 0 0";
        rows += std::string(theta) + " 0 " + (axis ? zero : "1 0 0 0") + "\n";
        rows += std::string(theta) + " " + phi_90 + " " + (axis ? zero : "0 0 -1 0") + "\n";
        rows += std::string(theta) + " 180 " + (axis ? zero : theta[0] == '9' ? far_side_at_90 : "-1 0 0 0") + "\n";
        rows += std::string(theta) + " 270 " + (axis ? zero : "0 0 1 0") + "\n";
    }
    return rows;
}

// No field on the axis; off it the field along x at 30 degrees of phase,
// |E| = 1 at theta 30 (the beam) and 0.5 (6.02 dB down) at 90 and 180.
std::string null_on_axis_rows() {
    std::string rows = "0 0 0 0 0 0\n0 90 0 0 0 0\n0 180 0 0 0 0\n0 270 0 0 0 0\n";
    char line[160];
    for (const double theta : {30.0, 90.0, 180.0}) {
        const double m = theta < 60.0 ? 1.0 : 0.5;
        const double re = m * std::cos(3.14159265358979323846 / 6.0), im = m * std::sin(3.14159265358979323846 / 6.0);
        std::snprintf(line, sizeof line, "%g 0 %.15g %.15g 0 0\n%g 90 0 0 %.15g %.15g\n", theta, re, im, theta, -re,
                      -im);
        rows += line;
        std::snprintf(line, sizeof line, "%g 180 %.15g %.15g 0 0\n%g 270 0 0 %.15g %.15g\n", theta, -re, -im, theta, re,
                      im);
        rows += line;
    }
    return rows;
}

class cut_rule : public testing::TestWithParam<rule_case> {};

TEST_P(cut_rule, gives_the_documented_cut) {
    const rule_case& c = GetParam();
    temp_dir dir;
    dir.write("rules.ffe", small_ffe(c.rows));
    const run_result r = run_import({"rules.ffe", "E.txt", "H.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_output(dir.file("E.txt")),
              "E-plane at phi 0 and 180, 1296 MHz, axis +z, phase ref. origin, from rules.ffe\n" + c.e_lines);
}

INSTANTIATE_TEST_SUITE_P(talvorin_import, cut_rule,
                         testing::Values(
                             // The sides agree in magnitude and differ by 90 degrees in phase at
                             // 90: the level is their mean power, 0 dB (their mean field would be
                             // 3.01 dB down), the phase that of their mean field, 45 degrees.
                             rule_case{"level_is_the_mean_power_of_both_sides", x_field_rows("0 -1 0 0", false),
                                       "0 0.00 0.00\n90 0.00 45.00\n180 0.00 0.00\n"},
                             // A null on the axis has no phase: it takes the first one after it,
                             // and the floor's level.
                             rule_case{"null_at_the_start_takes_the_first_phase", null_on_axis_rows(),
                                       "0 60.00 30.00\n30 0.00 30.00\n90 6.02 30.00\n180 6.02 30.00\n"},
                             // A phi a few hundred-thousandths of a degree off 90 (single-precision
                             // radians) is the H-plane's.
                             rule_case{"phi_within_a_ten_thousandth_of_a_plane",
                                       x_field_rows("-1 0 0 0", false, "89.99996"),
                                       "0 0.00 0.00\n90 0.00 0.00\n180 0.00 0.00\n"}),
                         case_name<rule_case>);

TEST(talvorin_import, nec_output_converts_as_talvorin_nec_converts_it) {
    for (const char* deck : {"dipole_reflector", "dipole_reflector_minus_z", "crossed_dipoles"}) {
        temp_dir dir;
        const std::string out = std::string(deck) + ".out";
        dir.write(out, read_file(source_path("examples/nec/" + out)));
        const run_result by_nec =
            run_program(TALVORIN_NEC_EXE, {"--floor", "50", out, "nE.txt", "nH.txt"}, "", dir.path());
        const run_result by_import = run_import({"--floor=50", out, "iE.txt", "iH.txt"}, dir.path());
        ASSERT_EQ(by_nec.status, 0) << by_nec.err;
        EXPECT_EQ(by_import.status, 0) << deck;
        EXPECT_EQ(by_import.out, by_nec.out) << deck;
        EXPECT_EQ(by_import.err, by_nec.err) << deck;
        EXPECT_EQ(read_output(dir.file("iE.txt")), read_output(dir.file("nE.txt"))) << deck;
        EXPECT_EQ(read_output(dir.file("iH.txt")), read_output(dir.file("nH.txt"))) << deck;
    }
}

TEST(talvorin_import, help_and_version) {
    const run_result help = run_import({"--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: talvorin-import [options] FILE E-plane-file H-plane-file\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("talvorin-import(1)"), std::string::npos);
    const run_result version = run_import({"--version"}, "");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "talvorin-import " TALVORIN_VERSION "\n");
}

}  // namespace
