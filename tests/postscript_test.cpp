// The PostScript primitives and the three parts of the EPS page, run in
// process: the console is swapped for string streams and fatal stops throw
// run_stopped instead of ending the test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/efficiency.h"
#include "app/dialogue.h"
#include "base/constants.h"
#include "base/stop.h"
#include "output/output_file.h"
#include "output/page_file.h"
#include "page/page.h"
#include "support/capture.h"
#include "support/names.h"
#include "support/run.h"
#include "support/sequence.h"
#include "support/stops.h"
#include "support/text.h"
#include "writers/page_writers.h"
#include "writers/postscript.h"

namespace {

template <typename T>
std::string text_of(const T& object) {
    std::ostringstream os;
    os << object;
    return os.str();
}

// Runs a stage that is expected to stop the run; gives its console output.
std::string stop_message_of(const std::function<void()>& stage) {
    stops_throw throwing;
    console_capture console("");
    EXPECT_THROW(stage(), run_stopped);
    return console.output();
}

// ---------------------------------------------------------------- primitives

struct primitive_case {
    const char* name;
    std::function<std::string()> write;
    const char* text;
};
void PrintTo(const primitive_case& c, std::ostream* os) { *os << c.name; }

class ps_primitives : public testing::TestWithParam<primitive_case> {};

TEST_P(ps_primitives, write_their_operator_with_millimetre_operands) { EXPECT_EQ(GetParam().write(), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    table, ps_primitives,
    testing::Values(primitive_case{"moveto", [] { return text_of(PS_moveto(-30, 0)); }, "-30 mm 0 mm moveto"},
                    primitive_case{"lineto", [] { return text_of(PS_lineto(7.5, 0)); }, "7.5 mm 0 mm lineto"},
                    primitive_case{"default_lineto", [] { return text_of(PS_lineto()); }, "0 mm 0 mm lineto"},
                    primitive_case{"tiny_value_in_exponent_form", [] { return text_of(PS_lineto(8e-07, 7.5)); },
                                   "8e-07 mm 7.5 mm lineto"},
                    primitive_case{"six_significant_digits", [] { return text_of(PS_lineto(7.498857, 1234567.0)); },
                                   "7.49886 mm 1.23457e+06 mm lineto"},
                    primitive_case{"objects_run_together",
                                   [] {
                                       std::ostringstream os;
                                       os << PS_lineto(7.5, 0) << PS_lineto(7.5, 0);
                                       return os.str();
                                   },
                                   "7.5 mm 0 mm lineto7.5 mm 0 mm lineto"},
                    primitive_case{"stream_precision_decides",
                                   [] {
                                       std::ostringstream os;
                                       os.precision(4);
                                       os << PS_moveto(186.666672, -3.943e-09);
                                       return os.str();
                                   },
                                   "186.7 mm -3.943e-09 mm moveto"},
                    primitive_case{"stream_notation_decides",
                                   [] {
                                       std::ostringstream os;
                                       os << std::fixed << PS_lineto(1, 0.5);
                                       return os.str();
                                   },
                                   "1.000000 mm 0.500000 mm lineto"}),
    case_name<primitive_case>);

// ------------------------------------------------------------ document header

struct header_result {
    std::string eps;
    std::string console;
    int colorplot;
};

// Asks the page's questions with the given console input, which begins
// with the rest of the line of the previous answer, and writes the EPS
// heading of their answers.
header_result run_header(const std::string& input, double refl_dia = 10, double feed_dia = 0) {
    console_capture console(input);
    const page::page_answers answers = ask_page_answers(given_answers{}, std::cin, std::cout, std::cerr);
    std::ostringstream eps;
    write_eps_heading(eps, page::heading(answers.title, {refl_dia, feed_dia}));
    return {eps.str(), console.output(), answers.colour ? 1 : 0};
}

TEST(eps_header, empty_title_writes_the_32_lines) {
    const header_result run = run_header("\n\nn\n");
    EXPECT_EQ(run.eps,
              "%!PS-Adobe-3.0 EPSF-3.0\n"
              "%! PostScript \n"
              "%%BoundingBox: 60 60 550 715\n"
              "%%Title: () \n"
              "%%Creator: TALVORIN by KESTA\n"
              "%%DocumentNeededResources: font Times-Bold Helvetica-Bold Symbol\n"
              "%%+ font Times-BoldItalic\n"
              "save\n"
              "/mm { 2.834646 mul } def\n"
              "/in { 72 mul } def\n"
              "/Times-Bold findfont\n"
              "18 scalefont\n"
              "setfont\n"
              " () stringwidth pop\n"
              " 2 div neg 306 add 9.7 in moveto\n"
              " () show \n"
              " (Figure 18) stringwidth pop\n"
              " 2 div neg 306 add 9.3 in moveto\n"
              " () show \n"
              " %(Figure X) show \n"
              "/Times-Bold findfont\n"
              "12 scalefont\n"
              "setfont\n"
              "  5.5 in 6.7 in  moveto \n"
              " (Dish diameter = 10) show\n"
              "/Symbol findfont 12 scalefont setfont ( l) show \n"
              "/Times-Bold findfont\n"
              "12 scalefont\n"
              "setfont\n"
              "  5.5 in 6.5 in  moveto \n"
              " (Feed diameter = 0) show\n"
              "/Symbol findfont 12 scalefont setfont ( l) show \n");
    EXPECT_EQ(run.colorplot, 0);
}

TEST(eps_header, asks_title_then_colour) {
    EXPECT_EQ(run_header("\nMy title\nn\n").console, "\n Title line for output graph: \n Plot in color (Y or N)? ");
}

struct colour_case {
    const char* name;
    std::string input;  // after the pending line end
    int colorplot;
};
void PrintTo(const colour_case& c, std::ostream* os) { *os << c.name; }

class eps_header_colour : public testing::TestWithParam<colour_case> {};

TEST_P(eps_header_colour, first_character_y_or_Y_asks_for_colour) {
    EXPECT_EQ(run_header("\n" + GetParam().input).colorplot, GetParam().colorplot);
}

INSTANTIATE_TEST_SUITE_P(answers, eps_header_colour,
                         testing::Values(colour_case{"lower_y", "T\ny\n", 1}, colour_case{"upper_Y", "T\nY\n", 1},
                                         colour_case{"yes", "T\nyes\n", 1}, colour_case{"n", "T\nn\n", 0},
                                         colour_case{"empty_line", "T\n\ny\n", 0},
                                         colour_case{"leading_blank", "T\n y\n", 0},
                                         colour_case{"input_ends_after_title", "T\n", 0},
                                         colour_case{"input_ends_before_title", "", 0}),
                         case_name<colour_case>);

struct diameter_case {
    const char* name;
    double diameter;
    const char* text;
};
void PrintTo(const diameter_case& c, std::ostream* os) { *os << c.name; }

class eps_header_diameters : public testing::TestWithParam<diameter_case> {};

TEST_P(eps_header_diameters, written_with_3_significant_digits) {
    const std::vector<std::string> lines =
        lines_of(run_header("\nT\nn\n", GetParam().diameter, GetParam().diameter).eps);
    EXPECT_EQ(line_starting(lines, " (Dish diameter = "),
              std::string(" (Dish diameter = ") + GetParam().text + ") show");
    EXPECT_EQ(line_starting(lines, " (Feed diameter = "),
              std::string(" (Feed diameter = ") + GetParam().text + ") show");
}

INSTANTIATE_TEST_SUITE_P(values, eps_header_diameters,
                         testing::Values(diameter_case{"whole", 10, "10"}, diameter_case{"two_decimals", 2.54, "2.54"},
                                         diameter_case{"one_decimal", 12.5, "12.5"},
                                         diameter_case{"fourth_digit_rounded", 2.546, "2.55"},
                                         diameter_case{"thousand_in_exponent_form", 1000, "1e+03"}),
                         case_name<diameter_case>);

// The title line as typed (after the rest of the previous answer's line)
// and the colour answer, against the PostScript string the title becomes in
// the title comment and in both strings that centre and show it.
struct title_case {
    const char* name;
    std::string input;    // the whole console input of the header
    std::string written;  // the title as it stands between the parentheses
    int colorplot;
};
void PrintTo(const title_case& c, std::ostream* os) { *os << c.name; }

class eps_header_title : public testing::TestWithParam<title_case> {};

TEST_P(eps_header_title, enters_the_comment_and_both_strings) {
    const header_result run = run_header(GetParam().input);
    const std::vector<std::string> lines = lines_of(run.eps);
    const std::string& written = GetParam().written;
    EXPECT_EQ(line_starting(lines, "%%Title: "), "%%Title: (" + written + ") ");
    const std::size_t width = index_of(lines, " (" + written + ") stringwidth pop");
    ASSERT_LT(width, lines.size()) << "no stringwidth line for the title";
    EXPECT_EQ(slice(lines, width, 3),
              (std::vector<std::string>{" (" + written + ") stringwidth pop", " 2 div neg 306 add 9.7 in moveto",
                                        " (" + written + ") show "}));
    EXPECT_EQ(run.colorplot, GetParam().colorplot);
}

const std::string eighty_a(80, 'a');

INSTANTIATE_TEST_SUITE_P(
    titles, eps_header_title,
    testing::Values(title_case{"leading_blanks_kept", "\n  My title\nn\n", "  My title", 0},
                    title_case{"rest_of_previous_answer_line_discarded", " rest of the file name line\nMy title\ny\n",
                               "My title", 1},
                    title_case{"empty_title_line_then_colour_from_next_line", "\n\ny\n", "", 1},
                    title_case{"85_characters_keep_80_and_discard_the_tail", "\n" + eighty_a + "bbbbb\ny\n", eighty_a,
                               1},
                    // 80 kept, 81 discarded; the 162nd character is the colour answer.
                    title_case{"170_characters_answer_colour_themselves",
                               "\n" + eighty_a + std::string(81, 'b') + "y" + std::string(8, 'c') + "\n", eighty_a, 1},
                    title_case{"carriage_returns_of_a_crlf_console_dropped", "\r\nMy title\r\ny\r\n", "My title", 1},
                    // PostScript string escapes: a valid string everywhere.
                    title_case{"parentheses_escaped", "\nf(x) = (a) ) show\nn\n", "f\\(x\\) = \\(a\\) \\) show", 0},
                    title_case{"backslash_escaped", "\nC:\\dish\\\nn\n", "C:\\\\dish\\\\", 0},
                    title_case{"tab_and_delete_in_octal", "\na\tb\x7f\nn\n", "a\\011b\\177", 0},
                    title_case{"escape_character_in_octal", "\n\x1b[1m\nn\n", "\\033[1m", 0},
                    title_case{"other_bytes_as_typed", "\ncaf\xe9 %!\nn\n", "caf\xe9 %!", 0}),
    case_name<title_case>);

// ----------------------------------------------------------------- polar plot

// The values the EPS page is drawn from, as the tests set them: the two
// resampled patterns, the results, and the colour answer (nonzero: colour).
struct page_values {
    degree_values Ep{};
    degree_values Hp{};
    efficiency_results results;
    int colorplot = 0;
};

// The polar plot's part of the EPS page.
std::string polar_plot_eps(const page_values& record) {
    std::ostringstream eps;
    write_eps_polar_plot(eps, page::polar_plot(record.Ep, record.Hp));
    return eps.str();
}

void fill(degree_values& values, double value) { values.fill(value); }

struct uniform_pattern : testing::Test {
    page_values record;
    void SetUp() override {
        fill(record.Ep, 1.0);
        fill(record.Hp, 1.0);
    }
};

// Where the parts of the polar plot begin, found by their content: each dB
// circle at its moveto after the circle's "newpath", the E-plane curve after
// the "2 setlinewidth" that follows "%start polar plots", the H-plane curve
// after the E-plane curve's stroke. A point index counts drawn points from
// the curve's first line.
size_t circle_moveto(const std::vector<std::string>& lines, int circle) {
    size_t at = 0;
    for (int k = 0; k < circle; ++k) at = index_of(lines, "newpath", k == 0 ? 0 : at + 1);
    return at + 1;
}
size_t circle_point(const std::vector<std::string>& lines, int circle, int deg) {
    return circle_moveto(lines, circle) + 1 + static_cast<size_t>(deg);
}
size_t e_plane_point(const std::vector<std::string>& lines, int deg) {
    return index_of(lines, "2 setlinewidth", index_of(lines, "%start polar plots")) + 1 + static_cast<size_t>(deg);
}
size_t h_plane_point(const std::vector<std::string>& lines, int deg) {
    return index_of(lines, "stroke", e_plane_point(lines, 0)) + 1 + static_cast<size_t>(deg);
}

using eps_polar_plot = uniform_pattern;

TEST_F(eps_polar_plot, full_patterns_write_1856_lines) {
    const std::vector<std::string> lines = lines_of(polar_plot_eps(record));
    ASSERT_EQ(lines.size(), 1856u);
    EXPECT_EQ(slice(lines, 0, 5),
              (std::vector<std::string>{"gsave", "110 mm 202 mm translate", "%start dB circles", "gsave", "newpath"}));
    for (int circle = 1; circle <= 4; ++circle) {
        EXPECT_EQ(lines.at(circle_moveto(lines, circle) - 1), "newpath");
        EXPECT_EQ(lines.at(circle_point(lines, circle, 360) + 1), "stroke");
    }
    EXPECT_EQ(slice(lines, index_of(lines, "grestore"), 25), (std::vector<std::string>{"grestore",
                                                                                       "30 mm 0 mm moveto",
                                                                                       "-30 mm 0 mm lineto",
                                                                                       "stroke",
                                                                                       "/Helvetica-Bold findfont",
                                                                                       "10 scalefont",
                                                                                       "setfont",
                                                                                       "-4 mm 25 mm moveto ",
                                                                                       " (E-plane ) show ",
                                                                                       "-4 mm -27 mm moveto ",
                                                                                       " (H-plane ) show ",
                                                                                       "/Helvetica-Bold findfont",
                                                                                       "8 scalefont",
                                                                                       "setfont",
                                                                                       "-36.5 mm 1 mm moveto ",
                                                                                       " (0 dB) show ",
                                                                                       "-27 mm 1 mm moveto ",
                                                                                       " (-10 ) show ",
                                                                                       "-19.5 mm 1 mm moveto ",
                                                                                       " (-20 ) show ",
                                                                                       "-12 mm 1 mm moveto ",
                                                                                       " (-30 ) show ",
                                                                                       "%start polar plots",
                                                                                       "gsave",
                                                                                       "2 setlinewidth"}));
    EXPECT_EQ(lines.at(e_plane_point(lines, 180) + 1), "stroke");
    EXPECT_EQ(lines.at(h_plane_point(lines, 180) + 1), "stroke");
    EXPECT_EQ(slice(lines, lines.size() - 7, 7),
              (std::vector<std::string>{"grestore", "/Helvetica-Bold findfont", "12 scalefont", "setfont",
                                        "-75 mm -30 mm moveto ", " (KESTA 1997) show ", "grestore"}));
}

TEST_F(eps_polar_plot, circle_points_carry_single_precision_digits) {
    const std::vector<std::string> lines = lines_of(polar_plot_eps(record));
    ASSERT_EQ(lines.size(), 1856u);
    EXPECT_EQ(lines.at(circle_moveto(lines, 1)), "7.5 mm 0 mm moveto");
    EXPECT_EQ(lines.at(circle_point(lines, 1, 0)), "7.5 mm 0 mm lineto");
    EXPECT_EQ(lines.at(circle_point(lines, 1, 1)), "7.49886 mm 0.130893 mm lineto");
    EXPECT_EQ(lines.at(circle_point(lines, 1, 90)), "-3.27835e-07 mm 7.5 mm lineto");
    EXPECT_EQ(lines.at(circle_point(lines, 1, 360)), "7.5 mm 1.31134e-06 mm lineto");
    EXPECT_EQ(lines.at(circle_moveto(lines, 4)), "30 mm 0 mm moveto");
    EXPECT_EQ(lines.at(circle_point(lines, 4, 180)), "-30 mm -2.62268e-06 mm lineto");
}

TEST_F(eps_polar_plot, zero_dB_curves_run_on_the_outer_circle) {
    const std::vector<std::string> lines = lines_of(polar_plot_eps(record));
    ASSERT_EQ(lines.size(), 1856u);
    EXPECT_EQ(lines.at(e_plane_point(lines, 0)), "30 mm 0 mm moveto");
    EXPECT_EQ(lines.at(h_plane_point(lines, 0)), "30 mm 0 mm moveto");
    EXPECT_EQ(lines.at(e_plane_point(lines, 180)), "-30 mm -2.62268e-06 mm lineto");
    // The H-plane is the mirror image: the same points with y negated.
    EXPECT_EQ(lines.at(e_plane_point(lines, 1)), "29.9954 mm 0.523572 mm lineto");
    EXPECT_EQ(lines.at(h_plane_point(lines, 1)), "29.9954 mm -0.523572 mm lineto");
}

struct level_case {
    const char* name;
    double power;
    int deg;
    const char* e_plane_line;
    const char* h_plane_line;
};
void PrintTo(const level_case& c, std::ostream* os) { *os << c.name; }

class eps_polar_plot_levels : public testing::TestWithParam<level_case> {};

TEST_P(eps_polar_plot_levels, power_ratio_sets_radius_at_0_75_mm_per_dB) {
    page_values record;
    fill(record.Ep, 1.0);
    fill(record.Hp, 1.0);
    record.Ep[GetParam().deg] = GetParam().power;
    record.Hp[GetParam().deg] = GetParam().power;
    const std::vector<std::string> lines = lines_of(polar_plot_eps(record));
    ASSERT_EQ(lines.size(), 1856u);
    EXPECT_EQ(lines.at(e_plane_point(lines, GetParam().deg)), GetParam().e_plane_line);
    EXPECT_EQ(lines.at(h_plane_point(lines, GetParam().deg)), GetParam().h_plane_line);
}

INSTANTIATE_TEST_SUITE_P(
    values, eps_polar_plot_levels,
    testing::Values(level_case{"minus_3_dB", 0.5, 10, "27.3208 mm 4.8174 mm lineto", "27.3208 mm -4.8174 mm lineto"},
                    level_case{"plus_3_dB_outside_outer_circle", 2, 0, "32.2577 mm 0 mm moveto",
                               "32.2577 mm 0 mm moveto"},
                    level_case{"just_above_floor_near_centre", 1.001e-4, 0, "0.00325573 mm 0 mm moveto",
                               "0.00325573 mm 0 mm moveto"},
                    // The double log10 of the float ratio; the float log10 gives 17.9846.
                    level_case{"logarithm_in_double", 0.025, 0, "17.9845 mm 0 mm moveto", "17.9845 mm 0 mm moveto"}),
    case_name<level_case>);

TEST_F(eps_polar_plot, level_at_floor_is_skipped_without_gap) {
    record.Ep[10] = 1e-4;
    const std::vector<std::string> lines = lines_of(polar_plot_eps(record));
    ASSERT_EQ(lines.size(), 1855u);
    page_values full;
    fill(full.Ep, 1.0);
    fill(full.Hp, 1.0);
    const std::vector<std::string> full_lines = lines_of(polar_plot_eps(full));
    // The path runs from 9 degrees straight on to 11.
    EXPECT_EQ(lines.at(e_plane_point(lines, 9)), full_lines.at(e_plane_point(full_lines, 9)));
    EXPECT_EQ(lines.at(e_plane_point(lines, 10)), full_lines.at(e_plane_point(full_lines, 11)));
}

TEST_F(eps_polar_plot, curve_whose_axis_level_is_not_drawn_starts_with_moveto) {
    const std::vector<std::string> full_lines = lines_of(polar_plot_eps(record));
    record.Ep[0] = 1e-5;
    const std::vector<std::string> lines = lines_of(polar_plot_eps(record));
    ASSERT_EQ(lines.size(), 1855u);
    std::string first = full_lines.at(e_plane_point(full_lines, 1));
    first.replace(first.find("lineto"), 6, "moveto");
    EXPECT_EQ(lines.at(e_plane_point(lines, 0)), first);
    EXPECT_EQ(lines.at(e_plane_point(lines, 1)), full_lines.at(e_plane_point(full_lines, 2)));
    // The H-plane curve is unchanged.
    EXPECT_EQ(lines.at(h_plane_point(lines, 0)), "30 mm 0 mm moveto");
}

TEST_F(eps_polar_plot, curve_with_no_drawn_point_writes_only_its_stroke) {
    fill(record.Ep, 0.0);
    const std::vector<std::string> lines = lines_of(polar_plot_eps(record));
    ASSERT_EQ(lines.size(), 1856u - 181u);
    EXPECT_EQ(lines.at(e_plane_point(lines, 0) - 1), "2 setlinewidth");
    EXPECT_EQ(lines.at(e_plane_point(lines, 0)), "stroke");
    EXPECT_EQ(lines.at(h_plane_point(lines, 0)), "30 mm 0 mm moveto");
}

// ----------------------------------------------------------- efficiency graph

// A record whose results are the given constant fractions at 20..90 degrees,
// with the f/D of each half-angle.
page_values graph_record(double efficiency, double illum, double spill, double blockage) {
    page_values record;
    efficiency_results& r = record.results;
    for (std::size_t a = 20; a <= 90; ++a) {
        r.f_over_D[a] = 1.0 / (4.0 * std::tan(static_cast<double>(a) / (2.0 * degrees_per_radian)));
        r.efficiency[a] = efficiency;
        r.illum_eff[a] = illum;
        r.spill_eff[a] = spill;
        r.blockage_eff[a] = blockage;
    }
    return record;
}

// The efficiency graph's part of the EPS page, which ends it.
std::string graph_eps(const page_values& record) {
    const bool in_colour = record.colorplot != 0;
    std::ostringstream eps;
    write_eps_graph(eps, page::efficiency_graph(record.results, in_colour), in_colour);
    return eps.str();
}

// The lines of one curve's block, from its comment to its grestore.
std::vector<std::string> curve_block(const std::vector<std::string>& lines, const std::string& name) {
    auto begin = std::find(lines.begin(), lines.end(), "%start " + name + " curve");
    EXPECT_NE(begin, lines.end()) << name;
    auto end = std::find(begin, lines.end(), "grestore");
    return std::vector<std::string>(begin, end == lines.end() ? end : end + 1);
}

// The path lines of a curve: from its first moveto up to its first stroke.
std::vector<std::string> curve_path(const std::vector<std::string>& block) {
    auto begin = std::find_if(block.begin(), block.end(),
                              [](const std::string& line) { return line.find(" moveto") != std::string::npos; });
    auto end = std::find(begin, block.end(), "stroke");
    return std::vector<std::string>(begin, end);
}

std::string y_of(const std::string& path_line) {
    const size_t first = path_line.find(" mm ") + 4;
    return path_line.substr(first, path_line.find(" mm ", first) - first);
}

TEST(eps_graph, frame_and_f_over_D_grid) {
    page_values record = graph_record(0.5, 1, 1, 1);
    const std::vector<std::string> lines = lines_of(graph_eps(record));
    EXPECT_EQ(slice(lines, 0, 19),
              (std::vector<std::string>{
                  "gsave", "40 mm 37 mm translate", "%start drawing graph", "gsave", "2 setlinewidth",
                  "0 mm 0 mm moveto", "140 mm 0 mm lineto", "140 mm 125 mm lineto", "0 mm 125 mm lineto",
                  "0 mm 0 mm lineto", "stroke", "/Helvetica-Bold findfont", "10 scalefont", "setfont", "1 setlinewidth",
                  "9.333 mm 0 mm moveto", "9.333 mm 125 mm lineto stroke", "7.333 mm -4 mm moveto", " (0.3) show "}));
    EXPECT_EQ(slice(lines, index_of(lines, "121.3 mm 0 mm moveto"), 8),
              (std::vector<std::string>{"121.3 mm 0 mm moveto", "121.3 mm 125 mm lineto stroke",
                                        "119.3 mm -4 mm moveto", " (0.9) show ", "-2 mm -4 mm moveto", " (0.25) show ",
                                        "138 mm -3 mm moveto", " (1.0) show "}));
}

TEST(eps_graph, percent_and_dB_scales) {
    page_values record = graph_record(0.5, 1, 1, 1);
    const std::vector<std::string> lines = lines_of(graph_eps(record));
    EXPECT_EQ(slice(lines, index_of(lines, "0 mm 12.5 mm moveto") - 1, 5),
              (std::vector<std::string>{"1 setlinewidth", "0 mm 12.5 mm moveto", "140 mm 12.5 mm lineto stroke",
                                        "-6 mm 11.5 mm moveto", " (10) show "}));
    EXPECT_EQ(slice(lines, index_of(lines, "-6 mm 111.5 mm moveto"), 10),
              (std::vector<std::string>{"-6 mm 111.5 mm moveto", " (90) show ", "1 setlinewidth",
                                        "140 mm 99.29 mm moveto", "141 mm 99.29 mm lineto stroke",
                                        "142 mm 98.29 mm moveto", " (1 dB) show ", "140 mm 78.87 mm moveto",
                                        "141 mm 78.87 mm lineto stroke", "142 mm 77.87 mm moveto"}));
    EXPECT_EQ(
        slice(lines, index_of(lines, "140 mm 19.81 mm moveto"), 6),
        (std::vector<std::string>{"140 mm 19.81 mm moveto", "141 mm 19.81 mm lineto stroke", "142 mm 18.81 mm moveto",
                                  " (8 dB) show ", "grestore", "%start efficiency curve"}));
}

TEST(eps_graph, scale_labels_in_order) {
    page_values record = graph_record(0.5, 1, 1, 1);
    std::vector<std::string> labels;
    for (const std::string& line : lines_of(graph_eps(record)))
        if (line.size() > 6 && line.compare(line.size() - 6, 6, " show ") == 0 && line[0] == ' ')
            labels.push_back(line);
    EXPECT_EQ(labels, (std::vector<std::string>{" (0.3) show ",         " (0.4) show ",  " (0.5) show ",
                                                " (0.6) show ",         " (0.7) show ",  " (0.8) show ",
                                                " (0.9) show ",         " (0.25) show ", " (1.0) show ",
                                                " (10) show ",          " (20) show ",   " (30) show ",
                                                " (40) show ",          " (50) show ",   " (60) show ",
                                                " (70) show ",          " (80) show ",   " (90) show ",
                                                " (1 dB) show ",        " (2 dB) show ", " (3 dB) show ",
                                                " (4 dB) show ",        " (5 dB) show ", " (6 dB) show ",
                                                " (7 dB) show ",        " (8 dB) show ", " (Parabolic Dish f/D) show ",
                                                " (Efficiency %) show "}));
}

TEST(eps_graph, efficiency_curve_runs_from_90_to_28_degrees) {
    page_values record = graph_record(0.5, 1, 1, 1);
    const std::vector<std::string> path = curve_path(curve_block(lines_of(graph_eps(record)), "efficiency"));
    ASSERT_EQ(path.size(), 64u);  // a moveto and 63 lineto lines
    // f/D at 90 degrees is 0.25 only up to rounding: a tiny negative x.
    EXPECT_EQ(path.front(), "-3.943e-09 mm 62.5 mm moveto");
    EXPECT_EQ(path.at(1), "-3.943e-09 mm 62.5 mm lineto");
    for (const std::string& line : path) EXPECT_EQ(y_of(line), "62.5") << line;
    // At 28 degrees f/D is a little above 1.0: just right of the frame.
    EXPECT_EQ(path.back(), "140.5 mm 62.5 mm lineto");
}

TEST(eps_graph, loss_curves_run_from_90_to_30_degrees_in_steps_of_5) {
    page_values record = graph_record(0.5, 1, 0.25, 0.5);
    const std::vector<std::string> lines = lines_of(graph_eps(record));
    const struct {
        const char* name;
        const char* y;
    } losses[] = {{"illumination", "0"}, {"spillover", "93.75"}, {"blockage", "62.5"}};
    for (const auto& loss : losses) {
        const std::vector<std::string> path = curve_path(curve_block(lines, loss.name));
        ASSERT_EQ(path.size(), 14u) << loss.name;
        for (const std::string& line : path) EXPECT_EQ(y_of(line), loss.y) << line;
        EXPECT_EQ(path.back().substr(0, 9), "127.5 mm ") << loss.name;  // f/D 0.9330
    }
}

TEST(eps_graph, curve_styles_and_legends) {
    page_values record = graph_record(0.5, 1, 1, 1);
    record.colorplot = 1;
    const std::vector<std::string> lines = lines_of(graph_eps(record));
    const std::vector<std::string> efficiency = curve_block(lines, "efficiency");
    ASSERT_EQ(efficiency.size(), 4u + 64u + 17u);
    EXPECT_EQ(slice(efficiency, 0, 4),
              (std::vector<std::string>{"%start efficiency curve", "gsave", "1 0 0 setrgbcolor", "2 setlinewidth"}));
    EXPECT_EQ(slice(efficiency, 68, 17),
              (std::vector<std::string>{
                  "stroke", "3.733 mm 118.8 mm moveto", "14.93 mm 118.8 mm lineto", "stroke", "/Times-Bold findfont",
                  "12 scalefont", "setfont", "16.8 mm 117.5 mm moveto", "(MAX Possible Efficiency) show",
                  "87.73 mm 117.5 mm moveto", "(AFTER LOSSES:) show", "/Times-BoldItalic findfont", "12 scalefont",
                  "setfont", "16.8 mm 107.5 mm moveto", "(REAL WORLD at least 15% lower) show", "grestore"}));

    const struct {
        const char* name;
        const char* colour;
        const char* dash;
        const char* sample_y;
        const char* label;
    } losses[] = {
        {"illumination", "0 1 0 setrgbcolor", "[6 5] 0 setdash", "108.8",
         "104.5 mm 107.5 mm moveto|(Illumination ) show"},
        {"spillover", "0 0 1 setrgbcolor", "[2 2] 0 setdash", "103.8", "104.5 mm 102.5 mm moveto|(Spillover ) show"},
        {"blockage", "1 0.5 0.5 setrgbcolor", "[6 3 2 3] 0 setdash", "96.25",
         "104.5 mm 95 mm moveto|(Feed Blockage ) show"},
    };
    for (const auto& loss : losses) {
        const std::vector<std::string> block = curve_block(lines, loss.name);
        ASSERT_EQ(block.size(), 5u + 14u + 10u) << loss.name;
        const std::string label(loss.label);
        const std::string sample_y(loss.sample_y);
        EXPECT_EQ(slice(block, 2, 3), (std::vector<std::string>{loss.colour, "1 setlinewidth", loss.dash}));
        EXPECT_EQ(slice(block, 19, 10),
                  (std::vector<std::string>{"stroke", "87.73 mm " + sample_y + " mm moveto",
                                            "98.93 mm " + sample_y + " mm lineto", "stroke", "/Times-Bold findfont",
                                            "12 scalefont", "setfont", label.substr(0, label.find('|')),
                                            label.substr(label.find('|') + 1), "grestore"}));
    }
}

TEST(eps_graph, monochrome_comments_out_only_the_colour_lines) {
    page_values colour_record = graph_record(0.7, 0.9, 0.8, 0.95);
    colour_record.colorplot = 1;
    page_values other_record = colour_record;
    other_record.colorplot = 2;
    page_values mono_record = colour_record;
    mono_record.colorplot = 0;
    const std::vector<std::string> colour = lines_of(graph_eps(colour_record));
    const std::vector<std::string> mono = lines_of(graph_eps(mono_record));
    EXPECT_EQ(lines_of(graph_eps(other_record)), colour);
    ASSERT_EQ(mono.size(), colour.size());
    std::vector<std::string> changed;
    for (size_t i = 0; i < mono.size(); ++i) {
        if (mono[i] != colour[i]) {
            EXPECT_EQ(mono[i], "% " + colour[i]);
            changed.push_back(colour[i]);
        }
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"1 0 0 setrgbcolor", "0 1 0 setrgbcolor", "0 0 1 setrgbcolor",
                                                 "1 0.5 0.5 setrgbcolor"}));
}

