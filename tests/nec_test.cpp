// Runs of the real talvorin-nec on small NEC-2 output files made by hand,
// each shaped to show one rule of the conversion, and on the output of
// nec2c itself. Expected levels are worked out from the rule: the level at
// an angle is G_max - 10 log10 of the mean of 10^(G/10) over the rows of
// both sides there, at most the floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/names.h"
#include "support/run.h"

namespace {

run_result run_nec(const std::vector<std::string>& args, const std::string& cwd) {
    return run_program(TALVORIN_NEC_EXE, args, "", cwd);
}

// Marks a phase not given: the row's phases are those of a field along x
// (or y) that is the same on both sides of each plane, so that every cut's
// phase is 0. E(theta) is then 180 degrees at phi 180 and 270, E(phi) at
// phi 90 and 180: theta-hat and phi-hat turn around on the far side, and
// phi-hat at phi 90 is -x.
constexpr double same_field = 1e9;

// One row as nec2c writes it; e_theta and e_phi are the field magnitudes,
// theta_phase and phi_phase their phases in degrees.
std::string row(double theta, double phi, double total, double e_theta = 1.0, double e_phi = 0.0,
                double theta_phase = same_field, double phi_phase = same_field) {
    if (theta_phase == same_field) theta_phase = (phi == 180 || phi == 270) ? 180 : 0;
    if (phi_phase == same_field) phi_phase = (phi == 90 || phi == 180) ? 180 : 0;
    char line[200];
    std::snprintf(line, sizeof line, "%8.2f  %8.2f  %8.2f %8.2f %8.2f %11.4f %9.2f %-6s %11.4E %9.2f %11.4E %9.2f\n",
                  theta, phi, total, -999.99, total, 0.0, 0.0, "LINEAR", e_theta, theta_phase, e_phi, phi_phase);
    return line;
}

// A row of the gains only, without the polarization and the fields.
std::string gains_row(double theta, double phi, double total) {
    char line[100];
    std::snprintf(line, sizeof line, "%8.2f  %8.2f  %8.2f %8.2f %8.2f\n", theta, phi, total, -999.99, total);
    return line;
}

// The frequency block of nec2c, and of classic NEC-2.
std::string nec2c_frequency(const char* mhz) {
    return std::string(
               "                               --------- FREQUENCY --------\n"
               "                                FREQUENCY : ") +
           mhz + " MHz\n                                WAVELENGTH: 1.0000E+00 Mtr\n\n";
}
std::string classic_frequency(const char* mhz) {
    return std::string("                                    FREQUENCY=  ") + mhz +
           " MHZ\n"
           "                                    WAVELENGTH=  1.4990E+00 METERS\n\n";
}

// The table title and column heads of nec2c, then the rows.
std::string table(const std::string& rows) {
    return "                             ---------- RADIATION PATTERNS -----------\n\n"
           " ---- ANGLES -----     ----- POWER GAINS -----       ---- POLARIZATION ----   "
           "---- E(THETA) ----    ----- E(PHI) ------\n"
           "  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT  SENSE   "
           "MAGNITUDE    PHASE    MAGNITUDE     PHASE\n"
           " DEGREES   DEGREES        DB       DB       DB       RATIO   DEGREES            "
           "VOLTS/M   DEGREES     VOLTS/M   DEGREES\n" +
           rows + "\n\n";
}

const std::string nec_start =
    "                     __________________________________________\n"
    "                    |                                          |\n"
    "                    | NUMERICAL ELECTROMAGNETICS CODE (nec2c)  |\n"
    "                    |__________________________________________|\n\n";

const std::string nec_end = "  TOTAL RUN TIME: 0 msec\n";

// Both sides of each plane: at 45 degrees two rows of different power in
// each plane, at 90 a row without power beside one with.
const std::string both_sides =
    nec_start + nec2c_frequency("1.0000E+02") +
    table(row(0, 0, 10) + row(2.5, 0, 9.9) + row(45, 0, 7) + row(90, 0, 0) + row(180, 0, -999.99) + row(45, 180, 1) +
          row(90, 180, -999.99) + row(0, 90, 10) + row(2.5, 90, 9.8) + row(45, 90, 4) + row(90, 90, 4) +
          row(180, 90, 0) + row(45, 270, 4) + row(90, 270, -2)) +
    nec_end;

struct conversion_case {
    const char* name;                  // also what a failure prints
    std::string nec;                   // the NEC output file, feed.out
    std::vector<std::string> options;  // before the three names
    std::string e_file, h_file, out, err;
};

void PrintTo(const conversion_case& c, std::ostream* os) { *os << c.name; }

std::string summary(const char* mhz, const char* axis, int e_phi, int e_count, int h_count) {
    const int h_phi = 90 - e_phi;
    return std::string("feed.out: ") + mhz + " MHz, axis " + axis + ", E-plane at phi " + std::to_string(e_phi) +
           " and " + std::to_string(e_phi + 180) + " (" + std::to_string(e_count) + " angles), H-plane at phi " +
           std::to_string(h_phi) + " and " + std::to_string(h_phi + 180) + " (" + std::to_string(h_count) +
           " angles)\n";
}

// The two text lines that head a pattern file with phases.
std::string title(const char* plane, int phi, const char* mhz, const char* axis) {
    return std::string(plane) + " at phi " + std::to_string(phi) + " and " + std::to_string(phi + 180) + ", " + mhz +
           " MHz, axis " + axis + ", phase ref. NEC model origin\nfrom feed.out\n";
}

// The data lines of levels ("0 0.00\n45 5.04\n") with the phase 0.00 after
// each: the phase of the cases whose rows have the same field on both sides.
std::string zero_phase(const std::string& levels) {
    std::string out;
    std::size_t start = 0;
    while (start < levels.size()) {
        const std::size_t end = levels.find('\n', start);
        out += levels.substr(start, end - start) + " 0.00\n";
        start = end + 1;
    }
    return out;
}

// The environment block nec2c writes for a model over a perfect ground.
const std::string ground_environment =
    "                            -------- ANTENNA ENVIRONMENT --------\n"
    "                            PERFECT GROUND\n\n";

// Data lines of the floor from first to last in steps of step.
std::string floor_lines(int first, int step, int last, const char* floor) {
    std::string lines;
    for (int angle = first; angle <= last; angle += step) lines += std::to_string(angle) + " " + floor + "\n";
    return lines;
}

// Rows from first to last every step degrees at phi, the gain falling by
// 0.05 dB a degree from 10 dBi.
std::string sloped_rows(double first, double step, double last, double phi) {
    std::string rows;
    for (double theta = first; theta <= last; theta += step) rows += row(theta, phi, 10 - theta / 20);
    return rows;
}

// The levels of sloped_rows at the whole degrees 0 to 180.
std::string sloped_levels() {
    std::string lines;
    char line[40];
    for (int angle = 0; angle <= 180; ++angle) {
        std::snprintf(line, sizeof line, "%d %.2f\n", angle, angle / 20.0);
        lines += line;
    }
    return lines;
}

const std::vector<conversion_case>& conversion_cases() {
    static const std::vector<conversion_case> cases = {
        // 45: mean of 10^0.7 and 10^0.1 is 3.1354, 10 - 4.96295 dB = 5.04;
        // 90: mean of 1 and nothing is 0.5, 10 + 3.0103 = 13.01; the
        // H-plane at 90: mean of 10^0.4 and 10^-0.2 is 1.5714: 8.04.
        {"both_sides_averaged",
         both_sides,
         {},
         title("E-plane", 0, "100", "+z") + zero_phase("0 0.00\n2.5 0.10\n45 5.04\n90 13.01\n180 60.00\n"),
         title("H-plane", 90, "100", "+z") + zero_phase("0 0.00\n2.5 0.20\n45 6.00\n90 8.04\n180 10.00\n"),
         summary("100", "+z", 0, 5, 5),
         ""},
        {"e_plane_option_takes_the_other_plane",
         both_sides,
         {"--e-plane", "90"},
         title("E-plane", 90, "100", "+z") + zero_phase("0 0.00\n2.5 0.20\n45 6.00\n90 8.04\n180 10.00\n"),
         title("H-plane", 0, "100", "+z") + zero_phase("0 0.00\n2.5 0.10\n45 5.04\n90 13.01\n180 60.00\n"),
         summary("100", "+z", 90, 5, 5),
         ""},
        {"floor_option_limits_levels",
         both_sides,
         {"--floor=12.5"},
         title("E-plane", 0, "100", "+z") + zero_phase("0 0.00\n2.5 0.10\n45 5.04\n90 12.50\n180 12.50\n"),
         title("H-plane", 90, "100", "+z") + zero_phase("0 0.00\n2.5 0.20\n45 6.00\n90 8.04\n180 10.00\n"),
         summary("100", "+z", 0, 5, 5),
         ""},
        // theta -90 at phi 0 is theta 90 at phi 180: averaged with theta 90;
        // -180 and 180 are the same direction. 90: mean of 1 and 10^0.2.
        {"theta_from_minus_180",
         nec_start + nec2c_frequency("1.0000E+02") +
             table(row(-180, 0, -3) + row(-90, 0, 0) + row(0, 0, 6) + row(90, 0, 2) + row(180, 0, -3) +
                   row(-180, 90, -3) + row(-90, 90, 1) + row(0, 90, 6) + row(90, 90, 1) + row(180, 90, -3)) +
             nec_end,
         {},
         title("E-plane", 0, "100", "+z") + zero_phase("0 0.00\n90 4.89\n180 9.00\n"),
         title("H-plane", 90, "100", "+z") + zero_phase("0 0.00\n90 5.00\n180 9.00\n"),
         summary("100", "+z", 0, 3, 3),
         ""},
        // theta 270 at phi 0 is theta 90 at phi 180. The maximum, 0.02 dBi,
        // comes back from 10 log10(10^0.002) a hair above itself: 0, not -0.
        {"theta_to_360_and_no_negative_zero",
         nec_start + nec2c_frequency("1.0000E+02") +
             table(row(0, 0, 0.02) + row(90, 0, 0.02) + row(180, 0, -9.98) + row(270, 0, 0.02) + row(0, 90, 0.02) +
                   row(90, 90, 0.02) + row(180, 90, -9.98) + row(270, 90, 0.02)) +
             nec_end,
         {},
         title("E-plane", 0, "100", "+z") + zero_phase("0 0.00\n90 0.00\n180 10.00\n"),
         title("H-plane", 90, "100", "+z") + zero_phase("0 0.00\n90 0.00\n180 10.00\n"),
         summary("100", "+z", 0, 3, 3),
         ""},
        // The beam at theta 180: angles off the axis are 180 - theta.
        {"minus_z_axis",
         nec_start + nec2c_frequency("1.0000E+02") +
             table(row(0, 0, -10) + row(90, 0, -1) + row(135, 0, 2) + row(180, 0, 5) + row(0, 90, -10) +
                   row(90, 90, -2) + row(135, 90, 3) + row(180, 90, 5)) +
             nec_end,
         {},
         title("E-plane", 0, "100", "-z") + zero_phase("0 0.00\n45 3.00\n90 6.00\n180 15.00\n"),
         title("H-plane", 90, "100", "-z") + zero_phase("0 0.00\n45 2.00\n90 7.00\n180 15.00\n"),
         summary("100", "-z", 0, 4, 4),
         ""},
        // The field at theta 0, phi 0 along phi: a dipole along y.
        {"y_polarization",
         nec_start + nec2c_frequency("1.0000E+02") +
             table(row(0, 0, 5, 0.001, 1.0) + row(90, 0, 2, 0.001, 1.0) + row(180, 0, -1, 0.001, 1.0) +
                   row(0, 90, 5, 1.0, 0.001) + row(90, 90, -5, 1.0, 0.001) + row(180, 90, -1, 1.0, 0.001)) +
             nec_end,
         {},
         title("E-plane", 90, "100", "+z") + zero_phase("0 0.00\n90 10.00\n180 6.00\n"),
         title("H-plane", 0, "100", "+z") + zero_phase("0 0.00\n90 3.00\n180 6.00\n"),
         summary("100", "+z", 90, 3, 3),
         ""},
        // Two frequencies, the second in the classic form; 200.1 is within
        // 0.1 % of 200.
        {"several_frequencies_one_chosen",
         nec_start + nec2c_frequency("1.0000E+02") +
             table(row(0, 0, 1) + row(180, 0, 0) + row(0, 90, 1) + row(180, 90, 0)) + classic_frequency("2.0000E+02") +
             table(row(0, 0, 3) + row(180, 0, -5) + row(0, 90, 3) + row(180, 90, -4)) + nec_end,
         {"--frequency", "200.1"},
         title("E-plane", 0, "200", "+z") + zero_phase("0 0.00\n180 8.00\n"),
         title("H-plane", 90, "200", "+z") + zero_phase("0 0.00\n180 7.00\n"),
         summary("200", "+z", 0, 2, 2),
         ""},
        // Only theta 0 to 90, and the same field in theta and phi on the axis.
        // The E-plane from 5 degrees, and the same field in theta and phi on
        // the axis.
        {"warnings_for_a_cut_after_the_axis_and_slant_polarization",
         nec_start + nec2c_frequency("1.0000E+02") +
             table(row(5, 0, 8, 0.5, 0.5) + row(90, 0, -2, 0.5, 0.5) + row(180, 0, -2, 0.5, 0.5) +
                   row(0, 90, 8, 0.5, 0.5) + row(45, 90, 5, 0.5, 0.5) + row(180, 90, -2, 0.5, 0.5)) +
             nec_end,
         {},
         title("E-plane", 0, "100", "+z") + zero_phase("5 0.00\n90 10.00\n180 10.00\n"),
         title("H-plane", 90, "100", "+z") + zero_phase("0 0.00\n45 3.00\n180 10.00\n"),
         summary("100", "+z", 0, 3, 3),
         "Warning: feed.out: the E-plane cut starts at 5 degrees off the axis, not 0; talvorin extrapolates the "
         "pattern from 0 to there. \n"
         "Warning: feed.out: on the axis the feed is linearly polarized with its E-plane at 45 degrees from phi 0 "
         "towards phi 90, in neither plane: the feed is slant polarized, and the E-plane file is only the cut at phi "
         "0. \n"},
        // Over a ground plane the cuts end at 90: the floor from there to
        // 180 at each cut's last step, 3 and 45 degrees, 180 itself last.
        {"ground_plane_floor_behind",
         nec_start + nec2c_frequency("1.0000E+02") + ground_environment +
             table(row(0, 0, 10) + row(87, 0, 5) + row(90, 0, -999.99) + row(0, 90, 10) + row(45, 90, 7) +
                   row(90, 90, 4)) +
             nec_end,
         {"--floor", "40"},
         title("E-plane", 0, "100", "+z") +
             zero_phase("0 0.00\n87 5.00\n90 40.00\n" + floor_lines(93, 3, 177, "40.00") + "180 40.00\n"),
         title("H-plane", 90, "100", "+z") + zero_phase("0 0.00\n45 3.00\n90 6.00\n135 40.00\n180 40.00\n"),
         "feed.out: 100 MHz, axis +z, E-plane at phi 0 and 180 (33 angles, the floor from 93 to 180 below the "
         "ground plane), H-plane at phi 90 and 270 (5 angles, the floor from 135 to 180 below the ground plane)\n",
         ""},
        // Every half degree: 361 angles, of which the 181 whole degrees stay.
        {"half_degrees_keep_the_whole_degrees",
         nec_start + nec2c_frequency("1.0000E+02") + table(sloped_rows(0, 0.5, 180, 0) + sloped_rows(0, 0.5, 180, 90)) +
             nec_end,
         {},
         title("E-plane", 0, "100", "+z") + zero_phase(sloped_levels()),
         title("H-plane", 90, "100", "+z") + zero_phase(sloped_levels()),
         "feed.out: 100 MHz, axis +z, E-plane at phi 0 and 180 (181 angles, the whole degrees of more than 181), "
         "H-plane at phi 90 and 270 (181 angles, the whole degrees of more than 181)\n",
         ""},
        // Rows of other phi are no part of either plane; a line that is not
        // a row ends the table, and the numbers after it are not rows.
        {"other_phi_and_lines_after_the_table",
         nec_start + nec2c_frequency("1.0000E+02") +
             table(row(0, 0, 4) + row(0, 45, 3) + row(180, 0, 1) + row(180, 45, 3) + row(0, 90, 4) + row(180, 90, 2)) +
             row(90, 0, 100) + nec_end,
         {},
         title("E-plane", 0, "100", "+z") + zero_phase("0 0.00\n180 3.00\n"),
         title("H-plane", 90, "100", "+z") + zero_phase("0 0.00\n180 2.00\n"),
         summary("100", "+z", 0, 2, 2),
         ""},
    };
    return cases;
}

class conversion : public testing::TestWithParam<conversion_case> {};

TEST_P(conversion, writes_both_planes) {
    const conversion_case& c = GetParam();
    temp_dir dir;
    dir.write("feed.out", c.nec);
    std::vector<std::string> args = c.options;
    for (const char* name : {"feed.out", "feed_E.txt", "feed_H.txt"}) args.push_back(name);
    const run_result r = run_nec(args, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(read_output(dir.file("feed_E.txt")), c.e_file)
        << first_difference(read_output(dir.file("feed_E.txt")), c.e_file);
    EXPECT_EQ(read_output(dir.file("feed_H.txt")), c.h_file)
        << first_difference(read_output(dir.file("feed_H.txt")), c.h_file);
}

INSTANTIATE_TEST_SUITE_P(talvorin_nec, conversion, testing::ValuesIn(conversion_cases()), case_name<conversion_case>);

// A feed with one small table, for the errors that are not about the table.
const std::string small_feed = nec_start + nec2c_frequency("1.4400E+02") +
                               table(row(0, 0, 5) + row(180, 0, -5) + row(0, 90, 5) + row(180, 90, -5)) + nec_end;

struct refusal_case {
    const char* name;
    std::string nec;  // written to feed.out unless empty
    std::vector<std::string> args;
    int status;
    std::string err;
};

void PrintTo(const refusal_case& c, std::ostream* os) { *os << c.name; }

const std::string try_help = " Try 'talvorin-nec --help'.\n";

const std::vector<refusal_case>& refusal_cases() {
    static const std::vector<refusal_case> cases = {
        {"no_table",
         nec_start + nec2c_frequency("1.4400E+02") + nec_end,
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: no radiation pattern table (RADIATION PATTERNS and its rows)\n"},
        {"title_without_rows",
         nec_start + table("") + nec_end,
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: no radiation pattern table (RADIATION PATTERNS and its rows)\n"},
        {"missing_file",
         "",
         {"missing.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: missing.out: cannot open: No such file or directory\n"},
        {"folder", "", {".", "e.txt", "h.txt"}, 1, "talvorin-nec: .: is a folder, not a NEC output file\n"},
        {"frequency_not_in_file",
         nec_start + nec2c_frequency("1.0000E+02") + table(row(0, 0, 1) + row(180, 0, 0) + row(0, 90, 1)) +
             classic_frequency("2.0000E+02") + table(row(0, 0, 1) + row(180, 0, 0) + row(0, 90, 1)) + nec_end,
         {"--frequency", "199.7", "feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: no radiation pattern table at 199.7 MHz; its tables are at 100 and 200 MHz\n"},
        {"several_frequencies",
         nec_start + nec2c_frequency("1.0000E+02") + table(row(0, 0, 1) + row(180, 0, 0)) +
             nec2c_frequency("2.0000E+02") + table(row(0, 0, 1) + row(180, 0, 0)) + nec2c_frequency("4.3200E+02") +
             table(row(0, 0, 1) + row(180, 0, 0)) + nec_end,
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: 3 radiation pattern tables, at 100, 200 and 432 MHz; choose one with "
         "--frequency\n"},
        {"no_frequency_line",
         nec_start + table(row(0, 0, 1) + row(180, 0, 0) + row(0, 90, 1) + row(180, 90, 0)),
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: no FREQUENCY line before the radiation pattern table at line 6\n"},
        {"beam_not_along_z",
         nec_start + nec2c_frequency("1.4400E+02") +
             table(row(0, 0, -5) + row(90, 0, 5) + row(180, 0, -5) + row(0, 90, -5) + row(180, 90, -5)) + nec_end,
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: the beam points at theta 90, phi 0, not along z; model the feed looking "
         "along +z or -z\n"},
        {"beam_not_along_z_from_minus_theta",
         nec_start + nec2c_frequency("1.4400E+02") +
             table(row(-60, 0, 5) + row(0, 0, -5) + row(180, 0, -5) + row(0, 90, -5) + row(180, 90, -5)) + nec_end,
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: the beam points at theta -60, phi 0, not along z; model the feed looking "
         "along +z or -z\n"},
        {"no_h_plane",
         nec_start + nec2c_frequency("1.4400E+02") +
             table(row(0, 0, 5) + row(180, 0, -5) + row(0, 90, 5) + row(0, 270, 5)) + nec_end,
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: the table has fewer than two angles off the axis at phi 90 and 270\n"},
        // In free space the rest of the pattern is not known: the card to
        // ask for it, at the table's own step where that divides 180.
        {"free_space_cut_to_90",
         nec_start + nec2c_frequency("1.4400E+02") +
             table(row(0, 0, 5) + row(45, 0, 3) + row(90, 0, -5) + row(0, 90, 5) + row(90, 90, -5)) + nec_end,
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: the E-plane cut ends at 90 degrees off the axis, and the model is in free space: "
         "talvorin needs the cut to 180 degrees; ask for theta 0 to 180, as with the card RP 0 5 2 1000 0 0 45 90\n"},
        {"free_space_cut_at_an_odd_step",
         nec_start + nec2c_frequency("1.4400E+02") +
             table(row(0, 0, 5) + row(180, 0, -5) + row(0, 90, 5) + row(7, 90, 3) + row(14, 90, -5)) + nec_end,
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: the H-plane cut ends at 14 degrees off the axis, and the model is in free space: "
         "talvorin needs the cut to 180 degrees; ask for theta 0 to 180, as with the card RP 0 181 2 1000 0 0 1 "
         "90\n"},
        // More than 181 angles, and no 0 among the whole degrees.
        {"too_many_angles_without_the_axis",
         nec_start + nec2c_frequency("1.4400E+02") +
             table(sloped_rows(0.5, 0.5, 180, 0) + row(0, 90, 10) + row(180, 90, 0)) + nec_end,
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: the E-plane cut has more angles than the 181 that talvorin reads, and its whole "
         "degrees do not run from 0 to 180; ask for steps of 1 degree or more, as with the card RP 0 181 2 1000 0 0 "
         "1 90\n"},
        {"no_power",
         nec_start + nec2c_frequency("1.4400E+02") +
             table(row(0, 0, -999.99) + row(180, 0, -999.99) + row(0, 90, -999.99) + row(180, 90, -999.99)) + nec_end,
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: the table holds no power (every total gain is -999 dB or lower)\n"},
        {"e_file_is_the_input",
         small_feed,
         {"feed.out", "./feed.out", "h.txt"},
         1,
         "talvorin-nec: ./feed.out: is the NEC output file itself; name another output file\n"},
        {"h_file_is_the_input",
         small_feed,
         {"feed.out", "e.txt", "feed.out"},
         1,
         "talvorin-nec: feed.out: is the NEC output file itself; name another output file\n"},
        {"one_name_for_both",
         small_feed,
         {"feed.out", "p.txt", "./p.txt"},
         1,
         "talvorin-nec: ./p.txt: is named for both the E-plane and the H-plane file\n"},
        {"unwritable_h_file",
         small_feed,
         {"feed.out", "e.txt", "nofolder/h.txt"},
         1,
         "talvorin-nec: nofolder/h.txt: cannot write: No such file or directory\n"},
        // The old e.txt, named here as the H-plane file, stays as it was.
        {"unwritable_e_file",
         small_feed,
         {"feed.out", "nofolder/e.txt", "e.txt"},
         1,
         "talvorin-nec: nofolder/e.txt: cannot write: No such file or directory\n"},
        // The H-plane file fails as it is written, after the E-plane file is
        // complete in its temporary file: that is removed, e.txt stays.
        {"h_file_fills_up",
         small_feed,
         {"feed.out", "e.txt", "/dev/full"},
         1,
         "talvorin-nec: /dev/full: cannot write: No space left on device\n"},
        // Not a text file: a NUL byte anywhere, or a line of more than
        // 64 KiB; the run ends there, at the line it names.
        {"nul_byte",
         small_feed.substr(0, 100) + std::string(1, '\0') + small_feed.substr(100),
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: not a text file (a NUL byte in line 2)\n"},
        {"line_longer_than_64_kib",
         nec_start + std::string(65537, 'x') + "\n" + small_feed,
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: line 6 is longer than 65536 bytes: not a NEC output file\n"},
        {"long_line_of_nul_bytes",
         nec_start + std::string(70000, '\0'),
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: not a text file (a NUL byte in line 6)\n"},
        {"last_line_longer_than_64_kib",
         small_feed + std::string(70000, ' '),
         {"feed.out", "e.txt", "h.txt"},
         1,
         "talvorin-nec: feed.out: line 22 is longer than 65536 bytes: not a NEC output file\n"},
        {"unknown_option",
         small_feed,
         {"--flor", "20", "feed.out", "e.txt", "h.txt"},
         2,
         "talvorin-nec: unknown option '--flor'." + try_help},
        {"missing_value",
         small_feed,
         {"feed.out", "e.txt", "h.txt", "--frequency"},
         2,
         "talvorin-nec: option '--frequency' needs a value." + try_help},
        {"non_numeric_floor",
         small_feed,
         {"--floor", "abc", "feed.out", "e.txt", "h.txt"},
         2,
         "talvorin-nec: option '--floor' needs a number, not 'abc'." + try_help},
        {"comma_in_frequency",
         small_feed,
         {"--frequency=144,1", "feed.out", "e.txt", "h.txt"},
         2,
         "talvorin-nec: option '--frequency' needs a number, not '144,1'." + try_help},
        {"floor_not_above_0",
         small_feed,
         {"--floor", "0", "feed.out", "e.txt", "h.txt"},
         2,
         "talvorin-nec: option '--floor' needs a level above 0 and at most 340 dB, not '0'." + try_help},
        {"frequency_not_above_0",
         small_feed,
         {"--frequency", "-144", "feed.out", "e.txt", "h.txt"},
         2,
         "talvorin-nec: option '--frequency' needs a frequency above 0 MHz, not '-144'." + try_help},
        {"e_plane_45",
         small_feed,
         {"--e-plane", "45", "feed.out", "e.txt", "h.txt"},
         2,
         "talvorin-nec: option '--e-plane' needs 0 or 90, not '45'." + try_help},
        {"two_names",
         small_feed,
         {"feed.out", "e.txt"},
         2,
         "talvorin-nec: needs 3 file names (NEC output, E-plane file, H-plane file), not 2." + try_help},
        {"four_names",
         small_feed,
         {"feed.out", "e.txt", "h.txt", "x.txt"},
         2,
         "talvorin-nec: needs 3 file names (NEC output, E-plane file, H-plane file), not 4." + try_help},
        {"no_names",
         "",
         {},
         2,
         "talvorin-nec: needs 3 file names (NEC output, E-plane file, H-plane file), not 0." + try_help},
    };
    return cases;
}

// The names in dir, sorted, with their contents.
std::string folder_listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const auto& name : names) listing += name + ": " + read_file(dir + "/" + name) + "\n";
    return listing;
}

class refusal : public testing::TestWithParam<refusal_case> {};

// Nothing is written or changed: an old E-plane file stays as it was.
TEST_P(refusal, says_what_is_wrong_and_writes_nothing) {
    const refusal_case& c = GetParam();
    if (std::find(c.args.begin(), c.args.end(), "/dev/full") != c.args.end())
        SKIP_ON_WINDOWS("/dev/full is a POSIX device");
    temp_dir dir;
    if (!c.nec.empty()) dir.write("feed.out", c.nec);
    dir.write("e.txt", "old E-plane file\n0 0\n180 10\n");
    const std::string before = folder_listing(dir.path());
    const run_result r = run_nec(c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(folder_listing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(talvorin_nec, refusal, testing::ValuesIn(refusal_cases()), case_name<refusal_case>);

// A line of exactly 64 KiB is still a line.
TEST(talvorin_nec, line_of_64_kib_is_read) {
    temp_dir dir;
    dir.write("feed.out", nec_start + std::string(65536, 'x') + "\n" + small_feed);
    const run_result r = run_nec({"feed.out", "e.txt", "h.txt"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
}

// Devices that never end: each is refused at once, with nothing written.
TEST(talvorin_nec, endless_devices_are_refused_promptly) {
    SKIP_ON_WINDOWS("POSIX devices");
    temp_dir dir;
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        const run_result r = run_nec({device, "e.txt", "h.txt"}, dir.path());
        EXPECT_EQ(r.status, 1) << device;
        EXPECT_EQ(r.err.rfind(std::string("talvorin-nec: ") + device + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(": not a text file (a NUL byte in line "), std::string::npos) << r.err;
        EXPECT_FALSE(file_exists(dir.file("e.txt")));
    }
}

// More tables than a message lists: the first hundred frequencies, then
// how many more.
TEST(talvorin_nec, many_tables_are_listed_in_part) {
    temp_dir dir;
    std::string nec = nec_start;
    for (int i = 1; i <= 103; ++i)
        nec += nec2c_frequency((std::to_string(i) + ".0").c_str()) + table(row(0, 0, 1) + row(180, 0, 0));
    dir.write("feed.out", nec);
    const run_result r = run_nec({"feed.out", "e.txt", "h.txt"}, dir.path());
    EXPECT_EQ(r.status, 1);
    std::string list;
    for (int i = 1; i <= 100; ++i) list += (i > 1 ? ", " : "") + std::to_string(i);
    EXPECT_EQ(r.err, "talvorin-nec: feed.out: 103 radiation pattern tables, at " + list +
                         " MHz and 3 more; choose one with --frequency\n");
}

TEST(talvorin_nec, help_and_version) {
    const run_result help = run_nec({"--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: talvorin-nec [options] NEC-output E-plane-file H-plane-file\n", 0), 0u)
        << help.out;
    EXPECT_NE(help.out.find("talvorin-nec(1)"), std::string::npos);
    const run_result version = run_nec({"--version"}, "");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "talvorin-nec 1.0\n");
    EXPECT_EQ(version.err, "");
}

// A long NEC file name keeps the line that names it within the 80
// characters that TALVORIN reads as one line: the name's end stays.
TEST(talvorin_nec, long_file_name_keeps_the_title_on_one_line) {
    temp_dir dir;
    const std::string name = std::string(90, 'a') + "_feed.out";
    dir.write(name, small_feed);
    const run_result r = run_nec({name, "e.txt", "h.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string from = "from ..." + name.substr(name.size() - (80 - 8)) + "\n";
    EXPECT_EQ(from.size(), 81u);
    EXPECT_EQ(read_output(dir.file("e.txt")),
              "E-plane at phi 0 and 180, 144 MHz, axis +z, phase ref. NEC model origin\n" + from +
                  "0 0.00 0.00\n180 10.00 0.00\n");
}

// The phases of a cut, by the rules: on the far side (phi + 180) the
// field's sign is turned, as theta-hat and phi-hat point the other way
// there; the two sides' fields are added where they agree within 1 dB, the
// stronger side gives the phase where they do not; the phase is unwrapped
// along the cut.
struct phase_case {
    const char* name;
    std::string rows;  // of the phi 0 and 180 plane; the H-plane is added
    std::string e_lines, err;
};

void PrintTo(const phase_case& c, std::ostream* os) { *os << c.name; }

class phase : public testing::TestWithParam<phase_case> {};

TEST_P(phase, follows_the_field_along_the_cut) {
    const phase_case& c = GetParam();
    temp_dir dir;
    dir.write("feed.out",
              nec_start + nec2c_frequency("1.0000E+02") + table(c.rows + row(0, 90, 10) + row(180, 90, 10)) + nec_end);
    const run_result r = run_nec({"feed.out", "feed_E.txt", "feed_H.txt"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(read_output(dir.file("feed_E.txt")), title("E-plane", 0, "100", "+z") + c.e_lines);
}

INSTANTIATE_TEST_SUITE_P(
    talvorin_nec, phase,
    testing::Values(
        // 45: 0 and -(240) = 60 add to 30. 135: -170 after 170 is 190;
        // 180: -100 after 190 is 260.
        phase_case{"far_side_turned_sum_and_unwrapped",
                   row(0, 0, 10, 1, 0, 0) + row(0, 180, 10, 1, 0, 180) + row(45, 0, 10, 1, 0, 0) +
                       row(45, 180, 10, 1, 0, 240) + row(90, 0, 10, 1, 0, 170) + row(90, 180, 10, 1, 0, 350) +
                       row(135, 0, 10, 1, 0, -170) + row(180, 0, 10, 1, 0, -100),
                   "0 0.00 0.00\n45 0.00 30.00\n90 0.00 170.00\n135 0.00 190.00\n180 0.00 260.00\n", ""},
        // 45: 10 dB apart: the level is the mean power (10 + 1)/2, 2.60 dB
        // below 10 dBi; the phase is the stronger side's, 10.
        phase_case{"sides_more_than_1_db_apart",
                   row(0, 0, 10, 1, 0, 0) + row(45, 0, 10, 1, 0, 10) + row(45, 180, 0, 0.31623, 0, 230) +
                       row(180, 0, 0, 0.5, 0, 20),
                   "0 0.00 0.00\n45 2.60 10.00\n180 10.00 20.00\n",
                   "Warning: feed.out: the two sides of the E-plane (phi 0 and 180) differ by more than 1 dB at 1 "
                   "angle, 45 degrees off the axis: the level there is the mean power of both sides, the phase "
                   "the stronger side's. \n"},
        // 90: 0.9 dB apart: still the sum, 1 at 0 and 0.9016 at 90 degrees.
        phase_case{"sides_within_1_db_add",
                   row(0, 0, 10, 1, 0, 0) + row(90, 0, 10, 1, 0, 0) + row(90, 180, 9.1, 0.90157, 0, 270) +
                       row(180, 0, 0, 1, 0, 0),
                   "0 0.00 0.00\n90 0.43 42.04\n180 10.00 0.00\n", ""},
        // A null has no phase: it takes its neighbour's.
        phase_case{
            "null_keeps_the_phase_before",
            row(0, 0, 10, 1, 0, 50) + row(90, 0, -999.99, 0, 0, 0) + row(180, 0, 0, 1, 0, 60),
            "0 0.00 50.00\n90 60.00 50.00\n180 10.00 60.00\n",
            "",
        }),
    case_name<phase_case>);

// A table of the gains alone has no phases: the files have no phase column
// and the run says so.
TEST(talvorin_nec, table_without_fields_gives_files_without_phases) {
    temp_dir dir;
    dir.write("feed.out",
              nec_start + nec2c_frequency("1.0000E+02") +
                  table(gains_row(0, 0, 10) + gains_row(180, 0, 0) + gains_row(0, 90, 10) + gains_row(180, 90, 5)) +
                  nec_end);
    const run_result r = run_nec({"feed.out", "feed_E.txt", "feed_H.txt"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "Warning: feed.out: the E-plane (phi 0 and 180) has rows without the magnitude and phase of "
              "E(theta) and E(phi); its file has no phase column. \n"
              "Warning: feed.out: the H-plane (phi 90 and 270) has rows without the magnitude and phase of "
              "E(theta) and E(phi); its file has no phase column. \n");
    EXPECT_EQ(read_output(dir.file("feed_E.txt")),
              "E-plane at phi 0 and 180, 100 MHz, axis +z\nfrom feed.out\n0 0.00\n180 10.00\n");
    EXPECT_EQ(read_output(dir.file("feed_H.txt")),
              "H-plane at phi 90 and 270, 100 MHz, axis +z\nfrom feed.out\n0 0.00\n180 5.00\n");
}

// A data line of a pattern file with phases.
struct pattern_line {
    double angle = 0.0, level = 0.0, phase = 0.0;
};

// The data lines of a pattern file: those that begin with a digit.
std::vector<pattern_line> pattern_lines(const std::string& text) {
    std::vector<pattern_line> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        pattern_line p;
        std::istringstream words(line);
        words >> p.angle >> p.level >> p.phase;
        lines.push_back(p);
    }
    return lines;
}

// a - b in degrees, reduced to -180..180.
double turn_difference(double a, double b) { return std::remainder(a - b, 360.0); }

// Runs nec2c on deck (a file in dir) to out; its exit status.
int run_nec2c(const temp_dir& dir, const std::string& deck, const std::string& out) {
    return shell("cd " + shell_quoted(dir.path()) + " && nec2c -i " + shell_quoted(deck) + " -o " + shell_quoted(out) +
                 " >nec2c.log 2>&1");
}

// A thin half-wave dipole along x at the origin, at 299.792458 MHz (a
// wavelength of 1 m), the pattern every degree of theta at phi 0 and 90.
// With a sinusoidal current the field in the plane of the wire, at angle
// theta off the z axis and so 90 - theta from the wire, is
// cos(pi/2 sin theta) / cos theta; across the wire it is the same
// everywhere.
TEST(talvorin_nec, half_wave_dipole_matches_the_sinusoidal_current_formula) {
    SKIP_ON_WINDOWS("nec2c runs on the host");
    if (!have_program("nec2c")) GTEST_SKIP() << "nec2c is not on PATH (Debian package nec2c)";
    temp_dir dir;
    dir.write("dipole.nec",
              "CM half-wave dipole along x, radius 1e-5 wavelengths\nCE\n"
              "GW 1 41 -0.25 0 0 0.25 0 0 0.00001\nGE 0\nEX 0 1 21 0 1 0\n"
              "FR 0 1 0 0 299.792458 0\nRP 0 181 2 1000 0 0 1 90\nEN\n");
    ASSERT_EQ(run_nec2c(dir, "dipole.nec", "dipole.out"), 0) << read_file(dir.file("nec2c.log"));
    const run_result r = run_nec({"dipole.out", "E.txt", "H.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "dipole.out: 299.79 MHz, axis +z, E-plane at phi 0 and 180 (181 angles), "
              "H-plane at phi 90 and 270 (181 angles)\n");

    const std::vector<pattern_line> e = pattern_lines(read_output(dir.file("E.txt")));
    ASSERT_EQ(e.size(), 181u);
    EXPECT_EQ(read_output(dir.file("E.txt")).substr(0, 91),
              "E-plane at phi 0 and 180, 299.79 MHz, axis +z, phase ref. NEC model origin\nfrom dipole.out\n");
    const double pi = 3.14159265358979323846;
    // The field of the dipole, its phase centre at the origin: one phase
    // in front of the null at 90 degrees (along the wire), and that phase
    // turned by 180 behind it, as E(theta) changes its sign there.
    const double front = e[0].phase;
    for (const pattern_line& p : e) {
        if (p.angle > 80.0 && p.angle < 100.0) continue;
        if (p.angle <= 80.0) {
            const double theta = p.angle * pi / 180.0;
            const double field = std::cos(pi / 2 * std::sin(theta)) / std::cos(theta);
            EXPECT_NEAR(p.level, -10.0 * std::log10(field * field), 0.2) << "at " << p.angle << " degrees";
        }
        // Within 0.5 degree: the current on a wire of finite thickness is
        // not quite in phase along it.
        EXPECT_NEAR(turn_difference(p.phase, front + (p.angle < 90.0 ? 0.0 : 180.0)), 0.0, 0.5)
            << "at " << p.angle << " degrees";
    }
    // Across the wire the same field everywhere, in phase with the E-plane
    // on the axis, and smooth through it.
    const std::vector<pattern_line> h = pattern_lines(read_output(dir.file("H.txt")));
    ASSERT_EQ(h.size(), 181u);
    for (const pattern_line& p : h) {
        EXPECT_EQ(p.level, 0.0) << "at " << p.angle << " degrees";
        EXPECT_NEAR(p.phase, front, 0.2) << "at " << p.angle << " degrees";
    }
}

// The feed of the bundled dipole with a reflector moved 0.1 wavelength
// along its axis, toward +z where it looks: its field is the same, a
// wavelength's 0.1 cos(theta) nearer to the far point, so its phase leads
// by 36 cos(theta) degrees in both planes.
TEST(talvorin_nec, feed_moved_along_its_axis_shifts_the_phase_by_the_path) {
    SKIP_ON_WINDOWS("nec2c runs on the host");
    if (!have_program("nec2c")) GTEST_SKIP() << "nec2c is not on PATH (Debian package nec2c)";
    temp_dir dir;
    const double shift = 0.1 * 299.792458 / 1296;  // metres
    char deck[600];
    std::snprintf(deck, sizeof deck,
                  "CM dipole with a reflector moved 0.1 wavelength along +z\nCE\n"
                  "GW 1 11 -0.05435 0 %.7f 0.05435 0 %.7f 0.001\n"
                  "GW 2 11 -0.0636 0 %.7f 0.0636 0 %.7f 0.001\n"
                  "GE 0\nEX 0 1 6 0 1 0\nFR 0 1 0 0 1296 0\nRP 0 37 2 1000 0 0 5 90\nEN\n",
                  shift, shift, shift - 0.0463, shift - 0.0463);
    dir.write("moved.nec", deck);
    ASSERT_EQ(run_nec2c(dir, "moved.nec", "moved.out"), 0) << read_file(dir.file("nec2c.log"));
    dir.write("feed.out", read_file(source_path("examples/nec/dipole_reflector.out")));
    ASSERT_EQ(run_nec({"moved.out", "moved_E.txt", "moved_H.txt"}, dir.path()).status, 0);
    ASSERT_EQ(run_nec({"feed.out", "feed_E.txt", "feed_H.txt"}, dir.path()).status, 0);
    const double pi = 3.14159265358979323846;
    for (const char* plane : {"_E.txt", "_H.txt"}) {
        const std::vector<pattern_line> moved = pattern_lines(read_output(dir.file(std::string("moved") + plane)));
        const std::vector<pattern_line> kept = pattern_lines(read_output(dir.file(std::string("feed") + plane)));
        ASSERT_EQ(moved.size(), 37u);
        ASSERT_EQ(kept.size(), 37u);
        for (std::size_t i = 0; i < moved.size(); ++i) {
            if (kept[i].level > 40.0) continue;  // the null along the wire
            const double wanted = 36.0 * std::cos(kept[i].angle * pi / 180.0);
            EXPECT_NEAR(turn_difference(moved[i].phase - kept[i].phase, wanted), 0.0, 0.1)
                << plane << " at " << kept[i].angle << " degrees";
        }
    }
}

struct bundled_deck {
    const char* name;
    const char* summary;
    const char* err;
};

void PrintTo(const bundled_deck& c, std::ostream* os) { *os << c.name; }

class bundled : public testing::TestWithParam<bundled_deck> {};

// nec2c on each bundled deck, then talvorin-nec, then talvorin: each step
// succeeds, and the output converts as the bundled output does.
TEST_P(bundled, deck_runs_through_nec2c_talvorin_nec_and_talvorin) {
    SKIP_ON_WINDOWS("nec2c runs on the host");
    if (!have_program("nec2c")) GTEST_SKIP() << "nec2c is not on PATH (Debian package nec2c)";
    const std::string name = GetParam().name;
    temp_dir fresh, kept;
    fresh.write(name + ".nec", read_file(source_path("examples/nec/" + name + ".nec")));
    ASSERT_EQ(run_nec2c(fresh, name + ".nec", name + ".out"), 0) << read_file(fresh.file("nec2c.log"));
    kept.write(name + ".out", read_file(source_path("examples/nec/" + name + ".out")));

    const std::vector<std::string> args = {name + ".out", name + "_E.txt", name + "_H.txt"};
    const run_result from_fresh = run_nec(args, fresh.path());
    const run_result from_kept = run_nec(args, kept.path());
    EXPECT_EQ(from_fresh.status, 0);
    EXPECT_EQ(from_fresh.out, GetParam().summary);
    EXPECT_EQ(from_fresh.err, GetParam().err);
    EXPECT_EQ(from_kept.out, from_fresh.out);
    for (const char* plane : {"_E.txt", "_H.txt"})
        EXPECT_EQ(read_output(kept.file(name + plane)), read_output(fresh.file(name + plane))) << plane;

    const run_result page =
        run_talvorin({name + "_E.txt", name + "_H.txt", name + ".eps"}, "10\n0.6\nNEC-2 feed\nn\n", fresh.path());
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(page.err, "3 files specified \n");
    EXPECT_EQ(read_output(fresh.file(name + ".eps")).rfind("%!PS-Adobe-", 0), 0u);
}

const char helix_warning[] =
    "Warning: helix_2400.out: the field departs from a circularly polarized feed's by -16.4 dB relative to the "
    "beam, at 70 degrees off the axis; the pattern files carry only the field of the feed's hand. \n";

INSTANTIATE_TEST_SUITE_P(
    talvorin_nec, bundled,
    testing::Values(bundled_deck{"dipole_reflector",
                                 "dipole_reflector.out: 1296 MHz, axis +z, E-plane at phi 0 and 180 (37 angles), "
                                 "H-plane at phi 90 and 270 (37 angles)\n",
                                 ""},
                    bundled_deck{"dipole_reflector_minus_z",
                                 "dipole_reflector_minus_z.out: 1296 MHz, axis -z, E-plane at phi 0 and 180 (37 "
                                 "angles), H-plane at phi 90 and 270 (37 angles)\n",
                                 ""},
                    bundled_deck{"crossed_dipoles",
                                 "crossed_dipoles.out: 1296 MHz, axis +z, circular, left-hand, E-plane A (37 angles), "
                                 "H-plane C (37 angles)\n",
                                 ""},
                    bundled_deck{"helix_2400",
                                 "helix_2400.out: 2400 MHz, axis +z, circular, right-hand, E-plane A (37 angles, the "
                                 "floor from 95 to 180 below the ground plane), H-plane C (37 angles, the floor from "
                                 "95 to 180 below the ground plane)\n",
                                 helix_warning}),
    case_name<bundled_deck>);

// The bundled dipole with a reflector with the pattern card replaced.
std::string dipole_reflector_deck(const std::string& card) {
    std::string deck = read_file(source_path("examples/nec/dipole_reflector.nec"));
    const std::string old_card = "RP 0 37 2 1000 0 0 5 90";
    deck.replace(deck.find(old_card), old_card.size(), card);
    return deck;
}

// No dead end between nec2c, talvorin-nec and talvorin: a table finer
// than 1 degree keeps its whole degrees, the same lines as the table at 1
// degree gives; a model over a ground plane gets the floor behind; each
// set of files goes through the real talvorin.
TEST(talvorin_nec, fine_and_ground_tables_become_files_that_talvorin_reads) {
    SKIP_ON_WINDOWS("nec2c runs on the host");
    if (!have_program("nec2c")) GTEST_SKIP() << "nec2c is not on PATH (Debian package nec2c)";
    temp_dir dir;
    dir.write("fine.nec", dipole_reflector_deck("RP 0 361 2 1000 0 0 0.5 90"));
    dir.write("whole.nec", dipole_reflector_deck("RP 0 181 2 1000 0 0 1 90"));
    // A dipole a quarter wavelength over a perfect ground: its beam is
    // straight up, and nec2c gives theta 0 to 90 only.
    dir.write("ground.nec",
              "CM dipole a quarter wavelength over a perfect ground\nCE\n"
              "GW 1 11 -0.05435 0 0.0578 0.05435 0 0.0578 0.001\nGE 1\nGN 1\nEX 0 1 6 0 1 0\n"
              "FR 0 1 0 0 1296 0\nRP 0 19 2 1000 0 0 5 90\nEN\n");
    for (const char* name : {"fine", "whole", "ground"}) {
        ASSERT_EQ(run_nec2c(dir, std::string(name) + ".nec", std::string(name) + ".out"), 0)
            << read_file(dir.file("nec2c.log"));
        const run_result r = run_nec(
            {std::string(name) + ".out", std::string(name) + "_E.txt", std::string(name) + "_H.txt"}, dir.path());
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.err, "") << name;
        const run_result page =
            run_talvorin({std::string(name) + "_E.txt", std::string(name) + "_H.txt", std::string(name) + ".eps"},
                         "10\n0.6\nNEC-2 feed\nn\n", dir.path());
        EXPECT_EQ(page.status, 0) << name << ": " << page.err;
        EXPECT_EQ(page.err, "3 files specified \n") << name;
    }
    auto data = [&dir](const std::string& file) {
        const std::string text = read_output(dir.file(file));
        return text.substr(text.find("\n0 "));
    };
    for (const char* plane : {"_E.txt", "_H.txt"}) {
        EXPECT_EQ(data(std::string("fine") + plane), data(std::string("whole") + plane)) << plane;
        const std::vector<pattern_line> ground = pattern_lines(read_output(dir.file(std::string("ground") + plane)));
        ASSERT_EQ(ground.size(), 37u) << plane;
        for (const pattern_line& p : ground) {
            EXPECT_EQ(p.angle, 5.0 * static_cast<double>(&p - ground.data()));
            if (p.angle > 90.0) {
                EXPECT_EQ(p.level, 60.0) << plane << " at " << p.angle;
            }
        }
    }
}

// The bundled feed turned by 90 degrees about z, its wires along y: the
// E-plane is then the plane of phi 90 and 270, and both files are those of
// the feed along x, levels and phases alike (the co-polar field is turned
// with the feed: E(theta) at phi 90, E(phi) at phi 0 along +y).
TEST(talvorin_nec, feed_turned_about_its_axis_gives_the_same_cuts) {
    SKIP_ON_WINDOWS("nec2c runs on the host");
    if (!have_program("nec2c")) GTEST_SKIP() << "nec2c is not on PATH (Debian package nec2c)";
    temp_dir dir;
    dir.write("turned.nec",
              "CM the bundled dipole with a reflector, its wires along y\nCE\n"
              "GW 1 11 0 -0.05435 0 0 0.05435 0 0.001\nGW 2 11 0 -0.0636 -0.0463 0 0.0636 -0.0463 0.001\n"
              "GE 0\nEX 0 1 6 0 1 0\nFR 0 1 0 0 1296 0\nRP 0 37 2 1000 0 0 5 90\nEN\n");
    ASSERT_EQ(run_nec2c(dir, "turned.nec", "turned.out"), 0) << read_file(dir.file("nec2c.log"));
    const run_result r = run_nec({"turned.out", "turned_E.txt", "turned_H.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "turned.out: 1296 MHz, axis +z, E-plane at phi 90 and 270 (37 angles), H-plane at phi 0 and 180 (37 "
              "angles)\n");
    for (const char* plane : {"_E.txt", "_H.txt"}) {
        const std::vector<pattern_line> turned = pattern_lines(read_output(dir.file(std::string("turned") + plane)));
        const std::vector<pattern_line> bundled =
            pattern_lines(read_file(source_path(std::string("examples/nec/dipole_reflector") + plane)));
        ASSERT_EQ(turned.size(), bundled.size());
        for (std::size_t i = 0; i < turned.size(); ++i) {
            EXPECT_EQ(turned[i].angle, bundled[i].angle);
            EXPECT_NEAR(turned[i].level, bundled[i].level, 0.011) << plane << " at " << turned[i].angle;
            if (bundled[i].level > 40.0) continue;  // a null: its phase is noise
            EXPECT_NEAR(turn_difference(turned[i].phase, bundled[i].phase), 0.0, 0.02)
                << plane << " at " << turned[i].angle;
        }
    }
}

// The same feed in free space with theta 0 to 90 only: the back of its
// pattern is not known, and the run asks for the card that covers it.
TEST(talvorin_nec, free_space_table_to_90_degrees_is_refused_with_the_card) {
    SKIP_ON_WINDOWS("nec2c runs on the host");
    if (!have_program("nec2c")) GTEST_SKIP() << "nec2c is not on PATH (Debian package nec2c)";
    temp_dir dir;
    dir.write("half.nec", dipole_reflector_deck("RP 0 19 2 1000 0 0 5 90"));
    ASSERT_EQ(run_nec2c(dir, "half.nec", "half.out"), 0) << read_file(dir.file("nec2c.log"));
    const run_result r = run_nec({"half.out", "half_E.txt", "half_H.txt"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "talvorin-nec: half.out: the E-plane cut ends at 90 degrees off the axis, and the model is in free "
              "space: talvorin needs the cut to 180 degrees; ask for theta 0 to 180, as with the card RP 0 37 2 "
              "1000 0 0 5 90\n");
    EXPECT_FALSE(file_exists(dir.file("half_E.txt")));
}

// The feed looking along -z is the +z feed mirrored in z = 0: the same
// levels at the same angles off the axis, and the same phases but for 180
// degrees in both planes, as theta-hat on the -z axis is -x.
TEST(talvorin_nec, mirrored_feed_gives_the_same_cuts) {
    temp_dir dir;
    for (const char* name : {"dipole_reflector", "dipole_reflector_minus_z"}) {
        dir.write(std::string(name) + ".out", read_file(source_path(std::string("examples/nec/") + name + ".out")));
        ASSERT_EQ(run_nec({std::string(name) + ".out", std::string(name) + "_E.txt", std::string(name) + "_H.txt"},
                          dir.path())
                      .status,
                  0);
    }
    for (const char* plane : {"_E.txt", "_H.txt"}) {
        const std::vector<pattern_line> plus =
            pattern_lines(read_output(dir.file(std::string("dipole_reflector") + plane)));
        const std::vector<pattern_line> minus =
            pattern_lines(read_output(dir.file(std::string("dipole_reflector_minus_z") + plane)));
        ASSERT_EQ(plus.size(), minus.size());
        for (std::size_t i = 0; i < plus.size(); ++i) {
            EXPECT_EQ(plus[i].angle, minus[i].angle);
            EXPECT_EQ(plus[i].level, minus[i].level) << plane << " at " << plus[i].angle;
            if (plus[i].level > 40.0) continue;  // a null: its phase is noise
            EXPECT_NEAR(std::fabs(turn_difference(minus[i].phase, plus[i].phase)), 180.0, 0.02)
                << plane << " at " << plus[i].angle;
        }
    }
    // The bundled pattern files are those of the bundled output.
    EXPECT_EQ(read_output(dir.file("dipole_reflector_E.txt")),
              read_file(source_path("examples/nec/dipole_reflector_E.txt")));
    EXPECT_EQ(read_output(dir.file("dipole_reflector_H.txt")),
              read_file(source_path("examples/nec/dipole_reflector_H.txt")));
}

// The bundled pattern files hold what the rules make of the rows of the
// bundled nec2c output, read here on their own: the deck asks for phi 0
// and 90 only, so the E-plane's phase is that of E(theta) at phi 0 and the
// H-plane's that of -E(phi) at phi 90 (phi-hat there is -x), each within
// 180 degrees of the one before.
TEST(talvorin_nec, bundled_patterns_follow_the_rules_from_the_nec_rows) {
    std::istringstream nec(read_file(source_path("examples/nec/dipole_reflector.out")));
    std::string line;
    struct nec_row {
        double theta, phi, gain, theta_phase, phi_phase;
    };
    std::vector<nec_row> rows;
    bool in_table = false;
    while (std::getline(nec, line)) {
        if (line.find("RADIATION PATTERNS") != std::string::npos) in_table = true;
        if (!in_table) continue;
        nec_row r{};
        char sense[16];
        double vertical, horizontal, axial, tilt, theta_magnitude, phi_magnitude;
        if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %15s %lf %lf %lf %lf", &r.theta, &r.phi, &vertical,
                        &horizontal, &r.gain, &axial, &tilt, sense, &theta_magnitude, &r.theta_phase, &phi_magnitude,
                        &r.phi_phase) == 12 ||
            // nec2c leaves the sense out where there is no power
            std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &r.theta, &r.phi, &vertical,
                        &horizontal, &r.gain, &axial, &tilt, &theta_magnitude, &r.theta_phase, &phi_magnitude,
                        &r.phi_phase) == 11)
            rows.push_back(r);
    }
    ASSERT_EQ(rows.size(), 74u);
    double g_max = -1e9;
    for (const nec_row& r : rows) g_max = std::max(g_max, r.gain);
    for (const char* plane : {"E", "H"}) {
        const bool e = plane[0] == 'E';
        const std::vector<pattern_line> file =
            pattern_lines(read_file(source_path(std::string("examples/nec/dipole_reflector_") + plane + ".txt")));
        ASSERT_EQ(file.size(), 37u);
        std::size_t k = 0;
        for (const nec_row& r : rows) {
            if (r.phi != (e ? 0.0 : 90.0)) continue;
            const pattern_line& p = file[k];
            EXPECT_EQ(p.angle, r.theta);
            EXPECT_NEAR(p.level, std::min(g_max - r.gain, 60.0), 0.005 + 1e-9) << plane << " at " << r.theta;
            EXPECT_NEAR(turn_difference(p.phase, e ? r.theta_phase : r.phi_phase + 180.0), 0.0, 1e-9)
                << plane << " at " << r.theta;
            if (k > 0) {
                EXPECT_LE(std::fabs(p.phase - file[k - 1].phase), 180.0) << plane << " at " << r.theta;
            }
            ++k;
        }
        EXPECT_EQ(k, 37u);
    }
}

// The same pattern files without their phase column give the same table,
// echo and page: talvorin reads the angle and the level of a data line and
// ignores the rest.
TEST(talvorin_nec, phase_column_changes_nothing_in_talvorin) {
    temp_dir with, without;
    for (const char* name : {"dipole_reflector_E.txt", "dipole_reflector_H.txt"}) {
        const std::string text = read_file(source_path(std::string("examples/nec/") + name));
        with.write(name, text);
        std::string stripped;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] >= '0' && line[0] <= '9') line = line.substr(0, line.rfind(' '));
            stripped += line + "\n";
        }
        ASSERT_NE(stripped, text);
        without.write(name, stripped);
    }
    const std::vector<std::string> args = {"dipole_reflector_E.txt", "dipole_reflector_H.txt", "dipole_reflector.eps"};
    const std::string answers = read_file(source_path("examples/nec/dipole_reflector_answers.txt"));
    const run_result a = run_talvorin(args, answers, with.path());
    const run_result b = run_talvorin(args, answers, without.path());
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    EXPECT_EQ(read_output(with.file("dipole_reflector.eps")), read_output(without.file("dipole_reflector.eps")));
}

// The bundled page is the one talvorin makes from the bundled pattern files
// with the bundled answers.
TEST(talvorin_nec, bundled_page_is_made_from_the_bundled_patterns) {
    temp_dir dir;
    for (const char* name : {"dipole_reflector_E.txt", "dipole_reflector_H.txt"})
        dir.write(name, read_file(source_path(std::string("examples/nec/") + name)));
    const run_result r = run_talvorin({"dipole_reflector_E.txt", "dipole_reflector_H.txt", "dipole_reflector.eps"},
                                      read_file(source_path("examples/nec/dipole_reflector_answers.txt")), dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(first_difference(read_output(dir.file("dipole_reflector.eps")),
                               read_file(source_path("examples/nec/dipole_reflector.eps"))),
              "");
}

}  // namespace
