// Runs of the real executable with an offset dish: the line under the first
// table, the offset block's geometry lines, rows and best line, the rim
// distances, the CSV file that goes in with the page, and the usage errors.
// The pattern files are written here from closed-form fields; the expected
// figures come from the closed forms of the geometry and of the feed's
// power in the cone of the rim.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run.h"
#include "support/text.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double rad = pi / 180.0;

// A pattern file of power cos^(2m) to 90 degrees (then ever closer to 90,
// and a floor of 300 dB to 180), or of 0 dB everywhere with m = 0.
std::string pattern_text(double m, const char* heading) {
    std::string text = std::string(heading) + "\n";
    char line[100];
    if (m == 0) {
        for (int deg = 0; deg <= 180; deg += 10) {
            std::snprintf(line, sizeof line, "%d 0\n", deg);
            text += line;
        }
        return text;
    }
    std::vector<double> angles;
    for (int deg = 0; deg < 90; ++deg) angles.push_back(deg);
    for (double gap = 0.5; gap > 1e-4; gap /= 2) angles.push_back(90 - gap);
    for (double deg : angles) {
        std::snprintf(line, sizeof line, "%.9g %.12g\n", deg, -20.0 * m * std::log10(std::cos(deg * rad)));
        text += line;
    }
    for (int deg = 100; deg <= 180; deg += 10) {
        std::snprintf(line, sizeof line, "%d 300\n", deg);
        text += line;
    }
    return text;
}

struct feed_files {
    temp_dir dir;
    std::string e, h;
    explicit feed_files(double m)
        : e(dir.write("e.txt", pattern_text(m, "E-plane"))), h(dir.write("h.txt", pattern_text(m, "H-plane"))) {}
};

std::vector<std::string> run_args(const feed_files& files, std::vector<std::string> options,
                                  const std::string& dish = "48.03") {
    std::vector<std::string> args = {"--dish", dish, "--feed", "1", "--title", "Offset", "--mono", "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {files.e, files.h, files.dir.file("page.eps")});
    return args;
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

const char block_heading[] = "   Feed  --------------OFFSET EFFICIENCIES";

// The words of the offset table's rows.
std::vector<std::vector<std::string>> offset_rows(const std::string& out) {
    const std::vector<std::string> lines = lines_of(out);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(block_heading, 0) != 0) continue;
        for (std::size_t j = i + 3; j < lines.size() && !lines[j].empty(); ++j) rows.push_back(words_of(lines[j]));
        break;
    }
    return rows;
}

double percent_of(const std::string& word) { return std::stod(word.substr(0, word.size() - 1)) / 100.0; }

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The geometry of D, F, H from its closed forms, as the block's lines give it.
std::string geometry_lines(double d, double f, double h) {
    const double near = 2 * std::atan(h / (2 * f)) / rad, far = 2 * std::atan((h + d) / (2 * f)) / rad;
    const double half = (far - near) / 2;
    return " Offset dish: diameter " + fixed(d, 3) + ", focal length " + fixed(f, 3) + ", clearance " + fixed(h, 3) +
           " wavelengths.\n Rim from the parent axis: near " + fixed(near, 2) + ", far " + fixed(far, 2) +
           " degrees; bisector " + fixed((near + far) / 2, 2) + ", half-angle " + fixed(half, 2) +
           " degrees.\n Equivalent f/D " + fixed(1 / (4 * std::tan(half / 2 * rad)), 3) + "; aperture centre at " +
           fixed(2 * std::atan((h + d / 2) / (2 * f)) / rad, 2) + " degrees from the parent axis.\n";
}

const char first_table_note[] =
    "\n The table above, and the page, are for a symmetric prime-focus dish of these diameters; the offset dish"
    " follows.\n\n\n";