TEST(eps_graph, ends_the_document) {
    page_values record = graph_record(0.5, 1, 1, 1);
    const std::vector<std::string> lines = lines_of(graph_eps(record));
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(slice(lines, lines.size() - 16, 16),
              (std::vector<std::string>{"(Feed Blockage ) show", "grestore", "/Helvetica-Bold findfont", "18 scalefont",
                                        "setfont", " 45 mm -12 mm moveto ", " (Parabolic Dish f/D) show ", "gsave",
                                        " -10 mm 40 mm moveto ", "90 rotate", " (Efficiency %) show ", "grestore",
                                        "grestore", "restore", "showpage", "%%EOF"}));
}

TEST(eps_graph, opens_as_many_gsave_as_grestore) {
    page_values record = graph_record(0.5, 1, 1, 1);
    const std::vector<std::string> lines = lines_of(graph_eps(record));
    int depth = 0;
    for (const std::string& line : lines) {
        if (line == "gsave") ++depth;
        if (line == "grestore") {
            --depth;
            ASSERT_GE(depth, 0);
        }
    }
    EXPECT_EQ(depth, 0);
}

// ------------------------------------------------------- output file failures

// The page's file stops the run with one message when it cannot be opened
// (its folder does not exist) or not written (a full device). It is opened
// before the page's questions are asked, so an open failure is all the run
// writes; a write failure comes after them.
struct file_failure_case {
    const char* name;
    bool full_device;  // /dev/full; else a file in a missing folder
    const char* message;
};
void PrintTo(const file_failure_case& c, std::ostream* os) { *os << c.name; }

