// Runs of the real executable with the field analysis and the noise model:
// the second and third tables, the lines under them, the CSV columns, the
// page's aperture curve, the phase column of the pattern files and the
// options' usage errors. The pattern files are written here from closed-form
// fields, and the expected figures come from the closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/names.h"
#include "support/run.h"
#include "support/text.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double rad = pi / 180.0;

// A field in closed form: amplitude (relative) and phase (degrees).
struct field_value {
    double amplitude;
    double phase_deg;
};
using field_function = std::function<field_value(double theta_rad)>;

// A pattern file of field f: every degree to end_deg, then ever closer to
// it where the field vanishes there, then a floor of 300 dB to 180 degrees
// (the first table needs points out to there); with or without the phase
// column.
std::string pattern_text(const field_function& f, double end_deg, bool with_phase, const char* heading) {
    std::vector<double> angles;
    for (int deg = 0; deg < end_deg; ++deg) angles.push_back(deg);
    for (double gap = 0.5; gap > 1e-4; gap /= 2) angles.push_back(end_deg - gap);
    std::vector<double> floor_angles = {end_deg + 1};
    for (int deg = 10 * static_cast<int>(end_deg / 10) + 10; deg <= 180; deg += 10) floor_angles.push_back(deg);
    std::string text = std::string(heading) + "\n";
    char line[100];
    for (double deg : angles) {
        const field_value v = f(deg * rad);
        const double level = -20.0 * std::log10(v.amplitude);
        if (with_phase)
            std::snprintf(line, sizeof line, "%.9g %.12g %.12g\n", deg, level, v.phase_deg);
        else
            std::snprintf(line, sizeof line, "%.9g %.12g\n", deg, level);
        text += line;
    }
    for (double deg : floor_angles) {
        if (with_phase)
            std::snprintf(line, sizeof line, "%.9g 300 %.12g\n", deg, f(deg * rad).phase_deg);
        else
            std::snprintf(line, sizeof line, "%.9g 300\n", deg);
        text += line;
    }
    return text;
}

// A pattern file of field f at every degree from 0 to 180, its levels no
// deeper than 300 dB: for fields that do not vanish at 90 degrees, or vanish
// long before.
std::string sphere_text(const field_function& f, bool with_phase) {
    std::string text = "Whole sphere\n";
    char line[100];
    for (int deg = 0; deg <= 180; ++deg) {
        const field_value v = f(deg * rad);
        const double level = v.amplitude > 0 ? std::min(300.0, -20.0 * std::log10(v.amplitude)) : 300.0;
        if (with_phase)
            std::snprintf(line, sizeof line, "%d %.12g %.12g\n", deg, level, v.phase_deg);
        else
            std::snprintf(line, sizeof line, "%d %.12g\n", deg, level);
        text += line;
    }
    return text;
}

field_function cos_field(double m, double delta_wl = 0.0) {
    return [m, delta_wl](double t) { return field_value{std::pow(std::cos(t), m), 360.0 * delta_wl * std::cos(t)}; };
}

// The run's two pattern files in a scratch folder.
struct feed_files {
    temp_dir dir;
    std::string e, h;
    feed_files(const field_function& a, const field_function& c, double end_deg, bool with_phase)
        : e(dir.write("e.txt", pattern_text(a, end_deg, with_phase, "E-plane"))),
          h(dir.write("h.txt", pattern_text(c, end_deg, with_phase, "H-plane"))) {}
    // Both planes of field f at every degree (sphere_text).
    feed_files(const field_function& f, bool with_phase)
        : e(dir.write("e.txt", sphere_text(f, with_phase))), h(dir.write("h.txt", sphere_text(f, with_phase))) {}
};

std::vector<std::string> page_args(const feed_files& files, std::vector<std::string> options,
                                   const std::string& page = "page.eps") {
    std::vector<std::string> args = {"--dish", "20", "--feed", "0", "--title", "Fields", "--mono", "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {files.e, files.h, files.dir.file(page)});
    return args;
}

// The rows of the table whose first heading line begins with heading: the
// words of every line from the first row to the empty line after them.
std::vector<std::vector<std::string>> table_rows(const std::string& out, const std::string& heading) {
    const std::vector<std::string> lines = lines_of(out);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(heading, 0) != 0) continue;
        for (std::size_t j = i + 3; j < lines.size() && !lines[j].empty(); ++j) {
            std::istringstream words(lines[j]);
            std::vector<std::string> row;
            for (std::string w; words >> w;) row.push_back(w);
            rows.push_back(row);
        }
        break;
    }
    return rows;
}

const char field_heading[] = "  Half   f/D  ---";
const char noise_heading[] = "  Half   f/D    Spillover";

double percent_of(const std::string& word) { return std::stod(word.substr(0, word.size() - 1)) / 100.0; }

// cos(theta) field in both planes: aperture efficiency
// 6 cot^2(t/2) (1 - cos t + 2 ln cos(t/2))^2, cross-polarisation 100 %.
double cos_feed_aperture(double t) {
    const double amplitude = 1.0 - std::cos(t) + 2.0 * std::log(std::cos(t / 2));
    return 6.0 * amplitude * amplitude / std::pow(std::tan(t / 2), 2);
}

