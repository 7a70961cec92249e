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
};

std::vector<std::string> page_args(const feed_files& files, std::vector<std::string> options,
                                   const std::string& page = "page.eps") {
    std::vector<std::string> args = {"--dish", "20", "--feed", "0", "--title", "Fields", "--mono", "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {files.e, files.h, files.dir.file(page)});
    return args;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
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

std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find(',', start)) != std::string::npos; start = end + 1)
        cells.push_back(line.substr(start, end - start));
    cells.push_back(line.substr(start));
    return cells;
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
        // G/T from the row's own aperture efficiency and antenna temperature.
        const double aperture = std::stod(cells[12]) / 100.0;
        const double t = std::stod(cells[15]);
        EXPECT_NEAR(std::stod(cells[16]), 10 * std::log10(aperture * std::pow(pi * 20, 2)) - 10 * std::log10(t), 0.01);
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
        EXPECT_NE(r.out.find("\n Elevation 90 degrees; sky 10 K, ground 290 K, receiver 0 K.\n"), std::string::npos);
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
        if (k == 1) options.insert(options.end(), {"--receiver-k", "35"});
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

// --- Usage errors -----------------------------------------------------------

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
        usage_case{"noise_takes_no_value", {"--noise=1"}, "option '--noise' takes no value."}),
    case_name<usage_case>);

}  // namespace