TEST(cli_offset, block_of_a_balanced_feed_on_a_typical_dish) {
    const feed_files files(1);
    const run_result r = run_talvorin(run_args(files, {"--offset", "32.02,24.02"}), "");
    ASSERT_EQ(r.status, 0) << r.err;
    // The first table as without the offset dish, the line under it, then
    // the block instead of the second table.
    EXPECT_NE(r.out.find("  90    0.250 ", 0), std::string::npos);
    EXPECT_NE(r.out.find(first_table_note), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("FIELD EFFICIENCIES"), std::string::npos);
    EXPECT_NE(r.out.find(geometry_lines(48.03, 32.02, 24.02) +
                         " The feed's E-plane lies in the plane of symmetry.\n\n" + block_heading),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("   tilt Spillover     X-pol     Taper     Phase  APERTURE      centre     dBi peak dB"
                         "     deg\n\n"),
              std::string::npos)
        << r.out;
    const auto rows = offset_rows(r.out);
    ASSERT_EQ(rows.size(), 11u) << r.out;
    const double bisector = (2 * std::atan(24.02 / 64.04) + 2 * std::atan(72.05 / 64.04)) / 2 / rad;
    const double half_angle = (2 * std::atan(72.05 / 64.04) - 2 * std::atan(24.02 / 64.04)) / 2 / rad;
    std::size_t best = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string>& row = rows[i];
        ASSERT_EQ(row.size(), 10u);
        EXPECT_EQ(row[0], fixed(bisector - 10 + 2.0 * static_cast<double>(i), 2));
        EXPECT_EQ(row[4], "100.00%");  // no phase in the files: in phase
        EXPECT_EQ(row[6], "-");        // no phase centre
        EXPECT_EQ(row[9], "-");        // no squint of a linear feed
        // The product of the columns, and the gain from it.
        const double product = percent_of(row[1]) * percent_of(row[2]) * percent_of(row[3]) * percent_of(row[4]);
        EXPECT_NEAR(percent_of(row[5]), product, 0.0002);
        // Half a unit of the gain's last digit, and of the efficiency's.
        EXPECT_NEAR(std::stod(row[7]), 10 * std::log10(std::pow(pi * 48.03, 2) * percent_of(row[5])),
                    0.005 + 10 * std::log10(1 + 0.00005 / percent_of(row[5])) + 1e-9);
        if (percent_of(row[5]) > percent_of(rows[best][5])) best = i;
    }
    // On the bisector the rim is a cone about the feed's axis: the power of
    // cos^2 within it is 1 - cos^3(theta*).
    EXPECT_EQ(rows[5][1], fixed(100 * (1 - std::pow(std::cos(half_angle * rad), 3)), 2) + "%");
    EXPECT_NE(r.out.find("\n The pattern files carry no phase: the feed is taken to radiate in phase from the focus,"
                         " and the phase centre is unknown.\n\n Best aperture efficiency: " +
                         rows[best][5] + " at a feed tilt of " + rows[best][0] + " degrees, gain " + rows[best][7] +
                         " dBi.\n"),
              std::string::npos)
        << r.out;
}

TEST(cli_offset, own_tilt_and_e_plane_across) {
    const feed_files files(1);
    const run_result r =
        run_talvorin(run_args(files, {"--offset", "32.02,24.02", "--feed-tilt", "66.5", "--e-plane-across"}), "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("degrees from the parent axis.\n The feed's E-plane lies across the plane of symmetry.\n"),
              std::string::npos);
    const auto rows = offset_rows(r.out);
    ASSERT_EQ(rows.size(), 12u) << r.out;
    // In the order of the tilts: the bisector is at 68.93.
    EXPECT_EQ(rows[3][0], "64.93");
    EXPECT_EQ(rows[4][0], "66.50");
    EXPECT_EQ(rows[5][0], "66.93");
}