TEST(cli_fields, second_table_of_the_cos_feed_follows_the_closed_form) {
    const feed_files files(cos_field(1), cos_field(1), 90, false);
    const run_result r = run_talvorin(page_args(files, {"--fields"}), "");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto first = table_rows(r.out, "  Half   f/D       Edge");
    const auto second = table_rows(r.out, field_heading);
    ASSERT_EQ(first.size(), 15u) << r.out;
    ASSERT_EQ(second.size(), 15u) << r.out;
    for (std::size_t i = 0; i < second.size(); ++i) {
        const std::vector<std::string>& row = second[i];
        ASSERT_EQ(row.size(), 9u);
        const int deg = 20 + 5 * static_cast<int>(i);
        EXPECT_EQ(row[0], std::to_string(deg));
        EXPECT_EQ(row[1], first[i][1]);  // the same f/D
        EXPECT_EQ(row[3], "100.00%");    // no cross-polar field
        EXPECT_EQ(row[5], "100.00%");    // no phase: in phase
        EXPECT_EQ(row[6], "100.00%");    // no blockage
        EXPECT_EQ(row[8], "-");          // no phase centre
        const double want = cos_feed_aperture(deg * rad);
        EXPECT_NEAR(percent_of(row[7]), want, 0.0002 + 0.00005) << deg;
        // The first table's total is off by its own one-degree steps only.
        const double total = percent_of(first[i][4]);
        EXPECT_LE(std::fabs(percent_of(row[7]) - total), std::fabs(total - want) + 0.0002 + 0.0001) << deg;
    }
    EXPECT_NE(r.out.find("\n The pattern files carry no phase: the phase efficiency is taken as 100%, and the phase "
                         "centre is unknown.\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("\n Best aperture efficiency: 82.90% at half-angle 66 degrees (f/D 0.385).\n"),
              std::string::npos)
        << r.out;
}

// E-plane cos^2, H-plane cos^6 power: 73.39 % at 60 degrees, of which the
// cross-polar loss is part.
TEST(cli_fields, asymmetric_feed_loses_to_cross_polarisation) {
    const feed_files files(cos_field(1), cos_field(3), 90, false);
    const run_result r = run_talvorin(page_args(files, {"--fields"}), "");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto second = table_rows(r.out, field_heading);
    ASSERT_EQ(second.size(), 15u);
    EXPECT_EQ(second[8][0], "60");
    EXPECT_NEAR(percent_of(second[8][7]), 0.7339, 0.0002 + 0.00005);
    EXPECT_LT(percent_of(second[8][3]), 0.99);
}

// A feed displaced by delta along its axis (phase 360 delta cos theta): the
// phase centre column reads delta, the phase efficiency 100 %.
TEST(cli_fields, phase_centre_of_a_displaced_feed) {
    for (double delta : {0.1, -0.25}) {
        const feed_files files(cos_field(1, delta), cos_field(2, delta), 90, true);
        const run_result r = run_talvorin(page_args(files, {"--fields"}), "");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto second = table_rows(r.out, field_heading);
        ASSERT_EQ(second.size(), 15u);
        for (const auto& row : second) {
            ASSERT_EQ(row.size(), 10u);  // the centre and its unit
            EXPECT_NEAR(std::stod(row[8]), delta, 0.002) << row[0];
            EXPECT_EQ(row[9], "wl");
            EXPECT_EQ(row[5], "100.00%") << row[0];
        }
        EXPECT_EQ(r.out.find("carry no phase"), std::string::npos);
    }
}

// The same files with and without the phase column give the same console
// (but for the field analysis), page and first CSV columns.
TEST(cli_fields, phase_column_changes_nothing_else) {
    temp_dir dir;
    const field_function f = cos_field(1.5, 0.2);
    for (bool fields : {false, true}) {
        std::vector<std::string> outs, pages, csvs;
        for (bool with_phase : {false, true}) {
            const std::string sub = with_phase ? "with" : "without";
            std::filesystem::create_directories(dir.file(sub));
            const std::string e = dir.write(sub + "/e.txt", pattern_text(f, 90, with_phase, "E"));
            const std::string h = dir.write(sub + "/h.txt", pattern_text(f, 90, with_phase, "H"));
            std::vector<std::string> args = {
                "--dish", "20", "--feed", "1", "--title", "T", "--colour", "--csv", dir.file(sub + "/r.csv")};
            if (fields) args.push_back("--fields");
            args.insert(args.end(), {"--", e, h, dir.file(sub + "/p.svg")});
            // The folders' names are as long, so that every message is too.
            const run_result r = run_talvorin(args, "", dir.path());
            ASSERT_EQ(r.status, 0) << r.err;
            std::string out = r.out;
            for (std::size_t at; (at = out.find(sub + "/")) != std::string::npos;) out.erase(at, sub.size());
            outs.push_back(out.substr(0, fields ? out.find(field_heading) : std::string::npos));
            pages.push_back(read_output(dir.file(sub + "/p.svg")));
            // The first table's columns only.
            std::string csv;
            for (const std::string& line : lines_of(read_output(dir.file(sub + "/r.csv")))) {
                const std::vector<std::string> cells = cells_of(line);
                for (std::size_t k = 0; k < 7 && k < cells.size(); ++k) csv += cells[k] + (k < 6 ? "," : "\n");
            }
            csvs.push_back(csv);
        }
        EXPECT_EQ(outs[0], outs[1]);
        EXPECT_EQ(pages[0], pages[1]);
        EXPECT_EQ(csvs[0], csvs[1]);
    }
}

TEST(cli_fields, phases_on_some_lines_only_are_dropped_with_a_warning) {
    temp_dir dir;
    const std::string e = dir.write("e.txt", "E\n0 0 10\n30 3 12\n60 9\n90 20 15\n180 40 0\n");
    const std::string h = dir.write("h.txt", "H\n0 0 10\n30 3 12\n60 9 13\n90 20 15\n180 40 0\n");
    const run_result r = run_talvorin(
        {"--dish", "20", "--feed", "0", "--title", "T", "--mono", "--fields", e, h, dir.file("p.eps")}, "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Warning: input file " + e +
                         " has a phase on only 4 of its 5 data lines (none on line 4); it is read as a file "
                         "without phase. \n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Warning: input file " + h), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("carry no phase"), std::string::npos);
}