class page_file_failure : public testing::TestWithParam<file_failure_case> {};

TEST_P(page_file_failure, stops_with_one_message) {
    const file_failure_case& c = GetParam();
    if (c.full_device && !file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    // A page that every part can draw.
    page_values record = graph_record(0.5, 1, 1, 1);
    fill(record.Ep, 1.0);
    fill(record.Hp, 1.0);
    const page::drawing drawing = page::describe_page(record.Ep, record.Hp, record.results, {10, 1}, {"Title", false});
    temp_dir dir;
    const std::string path = c.full_device ? std::string("/dev/full") : dir.file("missing/out.eps");
    const std::string console = stop_message_of([&] {
        output_file page(path);
        if (!page.begin()) refuse_output_file(path, page.reason(), std::cout, std::cerr);
        write_page_file(page, eps_page(drawing), false, std::cout, std::cerr);
    });
    EXPECT_EQ(console, c.message);
}

INSTANTIATE_TEST_SUITE_P(causes, page_file_failure,
                         testing::Values(file_failure_case{"open", false, "Cannot open output file. \n"},
                                         file_failure_case{"write", true, "Cannot write output file. \n"}),
                         case_name<file_failure_case>);

}  // namespace

// The primitives format their numbers themselves when the stream is in its
// default state; they must write exactly what the stream would have written.
TEST(ps_primitives_format, matches_the_streams_own_conversion) {
    fixed_sequence sequence(12345);
    for (int precision : {1, 3, 4, 6, 9}) {
        for (int k = 0; k < 20000; ++k) {
            // Mix float-rounded and full doubles over many magnitudes and both signs.
            const double mantissa = sequence.signed_fraction();
            const int exponent = static_cast<int>(sequence.next() % 24) - 12;
            double v = mantissa * std::pow(10.0, exponent);
            if (k % 2) v = static_cast<double>(static_cast<float>(v));
            if (k % 97 == 0) v = std::round(v * 1000.0);
            std::ostringstream fast, plain;
            fast.precision(precision);
            plain.precision(precision);
            fast << PS_lineto(v, -v);
            plain << v << " mm " << -v << " mm lineto";
            ASSERT_EQ(fast.str(), plain.str()) << "value " << v << " precision " << precision;
        }
    }
}