// The parent found from the rim distances r = F + rho^2 / 4F is the dish.
TEST(cli_offset, rim_distances_give_the_same_block_and_files) {
    const feed_files files(1);
    for (const auto& [d, f, h] : std::vector<std::array<double, 3>>{{20, 12, 2}, {48.03, 32.02, 24.02}}) {
        char parent[80], rim[80];
        std::snprintf(parent, sizeof parent, "%.17g,%.17g", f, h);
        std::snprintf(rim, sizeof rim, "%.17g,%.17g", f + h * h / (4 * f), f + (h + d) * (h + d) / (4 * f));
        const std::string dish = fixed(d, 2);
        const run_result by_parent = run_talvorin(run_args(files, {"--offset", parent}, dish), "");
        const run_result by_rim = run_talvorin(run_args(files, {"--offset-rim", rim}, dish), "");
        ASSERT_EQ(by_parent.status, 0) << by_parent.err;
        EXPECT_EQ(by_rim.status, 0) << by_rim.err;
        EXPECT_EQ(by_rim.out, by_parent.out);
        EXPECT_NE(by_rim.out.find(geometry_lines(d, f, h)), std::string::npos) << by_rim.out;
    }
}

// In millimetres, with the frequency: the same block as the lengths in
// wavelengths typed in full, and a line of the lengths in millimetres.
TEST(cli_offset, millimetres_with_the_frequency) {
    const feed_files files(1);
    const double lambda_mm = 299792.458 / 10000;
    const double d = 800 / lambda_mm, f = 480 / lambda_mm, h = 60 / lambda_mm;
    char in_wavelengths[80], rim_in_wavelengths[80], dish[40];
    std::snprintf(in_wavelengths, sizeof in_wavelengths, "%.17g,%.17g", f, h);
    std::snprintf(rim_in_wavelengths, sizeof rim_in_wavelengths, "%.17g,%.17g", 481.875 / lambda_mm,
                  (480 + 860.0 * 860 / 1920) / lambda_mm);
    std::snprintf(dish, sizeof dish, "%.17g", d);
    const std::vector<std::string> metric = {"--frequency", "10000", "--dish-m", "0.8"};
    const std::string mm_line =
        " In millimetres: focal length 480.0, clearance 60.0; from the focus to the near rim 481.9, to the far rim "
        "865.2.\n";
    const run_result typed = run_talvorin(run_args(files, {"--offset", in_wavelengths}, dish), "");
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(typed.out.find(" In millimetres"), std::string::npos);
    for (const auto& [option, value] : std::vector<std::pair<std::string, std::string>>{
             {"--offset-mm", "480,60"}, {"--offset-rim-mm", "481.875,865.2083333333333"}}) {
        std::vector<std::string> args = run_args(files, {option, value});
        args.erase(args.begin(), args.begin() + 2);  // the diameter in metres instead
        args.insert(args.begin(), metric.begin(), metric.end());
        const run_result r = run_talvorin(args, "");
        ASSERT_EQ(r.status, 0) << r.err;
        std::string out = r.out;
        const std::size_t line = out.find(mm_line);
        ASSERT_NE(line, std::string::npos) << out;
        out.erase(line, mm_line.size());
        // The first table and the block but for the millimetres.
        EXPECT_EQ(out.substr(out.find(" Offset dish:")), typed.out.substr(typed.out.find(" Offset dish:")));
    }
    const run_result rim = run_talvorin(run_args(files, {"--offset-rim", rim_in_wavelengths}, dish), "");
    EXPECT_EQ(rim.out.substr(rim.out.find(" Offset dish:")), typed.out.substr(typed.out.find(" Offset dish:")));
}