// --- The CSV file -----------------------------------------------------------

// A number in the shortest form that reads back as itself: one significant
// digit fewer no longer does.
void expect_shortest(const std::string& cell) {
    char* end = nullptr;
    const double value = std::strtod(cell.c_str(), &end);
    ASSERT_EQ(*end, '\0') << cell;
    // The significant digits: those of the mantissa without the zeros that
    // lead, nor, in a whole number, those that trail.
    const std::string mantissa = cell.substr(0, cell.find('e'));
    std::string digits_only;
    for (char c : mantissa)
        if (c >= '0' && c <= '9') digits_only += c;
    digits_only.erase(0, digits_only.find_first_not_of('0'));
    if (mantissa.find('.') == std::string::npos) digits_only.erase(digits_only.find_last_not_of('0') + 1);
    const int digits = static_cast<int>(digits_only.size());
    if (digits <= 1 || value == 0.0) return;
    char shorter[400];
    std::snprintf(shorter, sizeof shorter, "%.*g", digits - 1, value);
    EXPECT_NE(std::strtod(shorter, nullptr), value) << cell << " is not the shortest form";
}

TEST(cli_fields, csv_columns_follow_the_first_ones) {
    const feed_files files(cos_field(1, 0.1), cos_field(2, 0.1), 90, true);
    const std::string csv = files.dir.file("r.csv");
    const run_result r = run_talvorin(page_args(files, {"--noise", "--csv", csv}), "");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(read_output(csv));
    ASSERT_EQ(lines.size(), 72u);
    EXPECT_EQ(lines[0],
              "half_angle_deg,f_over_D,edge_illumination_dB,total_pct,illumination_pct,spillover_pct,blockage_pct,"
              "field_spillover_pct,polarisation_pct,taper_pct,phase_pct,field_blockage_pct,aperture_pct,"
              "phase_centre_wl,phase_at_reference_pct,antenna_temperature_K,g_over_t_dB_per_K");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = cells_of(lines[i]);
        ASSERT_EQ(cells.size(), 17u) << lines[i];
        for (std::size_t k = 7; k < cells.size(); ++k) expect_shortest(cells[k]);
        EXPECT_NEAR(std::stod(cells[13]), 0.1, 0.002);
        // G/T from the row's own aperture efficiency and antenna temperature,
        // with the default receiver of 40 K.
        const double aperture = std::stod(cells[12]) / 100.0;
        const double t = std::stod(cells[15]);
        EXPECT_NEAR(std::stod(cells[16]), 10 * std::log10(aperture * std::pow(pi * 20, 2)) - 10 * std::log10(t + 40),
                    0.01);
    }
}

TEST(cli_fields, without_phases_the_phase_centre_cells_are_empty) {
    const feed_files files(cos_field(1), cos_field(1), 90, false);
    const std::string csv = files.dir.file("r.csv");
    const run_result r = run_talvorin(page_args(files, {"--fields", "--csv", csv}), "");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(read_output(csv));
    ASSERT_EQ(lines.size(), 72u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = cells_of(lines[i]);
        ASSERT_EQ(cells.size(), 15u);
        EXPECT_EQ(cells[10], "100");
        EXPECT_EQ(cells[13], "");
        EXPECT_EQ(cells[14], "100");
    }
}

// --- The noise table --------------------------------------------------------

// At the zenith a cos^n feed with nothing behind sends the power between the
// half-angle and 90 degrees to the ground: T_A = T_sky + (T_g - T_sky) cos^(n+1).
TEST(cli_fields, zenith_antenna_temperature_of_cos_n_feeds) {
    for (int n : {2, 6}) {
        const feed_files files(cos_field(0.5 * n), cos_field(0.5 * n), 90, false);
        const run_result r = run_talvorin(page_args(files, {"--noise"}), "");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = table_rows(r.out, noise_heading);
        ASSERT_EQ(rows.size(), 15u) << r.out;
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), 5u);
            const double c = std::cos(std::stoi(row[0]) * rad);
            EXPECT_NEAR(std::stod(row[3]), 10 + 280 * std::pow(c, n + 1), 0.05 + 0.005) << row[0];
            EXPECT_NEAR(std::stod(row[2]), 290 * std::pow(c, n + 1), 0.05 + 0.005) << row[0];
        }
        EXPECT_NE(r.out.find("\n Elevation 90 degrees; sky 10 K, ground 290 K, receiver 40 K (by default: a good "
                             "low-noise amplifier at 1 to 3 GHz, noise figure about 0.55 dB).\n"),
                  std::string::npos);
    }
}

// A receiver of 35 K lowers every G/T by 10 log10((T_A + 35) / T_A), and the
// best lines name the largest values of their CSV columns.
TEST(cli_fields, receiver_and_ranking) {
    const feed_files files(cos_field(1.5), cos_field(2), 90, false);
    std::vector<std::vector<std::string>> runs[2];
    std::string outs[2];
    for (int k = 0; k < 2; ++k) {
        const std::string csv = files.dir.file("r" + std::to_string(k) + ".csv");
        std::vector<std::string> options = {"--noise", "--elevation", "15", "--csv", csv};
        options.insert(options.end(), {"--receiver-k", k == 1 ? "35" : "0"});
        const run_result r = run_talvorin(page_args(files, options), "");
        ASSERT_EQ(r.status, 0) << r.err;
        outs[k] = r.out;
        for (const std::string& line : lines_of(read_output(csv))) runs[k].push_back(cells_of(line));
    }
    int best_aperture = 0, best_g_over_t = 0;
    double largest_aperture = -1, largest_g_over_t = -1e300;
    for (std::size_t i = 1; i < runs[0].size(); ++i) {
        const double t = std::stod(runs[0][i][15]);
        EXPECT_NEAR(std::stod(runs[0][i][16]) - std::stod(runs[1][i][16]), 10 * std::log10((t + 35) / t), 0.01);
        const int deg = std::stoi(runs[0][i][0]);
        if (std::stod(runs[0][i][12]) > largest_aperture) {
            largest_aperture = std::stod(runs[0][i][12]);
            best_aperture = deg;
        }
        if (std::stod(runs[0][i][16]) > largest_g_over_t) {
            largest_g_over_t = std::stod(runs[0][i][16]);
            best_g_over_t = deg;
        }
    }
    EXPECT_NE(outs[0].find(" Best aperture efficiency: "), std::string::npos);
    EXPECT_NE(outs[0].find("% at half-angle " + std::to_string(best_aperture) + " degrees"), std::string::npos);
    EXPECT_NE(outs[0].find(" dB/K at half-angle " + std::to_string(best_g_over_t) + " degrees"), std::string::npos);
    if (best_aperture != best_g_over_t) {
        EXPECT_NE(outs[0].find("; the best for aperture efficiency is " + std::to_string(best_aperture)),
                  std::string::npos);
    }
    EXPECT_NE(outs[1].find(" Elevation 15 degrees; sky 10 K, ground 290 K, receiver 35 K.\n"), std::string::npos);
}

TEST(cli_fields, own_dish_line) {
    const feed_files files(cos_field(1), cos_field(1), 90, false);
    const run_result r = run_talvorin(page_args(files, {"--fields", "--f-over-d", "0.4"}), "");
    ASSERT_EQ(r.status, 0) << r.err;
    const double t = 2 * std::atan(1 / 1.6);
    char want[120];
    std::snprintf(want, sizeof want, " Your dish, f/D 0.4 (half-angle %.2f degrees): aperture efficiency %.2f%%.\n",
                  t / rad, 100 * cos_feed_aperture(t));
    EXPECT_NE(r.out.find(want), std::string::npos) << r.out;
}

// --- The page ---------------------------------------------------------------

TEST(cli_fields, page_shows_the_aperture_curve_with_its_legend) {
    const feed_files files(cos_field(1), cos_field(1), 90, false);
    for (const char* page : {"p.eps", "p.pdf", "p.svg"}) {
        const run_result with = run_talvorin(page_args(files, {"--fields"}, std::string("with_") + page), "");
        const run_result without = run_talvorin(page_args(files, {}, std::string("without_") + page), "");
        ASSERT_EQ(with.status, 0) << with.err;
        ASSERT_EQ(without.status, 0) << without.err;
        // The PDF is written in binary mode, the others in text mode.
        const bool binary = std::string(page) == "p.pdf";
        const auto read_page = [&](const std::string& name) {
            return binary ? read_file(files.dir.file(name)) : read_output(files.dir.file(name));
        };
        const std::string a = read_page(std::string("with_") + page);
        const std::string b = read_page(std::string("without_") + page);
        EXPECT_FALSE(a == b) << page;
        EXPECT_NE(a.find("Field Aperture Efficiency"), std::string::npos) << page;
        EXPECT_EQ(b.find("Aperture"), std::string::npos) << page;
    }
}

// --- The NEC-2 feed ---------------------------------------------------------

// The bundled dipole with a reflector, and the same deck with the whole feed
// moved 0.1 wavelength along its axis toward the dish: after talvorin-nec,
// the phase centres differ by 0.1 wavelength at every half-angle. The
// dipole's cross-polar efficiency is below 100 %, and its aperture
// efficiency below the first table's total, at every half-angle.
TEST(cli_fields, nec_feed_moved_toward_the_dish_moves_its_phase_centre) {
    temp_dir dir;
    std::vector<std::vector<std::vector<std::string>>> tables;
    for (const char* deck : {"dipole_reflector", "dipole_reflector_forward"}) {
        const std::string e = dir.file(std::string(deck) + "_E.txt");
        const std::string h = dir.file(std::string(deck) + "_H.txt");
        const run_result converted =
            run_program(TALVORIN_NEC_EXE, {source_path("examples/nec/" + std::string(deck) + ".out"), e, h}, "");
        ASSERT_EQ(converted.status, 0) << converted.err;
        // A converter that writes no phase column leaves nothing to compare.
        const std::vector<std::string> lines = lines_of(read_output(e));
        std::size_t data = 0;
        while (data < lines.size() && !(lines[data][0] >= '0' && lines[data][0] <= '9')) ++data;
        ASSERT_LT(data, lines.size());
        std::istringstream words(lines[data]);
        std::string angle, level, phase;
        if (!(words >> angle >> level >> phase)) GTEST_SKIP() << "talvorin-nec writes no phase column";

        const std::string csv = dir.file(std::string(deck) + ".csv");
        const run_result r = run_talvorin({"--dish", "10", "--feed", "0.6", "--title", "NEC", "--mono", "--quiet",
                                           "--fields", "--csv", csv, e, h, dir.file(std::string(deck) + ".eps")},
                                          "");
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : lines_of(read_output(csv))) rows.push_back(cells_of(line));
        ASSERT_EQ(rows.size(), 72u);
        tables.push_back(rows);
    }
    for (std::size_t i = 1; i < 72; ++i) {
        const std::vector<std::string>& at_origin = tables[0][i];
        const std::vector<std::string>& moved = tables[1][i];
        ASSERT_EQ(at_origin.size(), 15u);
        EXPECT_NEAR(std::stod(moved[13]) - std::stod(at_origin[13]), 0.1, 0.005) << at_origin[0] << " degrees";
        EXPECT_LT(std::stod(at_origin[8]), 100.0) << at_origin[0] << " degrees";
        EXPECT_LT(std::stod(at_origin[12]), std::stod(at_origin[3])) << at_origin[0] << " degrees";
    }
}