// An isotropic feed spills (1 - cos theta*)/2 of its power past the rim's
// cone at every tilt: the CSV file's 21 whole degrees and the table alike.
TEST(cli_offset, csv_file_of_every_whole_degree_of_tilt) {
    const feed_files files(0);
    const std::string csv = files.dir.file("offset.csv");
    const run_result r = run_talvorin(run_args(files, {"--offset", "12,2", "--offset-csv", csv}, "20"), "");
    ASSERT_EQ(r.status, 0) << r.err;
    const double near = 2 * std::atan(2.0 / 24), far = 2 * std::atan(22.0 / 24);
    const double spill = 100 * (1 - std::cos((far - near) / 2)) / 2;
    const std::vector<std::string> lines = lines_of(read_output(csv));
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0],
              "tilt_deg,spillover_pct,polarisation_pct,taper_pct,phase_pct,aperture_pct,phase_centre_wl,gain_dBi,"
              "cross_polar_peak_dB,squint_deg");
    const int centre = static_cast<int>(std::lround((near + far) / 2 / rad));
    for (int k = -10; k <= 10; ++k) {
        const std::vector<std::string> cells = cells_of(lines[static_cast<std::size_t>(k + 11)]);
        ASSERT_EQ(cells.size(), 10u);
        EXPECT_EQ(cells[0], std::to_string(centre + k));
        // Six decimals, each figure to half a unit of the last.
        for (std::size_t c : {1, 2, 3, 4, 5, 7}) EXPECT_EQ(cells[c].size() - cells[c].find('.'), 7u) << cells[c];
        EXPECT_NEAR(std::stod(cells[1]), spill, 5e-7 + 1e-9);
        EXPECT_NEAR(std::stod(cells[5]),
                    std::stod(cells[1]) * std::stod(cells[2]) * std::stod(cells[3]) * std::stod(cells[4]) / 1e6, 4e-6);
        EXPECT_EQ(cells[6], "");  // no phase centre
        EXPECT_NEAR(std::stod(cells[7]), 10 * std::log10(std::pow(pi * 20, 2) * std::stod(cells[5]) / 100), 1e-6);
        EXPECT_EQ(cells[9], "");  // no squint
    }
    for (const auto& row : offset_rows(r.out)) EXPECT_EQ(row[1], fixed(spill, 2) + "%");
}

// The offset CSV file goes in with the page and the other CSV file, or
// none of them does.
TEST(cli_offset, csv_file_goes_in_with_the_page) {
    const feed_files files(1);
    const std::string offset_csv = files.dir.file("offset.csv"), csv = files.dir.file("results.csv");
    files.dir.write("offset.csv", "old offset rows\n");
    files.dir.write("results.csv", "old rows\n");
    std::vector<std::string> args = {"--dish",
                                     "20",
                                     "--feed",
                                     "1",
                                     "--title",
                                     "T",
                                     "--mono",
                                     "--quiet",
                                     "--offset",
                                     "12,2",
                                     "--offset-csv",
                                     offset_csv,
                                     "--csv",
                                     csv,
                                     files.e,
                                     files.h,
                                     files.dir.file("missing/page.eps")};
    const run_result failed = run_talvorin(args, "");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(read_file(offset_csv), "old offset rows\n");
    EXPECT_EQ(read_file(csv), "old rows\n");
    EXPECT_EQ(folder_entries(files.dir.path()), (std::set<std::string>{"e.txt", "h.txt", "offset.csv", "results.csv"}));
    args.back() = files.dir.file("page.eps");
    const run_result done = run_talvorin(args, "");
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(read_output(offset_csv).rfind("tilt_deg,", 0), 0u);
    EXPECT_EQ(read_output(csv).rfind("half_angle_deg,", 0), 0u);
    EXPECT_TRUE(file_exists(files.dir.file("page.eps")));
}