// --- Metres, millimetres and the dish's flaws ---------------------------------

constexpr double lambda_1296_mm = 299792.458 / 1296;

// A number as typed in full: the 17 digits that read back as it.
std::string typed(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The dish and feed in metres at 1296 MHz give the same table, page and CSV
// columns as their wavelengths typed in full; the CSV then ends with the
// focal length, and with the field analysis the phase centre, in
// millimetres.
TEST(cli_units, metres_give_what_their_wavelengths_typed_in_full_give) {
    const feed_files files(cos_field(1, 0.2), cos_field(2, 0.2), 90, true);
    const double lambda_m = 299.792458 / 1296;
    const std::string dish = typed(3 / lambda_m), feed = typed(0.3 / lambda_m);
    for (bool fields : {false, true}) {
        std::string outs[2], pages[2];
        std::vector<std::vector<std::string>> csvs[2];
        for (int k = 0; k < 2; ++k) {
            const std::string name = std::to_string(k) + (fields ? "f" : "");
            std::vector<std::string> args = {"--title", "Units", "--colour", "--csv", files.dir.file(name + ".csv")};
            if (k == 0)
                args.insert(args.end(), {"--frequency", "1296", "--dish-m", "3", "--feed-m=0.3"});
            else
                args.insert(args.end(), {"--dish", dish, "--feed", feed});
            if (fields) args.push_back("--fields");
            args.insert(args.end(), {files.e, files.h, files.dir.file(name + ".svg")});
            const run_result r = run_talvorin(args, "");
            ASSERT_EQ(r.status, 0) << r.err;
            outs[k] = r.out.substr(0, r.out.find(name + ".svg"));
            pages[k] = read_output(files.dir.file(name + ".svg"));
            for (const std::string& line : lines_of(read_output(files.dir.file(name + ".csv"))))
                csvs[k].push_back(cells_of(line));
        }
        EXPECT_EQ(pages[0], pages[1]);
        // The same console, but for the best line's millimetres.
        const std::size_t best = outs[1].find(" Best aperture efficiency");
        EXPECT_EQ(outs[0].substr(0, best), outs[1].substr(0, best));
        ASSERT_EQ(csvs[0].size(), 72u);
        const std::size_t columns = csvs[1][0].size();
        EXPECT_EQ(csvs[0][0].size(), columns + (fields ? 2 : 1));
        EXPECT_EQ(csvs[0][0].back(), fields ? "phase_centre_mm" : "focal_length_mm");
        for (std::size_t i = 0; i < csvs[0].size(); ++i) {
            EXPECT_EQ(
                std::vector<std::string>(csvs[0][i].begin(), csvs[0][i].begin() + static_cast<std::ptrdiff_t>(columns)),
                csvs[1][i]);
            if (i == 0) continue;
            EXPECT_NEAR(std::stod(csvs[0][i][columns]), std::stod(csvs[0][i][1]) * 3000, 1e-9);
            if (fields) {
                EXPECT_NEAR(std::stod(csvs[0][i][columns + 1]), std::stod(csvs[0][i][13]) * lambda_1296_mm, 1e-9);
            }
        }
    }
}

// The best and the your-dish lines give the phase centre in millimetres
// (wavelengths times the wavelength), the focal length (f/D times the dish's
// diameter) and where the feed goes.
TEST(cli_units, where_to_mount_the_feed_in_millimetres) {
    for (double delta : {0.1, -0.25}) {
        const feed_files files(cos_field(1, delta), cos_field(2, delta), 90, true);
        const std::string csv = files.dir.file("r.csv");
        const run_result r = run_talvorin(
            page_args(files, {"--frequency", "1296", "--dish-m", "3", "--fields", "--f-over-d", "0.4", "--csv", csv}),
            "");
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : lines_of(read_output(csv))) rows.push_back(cells_of(line));
        const std::string best_line = r.out.substr(r.out.find(" Best aperture efficiency: "));
        const int best = std::stoi(best_line.substr(best_line.find("half-angle ") + 11));
        const std::vector<std::string>& row = rows[static_cast<std::size_t>(best - 19)];
        const double centre_wl = std::stod(row[13]);
        char want[200];
        std::snprintf(want, sizeof want, ", phase centre %.3f wavelengths (%.1f mm), focal length %.1f mm.", centre_wl,
                      centre_wl * lambda_1296_mm, std::stod(row[1]) * 3000);
        EXPECT_NE(best_line.find(want), std::string::npos) << best_line;
        std::snprintf(want, sizeof want,
                      " Mount the feed with its phase reference %.1f mm from the focus, %s the dish.\n",
                      std::fabs(centre_wl) * lambda_1296_mm, delta > 0 ? "away from" : "toward");
        EXPECT_NE(best_line.find(want), std::string::npos) << best_line;
        EXPECT_NEAR(centre_wl, delta, 0.002);
        // The user's dish: f/D 0.4 of 3 m is 1200 mm.
        const std::string own = r.out.substr(r.out.find(" Your dish, f/D 0.4 "));
        EXPECT_NE(own.find(" mm), focal length 1200.0 mm."), std::string::npos) << own;
        EXPECT_NE(own.find(want), std::string::npos) << own;
    }
}

// Files without phases: the focal length in millimetres, but no phase
// centre and no sentence; the phase_centre_mm cells are empty. The columns
// of the flaws, the position and the millimetres come in their order.
TEST(cli_units, without_phases_only_the_focal_length) {
    const feed_files files(cos_field(1), cos_field(1), 90, false);
    const std::string csv = files.dir.file("r.csv");
    const run_result r =
        run_talvorin(page_args(files, {"--frequency=10368", "--dish-m", "0.6", "--surface-rms-mm", "0.2", "--struts",
                                       "3", "--strut-width-mm", "8", "--feed-position-mm", "1", "--csv", csv}),
                     "");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string best = r.out.substr(r.out.find(" Best aperture efficiency: "));
    EXPECT_NE(best.find(" degrees (f/D 0.385), focal length 231.0 mm.\n"), std::string::npos) << best;
    EXPECT_EQ(r.out.find("Mount the feed"), std::string::npos);
    const std::vector<std::string> lines = lines_of(read_output(csv));
    ASSERT_EQ(lines.size(), 72u);
    EXPECT_NE(lines[0].find(",phase_at_reference_pct,surface_pct,strut_pct,aperture_at_position_pct,focal_length_mm,"
                            "phase_centre_mm"),
              std::string::npos)
        << lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = cells_of(lines[i]);
        ASSERT_EQ(cells.size(), 20u);
        EXPECT_EQ(cells[19], "");
        EXPECT_NEAR(std::stod(cells[18]), std::stod(cells[1]) * 600, 1e-9);
    }
}

// The surface and strut columns stand before the aperture efficiency, which
// is their product with the five before them; the CSV's columns come in
// their order, aperture_pct being the product.
TEST(cli_flaws, surface_and_struts_enter_the_aperture_efficiency) {
    const feed_files files(cos_field(1), cos_field(1), 90, false);
    const std::string plain_csv = files.dir.file("plain.csv"), csv = files.dir.file("flaws.csv");
    const run_result plain = run_talvorin(page_args(files, {"--fields", "--csv", plain_csv}, "plain.eps"), "");
    // No --fields: the flaws bring the analysis with them.
    const run_result r = run_talvorin(page_args(files, {"--surface-rms", "0.05", "--struts", "4", "--strut-width",
                                                        "0.3", "--feed-position", "0", "--noise", "--csv", csv}),
                                      "");
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = table_rows(r.out, "  Half   f/D  -------------");
    ASSERT_EQ(rows.size(), 15u) << r.out;
    EXPECT_NE(r.out.find(" Angle        Spillover     X-pol     Taper     Phase  Blockage   Surface    Struts  "
                         "APERTURE      centre\n"),
              std::string::npos)
        << r.out;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[7], "67.38%");  // exp(-(4 pi / 20)^2)
    }
    const std::vector<std::string> lines = lines_of(read_output(csv));
    const std::vector<std::string> plain_lines = lines_of(read_output(plain_csv));
    ASSERT_EQ(lines.size(), 72u);
    EXPECT_EQ(lines[0], plain_lines[0] +
                            ",antenna_temperature_K,g_over_t_dB_per_K,surface_pct,strut_pct,"
                            "aperture_at_position_pct");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = cells_of(lines[i]), before = cells_of(plain_lines[i]);
        ASSERT_EQ(cells.size(), 20u);
        EXPECT_NEAR(10 * std::log10(std::stod(cells[17]) / 100), -1.7145, 0.00005);
        const double d = 20;
        EXPECT_NEAR(std::stod(cells[12]), std::stod(before[12]) * std::stod(cells[17]) * std::stod(cells[18]) / 1e4,
                    1e-9);
        // The cos feed has no phase: at the focus it is at its phase centre.
        EXPECT_NEAR(std::stod(cells[19]), std::stod(cells[12]), 1e-9);
        const double t = std::stod(cells[15]);
        EXPECT_NEAR(std::stod(cells[16]),
                    10 * std::log10(std::stod(cells[12]) / 100 * std::pow(pi * d, 2)) - 10 * std::log10(t + 40), 0.01);
    }
}

// --surface-rms-mm and --strut-width-mm are the same lengths in millimetres.
TEST(cli_flaws, millimetres_of_the_flaws_are_their_wavelengths) {
    const feed_files files(cos_field(1), cos_field(1.5), 90, false);
    std::string outs[2];
    for (int k = 0; k < 2; ++k) {
        std::vector<std::string> options = {"--frequency", "1296"};
        if (k == 0)
            options.insert(options.end(), {"--surface-rms-mm", typed(lambda_1296_mm / 50), "--struts", "3",
                                           "--strut-width-mm", typed(0.25 * lambda_1296_mm)});
        else
            options.insert(options.end(), {"--surface-rms", "0.02", "--struts", "3", "--strut-width", "0.25"});
        const run_result r = run_talvorin(page_args(files, options), "");
        ASSERT_EQ(r.status, 0) << r.err;
        outs[k] = r.out;
    }
    EXPECT_EQ(outs[0], outs[1]);
    const auto rows = table_rows(outs[0], "  Half   f/D  -------------");
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_NEAR(10 * std::log10(percent_of(rows[0][7])), -0.274, 0.0005);
}