TEST(cli_offset, csv_file_named_as_another_file_is_refused) {
    const feed_files files(1);
    const std::string page = files.dir.file("page.eps");
    struct refusal {
        std::vector<std::string> names;
        std::string err;
    };
    for (const refusal& c : std::vector<refusal>{
             {{"--offset-csv", files.e}, "CSV file " + files.e + " is one of the input files; give another name. \n"},
             {{"--offset-csv", page}, "CSV file " + page + " is the output file; give another name. \n"},
             {{"--csv", files.dir.file("a.csv"), "--offset-csv", files.dir.file("a.csv")},
              "CSV file " + files.dir.file("a.csv") + " is the other CSV file; give another name. \n"}}) {
        std::vector<std::string> options = {"--offset", "12,2"};
        options.insert(options.end(), c.names.begin(), c.names.end());
        const run_result r = run_talvorin(run_args(files, options, "20"), "");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_FALSE(file_exists(page));
        EXPECT_FALSE(file_exists(files.dir.file("a.csv")));
    }
}

struct usage_case {
    std::vector<std::string> options;
    std::string dish;
    std::string error;  // between "talvorin: " and " Try 'talvorin --help'."
};

class cli_offset_usage : public testing::TestWithParam<usage_case> {};

TEST_P(cli_offset_usage, is_one_line_and_status_2) {
    const feed_files files(1);
    // The options after the file names, so that one may be the last argument.
    std::vector<std::string> args = {"--dish", GetParam().dish, "--feed", "1",     "--title",
                                     "T",      "--mono",        files.e,  files.h, files.dir.file("page.eps")};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const run_result r = run_talvorin(args, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "talvorin: " + GetParam().error + " Try 'talvorin --help'.\n");
    EXPECT_EQ(folder_entries(files.dir.path()), (std::set<std::string>{"e.txt", "h.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    options, cli_offset_usage,
    testing::Values(
        usage_case{{"--offset"}, "20", "option '--offset' needs two numbers separated by a comma."},
        usage_case{{"--offset", "12"}, "20", "option '--offset' needs two numbers separated by a comma, not '12'."},
        usage_case{{"--offset=12,x"}, "20", "option '--offset' needs two numbers separated by a comma, not '12,x'."},
        usage_case{
            {"--offset", "12,2,3"}, "20", "option '--offset' needs two numbers separated by a comma, not '12,2,3'."},
        usage_case{{"--offset", "0,2"}, "20", "option '--offset' needs a focal length above 0, not '0,2'."},
        usage_case{{"--offset", "-3,2"}, "20", "option '--offset' needs a focal length above 0, not '-3,2'."},
        usage_case{{"--offset-rim", "5,5"},
                   "20",
                   "option '--offset-rim' needs the far rim's distance above the near rim's, not '5,5'."},
        usage_case{
            {"--offset-rim", "9,x"}, "20", "option '--offset-rim' needs two numbers separated by a comma, not '9,x'."},
        usage_case{{"--offset", "12,2", "--feed-tilt", "181"},
                   "20",
                   "option '--feed-tilt' needs a number from 0 to 180, not '181'."},
        usage_case{{"--offset", "12,2", "--feed-tilt", "-1"},
                   "20",
                   "option '--feed-tilt' needs a number from 0 to 180, not '-1'."},
        usage_case{{"--offset", "12,2", "--feed-tilt"}, "20", "option '--feed-tilt' needs a number."},
        usage_case{{"--feed-tilt", "60"}, "20", "option '--feed-tilt' needs --offset or --offset-rim."},
        usage_case{{"--e-plane-across", "--offset-csv", "x.csv"},
                   "20",
                   "option '--e-plane-across' needs --offset or --offset-rim."},
        usage_case{{"--offset-csv", "x.csv"}, "20", "option '--offset-csv' needs --offset or --offset-rim."},
        usage_case{{"--offset", "12,2", "--offset-csv"}, "20", "option '--offset-csv' needs a file name."},
        usage_case{{"--offset", "12,2", "--e-plane-across=yes"}, "20", "option '--e-plane-across' takes no value."},
        usage_case{{"--offset", "12,2", "--offset-rim", "3,4"},
                   "20",
                   "option '--offset-rim' cannot be given with '--offset'."},
        usage_case{{"--offset", "12,2", "--noise"}, "20", "option '--noise' cannot be given with '--offset'."},
        usage_case{{"--f-over-d", "0.4", "--offset-rim", "3,40"},
                   "20",
                   "option '--f-over-d' cannot be given with '--offset-rim'."},
        usage_case{{"--offset", "12,2"}, "0", "option '--offset' needs a dish diameter above 0, not 0 wavelengths."},
        usage_case{{"--offset-mm", "480,60"}, "20", "option '--offset-mm' needs --frequency."},
        usage_case{{"--offset-rim-mm", "480,60"},
                   "20",
                   "option '--offset-rim-mm' needs the far rim's distance above the near rim's, not '480,60'."},
        usage_case{{"--offset", "12,2", "--surface-rms", "0.01"},
                   "20",
                   "option '--surface-rms' cannot be given with '--offset'."},
        usage_case{{"--offset-rim", "12,22", "--feed-position", "0.1"},
                   "20",
                   "option '--feed-position' cannot be given with '--offset-rim'."},
        // A dish across its axis: D = 20, F = 8, H = -5, and its deep twin.
        usage_case{{"--offset-rim", "8.78125,15.03125"},
                   "20",
                   "option '--offset-rim': every paraboloid with these rim distances reaches across its axis (F 8, "
                   "H -5 and F 2.84698, H -8.22064); give --offset F,H."},
        // A dish the focus sees as a point, or from straight behind.
        usage_case{{"--offset", "1e9,5"},
                   "10",
                   "option '--offset' gives a dish that the focus sees as a point or from behind (its rim at "
                   "2.86479e-07 and 8.59437e-07 degrees from the parent axis); check its numbers."},
        usage_case{{"--offset", "1e-9,5"},
                   "10",
                   "option '--offset' gives a dish that the focus sees as a point or from behind (its rim at 180 "
                   "and 180 degrees from the parent axis); check its numbers."},
        usage_case{{"--offset", "5,-1e9"},
                   "10",
                   "option '--offset' gives a dish that the focus sees as a point or from behind (its rim at -180 "
                   "and -180 degrees from the parent axis); check its numbers."},
        // 4 R1 R2 < D^2.
        usage_case{{"--offset-rim", "1,5"},
                   "20",
                   "option '--offset-rim': no paraboloid has a rim 20 wavelengths wide at these distances; give "
                   "--offset F,H."}));

// With the diameter typed, the rim distances are refused once it is known,
// before the files are read.
TEST(cli_offset, rim_distances_refused_after_the_typed_diameter) {
    const feed_files files(1);
    const run_result r =
        run_talvorin({"--offset-rim", "1,5", files.e, files.h, files.dir.file("page.eps")}, "20\n1\nTitle\nN\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1),
              "talvorin: option '--offset-rim': no paraboloid has a rim 20 wavelengths wide at these distances; "
              "give --offset F,H. Try 'talvorin --help'.\n");
    EXPECT_EQ(r.out.find("Input file"), std::string::npos);
    EXPECT_EQ(folder_entries(files.dir.path()), (std::set<std::string>{"e.txt", "h.txt"}));
}

// The README's offset example, run as it stands: every line it shows of the
// block is a line of the run's standard output.
TEST(cli_offset, readme_example_shows_the_run) {
    const std::string readme = read_file(source_path("README.md"));
    const std::size_t section = readme.find("### An offset dish");
    ASSERT_NE(section, std::string::npos);
    const std::size_t command = readme.find("    talvorin --frequency 10000", section);
    ASSERT_NE(command, std::string::npos);
    const std::size_t command_end = readme.find("offset.eps\n", command);
    ASSERT_NE(command_end, std::string::npos);
    // The command's words, its line breaks and quotes as a shell reads them.
    std::string text = readme.substr(command + 4, command_end + 10 - command - 4);
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        } else if (c == '\'') {
            quoted = !quoted;
        } else if (!quoted && (c == ' ' || c == '\n')) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    ASSERT_EQ(words.front(), "talvorin");
    words.erase(words.begin());
    temp_dir dir;
    for (std::string& w : words)
        if (w.rfind("examples/", 0) == 0) w = source_path(w);
    const run_result r = run_talvorin(words, "", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t shown = readme.find("     Offset dish:", command_end);
    const std::size_t shown_end = readme.find("\n\n", readme.find("     Best aperture efficiency:", shown));
    ASSERT_NE(shown, std::string::npos);
    for (const std::string& line : lines_of(readme.substr(shown, shown_end - shown))) {
        if (line.empty() || line.find("...") != std::string::npos) continue;
        EXPECT_NE(r.out.find("\n" + line.substr(4) + "\n"), std::string::npos) << line;
    }
    EXPECT_TRUE(file_exists(dir.file("offset.csv")));
}

}  // namespace

// With an offset dish the beam page is the offset dish's, at the tilt of the
// best line; there is no beam table (it is the symmetric dish's), --beam
// itself is a usage error, and the beam page goes in with the other files.
TEST(cli_offset, beam_page_shows_the_offset_dish) {
    const feed_files files(1);
    const std::string beam = files.dir.file("beam.svg"), offset_csv = files.dir.file("offset.csv");
    std::vector<std::string> args = {"--dish",   "20",          "--feed", "1",
                                     "--title",  "T",           "--mono", "--offset",
                                     "12,2",     "--beam-page", beam,     "--offset-csv",
                                     offset_csv, files.e,       files.h,  files.dir.file("page.eps")};
    const run_result r = run_talvorin(args, "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Gain Beamwidth"), std::string::npos) << "a beam table with an offset dish";
    EXPECT_EQ(r.out.find("Best gain:"), std::string::npos);
    // The best line's tilt and gain, as the page must repeat them.
    const std::string best = " Best aperture efficiency: ";
    const std::size_t at = r.out.find(best);
    ASSERT_NE(at, std::string::npos);
    const std::vector<std::string> words = words_of(r.out.substr(at, r.out.find('\n', at) - at));
    ASSERT_GE(words.size(), 14u);
    const std::string tilt = words[9], gain = words[12];
    // The equivalent f/D of D 20, F 12, H 2 from its closed form.
    const double half = std::atan(22.0 / 24) - std::atan(2.0 / 24);
    const std::string page = read_output(beam);
    EXPECT_NE(page.find("Offset dish, feed tilt " + tilt + " degrees (equivalent f/D " +
                        fixed(1 / (4 * std::tan(half / 2)), 3) + "), gain " + gain + " dBi"),
              std::string::npos)
        << page.substr(0, 3000);
    for (const char* text :
         {"Beamwidth (-3 dB): plane of symmetry ", "First sidelobe: plane of symmetry ",
          "Cross-polar peak across the plane of symmetry: ", "Plane of symmetry", "Across it", "Cross-polar across"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    // Nothing of the symmetric dish's beam.
    for (const char* text : {"E-plane", "H-plane", "45-degree", "half-angle"})
        EXPECT_EQ(page.find(text), std::string::npos) << text;
    EXPECT_EQ(read_output(offset_csv).rfind("tilt_deg,", 0), 0u);

    // The offset CSV file named as the beam page.
    std::vector<std::string> same = args;
    same[12] = beam;
    const run_result refused = run_talvorin(same, "");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Beam page " + beam + " is the output file or the CSV file; give another name. \n"),
              std::string::npos)
        << refused.err;

    // --beam prints the symmetric dish's table: refused before anything is written.
    temp_dir empty;
    const run_result usage = run_talvorin(
        {"--dish", "20", "--feed", "1", "--offset", "12,2", "--beam", files.e, files.h, empty.file("page.eps")}, "");
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_EQ(usage.err, "talvorin: option '--beam' cannot be given with '--offset'. Try 'talvorin --help'.\n");
    EXPECT_TRUE(folder_entries(empty.path()).empty());
}