// The Huygens feed with its phase centre at delta, mounted with its
// reference -delta from the focus, has the second table's aperture
// efficiency; at the focus, the product with the phase and blockage factors
// of the closed form there.
TEST(cli_flaws, feed_position_of_a_huygens_feed) {
    const double delta = 0.15;
    const field_function huygens = [delta](double t) {
        return field_value{0.5 * (1 + std::cos(t)), 360.0 * delta * std::cos(t)};
    };
    const feed_files files(huygens, true);
    for (double position : {-delta, 0.0}) {
        const std::string csv = files.dir.file("r.csv");
        const run_result r = run_talvorin(
            {"--dish", "20", "--feed", "2", "--title", "T", "--mono", "--quiet", "--feed-position", typed(position),
             "--f-over-d", "0.4", "--csv", csv, files.e, files.h, files.dir.file("p.eps")},
            "");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = lines_of(read_output(csv));
        ASSERT_EQ(lines.size(), 72u);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> c = cells_of(lines[i]);
            ASSERT_EQ(c.size(), 16u);
            const double got = std::stod(c[15]) / 100;
            if (position != 0.0) {
                EXPECT_NEAR(got, std::stod(c[12]) / 100, 1e-8) << c[0];
                continue;
            }
            const double t0 = std::stod(c[0]) * rad;
            const double f = 20 * std::stod(c[1]);
            const double tb = 2 * std::atan(2 / (4 * f));
            const double k = 2 * pi * delta;
            const double re = std::cos(k * std::cos(tb)) - std::cos(k * std::cos(t0));
            const double im = std::sin(k * std::cos(tb)) - std::sin(k * std::cos(t0));
            const double j2 = (re * re + im * im) / (4 * k * k);
            const double in_phase = (1 - std::cos(t0)) / 2;
            const double want = std::stod(c[7]) * std::stod(c[8]) * std::stod(c[9]) / 1e6 * j2 / (in_phase * in_phase);
            EXPECT_NEAR(got, want, 0.0001) << c[0];
        }
        const char* where = position == 0.0 ? "; with the feed's phase reference at the focus: aperture efficiency "
                                            : "; with the feed's phase reference 0.150 wavelengths from the focus, "
                                              "away from the dish: aperture efficiency ";
        EXPECT_NE(r.out.find(where), std::string::npos) << r.out;
    }
}

// A best line on the table's first or last row says that the optimum may
// lie beyond it: a narrow beam is best on the deepest dish, a broad one on
// the shallowest, for aperture efficiency and G/T alike.
TEST(cli_fields, a_best_line_at_the_table_edge_says_so) {
    struct edge_case {
        double amplitude_power;
        const char* row;
    };
    for (const edge_case& c : {edge_case{60, "first"}, edge_case{0.025, "last"}}) {
        const double m = c.amplitude_power;
        // Up to 90 degrees, where cos(90 * rad) may round below 0.
        const feed_files files(
            [m](double t) {
                return field_value{t < pi / 2 + 1e-9 ? std::pow(std::max(std::cos(t), 1e-16), m) : 0.0, 0.0};
            },
            false);
        const run_result r = run_talvorin(page_args(files, {"--noise", "--receiver-k", "0"}), "");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string note =
            std::string(" That is the table's ") + c.row + " row: the optimum may lie beyond the table.\n";
        std::size_t lines = 0;
        for (const std::string& line : lines_of(r.out)) {
            if (line.rfind(" Best ", 0) != 0) continue;
            ++lines;
            EXPECT_EQ(line + "\n", line.substr(0, line.find(" That is")) + note);
        }
        EXPECT_EQ(lines, 2u) << r.out;
    }
    // Nowhere else.
    const feed_files files(cos_field(1), cos_field(1), 90, false);
    const run_result r = run_talvorin(page_args(files, {"--fields"}), "");
    EXPECT_EQ(r.out.find("optimum"), std::string::npos);
}

// --- Usage errors -----------------------------------------------------------

// A strut width that the dish diameter typed in the dialogue makes too wide:
// the same usage error and status, before any pattern file is read.
TEST(cli_flaws, strut_width_against_a_typed_dish_diameter) {
    const feed_files files(cos_field(1), cos_field(1), 90, false);
    for (const char* dish : {"2.4", "20"}) {
        const run_result r = run_talvorin({"--struts", "3", "--strut-width", "1.2", "--title", "T", "--mono", files.e,
                                           files.h, files.dir.file("p.eps")},
                                          std::string(dish) + "\n0\n");
        if (std::string(dish) == "20") {
            EXPECT_EQ(r.status, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err,
                  "3 files specified \ntalvorin: option '--strut-width' needs a number above 0 and below the "
                  "dish's radius, not '1.2'. Try 'talvorin --help'.\n");
        EXPECT_EQ(r.out.find("E-plane"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(files.dir.file("p.eps")));
    }
}

struct usage_case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class fields_usage : public testing::TestWithParam<usage_case> {};

TEST_P(fields_usage, one_line_and_status_2) {
    const usage_case& c = GetParam();
    const run_result r = run_talvorin(c.args, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("talvorin: ") + c.message + " Try 'talvorin --help'.\n");
}

INSTANTIATE_TEST_SUITE_P(
    options, fields_usage,
    testing::Values(
        usage_case{"f_over_d_without_fields", {"--f-over-d", "0.4"}, "option '--f-over-d' needs --fields."},
        usage_case{"f_over_d_missing", {"--fields", "--f-over-d"}, "option '--f-over-d' needs a number."},
        usage_case{"f_over_d_not_a_number",
                   {"--fields", "--f-over-d", "0,4"},
                   "option '--f-over-d' needs a number, not '0,4'."},
        usage_case{
            "f_over_d_zero", {"--fields", "--f-over-d=0"}, "option '--f-over-d' needs a number above 0, not '0'."},
        usage_case{"f_over_d_negative",
                   {"--noise", "--f-over-d", "-0.4"},
                   "option '--f-over-d' needs a number above 0, not '-0.4'."},
        usage_case{"elevation_without_noise", {"--fields", "--elevation", "30"}, "option '--elevation' needs --noise."},
        usage_case{"sky_without_noise", {"--sky-k", "5"}, "option '--sky-k' needs --noise."},
        usage_case{"elevation_above_90",
                   {"--noise", "--elevation", "90.5"},
                   "option '--elevation' needs a number from 0 to 90, not '90.5'."},
        usage_case{"elevation_below_0",
                   {"--noise", "--elevation=-1"},
                   "option '--elevation' needs a number from 0 to 90, not '-1'."},
        usage_case{"elevation_missing", {"--noise", "--elevation"}, "option '--elevation' needs a number."},
        usage_case{
            "sky_negative", {"--noise", "--sky-k", "-3"}, "option '--sky-k' needs a number not below 0, not '-3'."},
        usage_case{"ground_not_a_number",
                   {"--noise", "--ground-k", "warm"},
                   "option '--ground-k' needs a number, not 'warm'."},
        usage_case{"receiver_negative",
                   {"--noise", "--receiver-k", "-0.1"},
                   "option '--receiver-k' needs a number not below 0, not '-0.1'."},
        usage_case{"fields_takes_no_value", {"--fields=yes"}, "option '--fields' takes no value."},
        usage_case{"noise_takes_no_value", {"--noise=1"}, "option '--noise' takes no value."},
        usage_case{"frequency_missing", {"--frequency"}, "option '--frequency' needs a number."},
        usage_case{
            "frequency_not_a_number", {"--frequency", "1.3GHz"}, "option '--frequency' needs a number, not '1.3GHz'."},
        usage_case{"frequency_zero", {"--frequency=0"}, "option '--frequency' needs a number above 0, not '0'."},
        usage_case{"dish_m_without_frequency", {"--dish-m", "3"}, "option '--dish-m' needs --frequency."},
        usage_case{
            "feed_m_without_frequency", {"--dish", "10", "--feed-m", "0.3"}, "option '--feed-m' needs --frequency."},
        usage_case{"dish_m_missing", {"--frequency", "1296", "--dish-m"}, "option '--dish-m' needs a number."},
        usage_case{"dish_m_zero",
                   {"--frequency", "1296", "--dish-m", "0"},
                   "option '--dish-m' needs a number above 0, not '0'."},
        usage_case{"dish_m_negative", {"--dish-m", "-3"}, "option '--dish-m' needs a number above 0, not '-3'."},
        usage_case{"feed_m_negative", {"--feed-m=-0.1"}, "option '--feed-m' needs a number not below 0, not '-0.1'."},
        usage_case{"feed_m_not_a_number", {"--feed-m", "30cm"}, "option '--feed-m' needs a number, not '30cm'."},
        usage_case{"surface_negative",
                   {"--surface-rms", "-0.01"},
                   "option '--surface-rms' needs a number not below 0, not '-0.01'."},
        usage_case{"surface_missing", {"--surface-rms"}, "option '--surface-rms' needs a number."},
        usage_case{
            "surface_mm_without_frequency", {"--surface-rms-mm", "1"}, "option '--surface-rms-mm' needs --frequency."},
        usage_case{
            "struts_without_width", {"--struts", "4"}, "option '--struts' needs --strut-width or --strut-width-mm."},
        usage_case{"width_without_struts", {"--strut-width", "0.1"}, "option '--strut-width' needs --struts."},
        usage_case{"width_mm_without_struts",
                   {"--frequency", "1296", "--strut-width-mm", "10"},
                   "option '--strut-width-mm' needs --struts."},
        usage_case{"width_mm_without_frequency",
                   {"--struts", "4", "--strut-width-mm", "10"},
                   "option '--strut-width-mm' needs --frequency."},
        usage_case{"struts_zero",
                   {"--struts", "0", "--strut-width", "0.1"},
                   "option '--struts' needs a whole number from 1 to 16, not '0'."},
        usage_case{"struts_17",
                   {"--struts=17", "--strut-width", "0.1"},
                   "option '--struts' needs a whole number from 1 to 16, not '17'."},
        usage_case{"struts_not_whole",
                   {"--struts", "3.5", "--strut-width", "0.1"},
                   "option '--struts' needs a whole number from 1 to 16, not '3.5'."},
        usage_case{"struts_not_a_number", {"--struts", "four"}, "option '--struts' needs a number, not 'four'."},
        usage_case{"width_zero",
                   {"--struts", "3", "--strut-width", "0"},
                   "option '--strut-width' needs a number above 0 and below the dish's radius, not '0'."},
        usage_case{"width_at_the_radius",
                   {"--dish", "10", "--struts", "3", "--strut-width", "5"},
                   "option '--strut-width' needs a number above 0 and below the dish's radius, not '5'."},
        usage_case{"width_mm_beyond_the_radius",
                   {"--frequency", "1296", "--dish-m", "3", "--strut-width-mm", "1500", "--struts", "3"},
                   "option '--strut-width-mm' needs a number above 0 and below the dish's radius, not '1500'."},
        usage_case{"position_missing", {"--feed-position"}, "option '--feed-position' needs a number."},
        usage_case{"position_not_a_number",
                   {"--feed-position", "near"},
                   "option '--feed-position' needs a number, not 'near'."},
        usage_case{"position_mm_without_frequency",
                   {"--feed-position-mm", "-12"},
                   "option '--feed-position-mm' needs --frequency."}),
    case_name<usage_case>);

}  // namespace
