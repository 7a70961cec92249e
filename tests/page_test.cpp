// The page's description and its fonts: what describe_page draws for small
// known patterns and results, and the width table that centres the PDF's
// text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/constants.h"
#include "page/fonts.h"
#include "page/page.h"
#include "support/command.h"
#include "support/run.h"

namespace {

// The widths are the fonts' published metrics: the table in the sources is
// what the generator makes of the installed AFM files now.
TEST(page_fonts, width_table_is_the_one_the_metric_files_give) {
    const std::string afm_folder = "/usr/share/fonts/type1/urw-base35";
    if (!std::filesystem::exists(afm_folder + "/NimbusRoman-Bold.afm"))
        GTEST_SKIP() << "fonts-urw-base35 is not installed";
    if (!have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    const command_result generated =
        run_command("python3 " + shell_quoted(source_path("tools/font_widths.py")) + " " + shell_quoted(afm_folder));
    ASSERT_EQ(generated.status, 0) << generated.output;
    const std::string table = read_file(source_path("src/page/font_widths.cpp"));
    EXPECT_EQ(generated.output, table) << first_difference(generated.output, table);
}

// A text's width is the sum of its characters' widths at the size; codes
// below 32 have none. Widths from the fonts' metrics: Times-Bold A 722,
// space 250; Helvetica-Bold 0 556; Symbol l (lambda) 549; WinAnsi 0x97
// (em dash) 1000 in Times-BoldItalic.
TEST(page_fonts, text_width_sums_the_character_widths_at_the_size) {
    struct width_case {
        page::font face;
        double size_pt;
        const char* encoded;
        double width_pt;
    };
    const width_case cases[] = {
        {page::font::times_bold, 18, "A A", 18 * (722 + 250 + 722) / 1000.0},
        {page::font::helvetica_bold, 10, "00", 10 * 2 * 556 / 1000.0},
        {page::font::symbol, 12, " l", 12 * (250 + 549) / 1000.0},
        {page::font::times_bold_italic, 12, "\x97", 12.0},
        {page::font::times_bold, 18, "\t\x01", 0.0},
        {page::font::times_bold, 18, "", 0.0},
    };
    for (const width_case& c : cases)
        EXPECT_DOUBLE_EQ(page::text_width(c.face, c.size_pt, c.encoded), c.width_pt)
            << page::postscript_name(c.face) << " \"" << c.encoded << "\"";
}

// ------------------------------------------------------------ the drawing

// A pattern of 0 dB in every direction in both planes, and results of the
// constant fractions 0.5 (total), 0.9 (illumination), 0.8 (spillover) and
// 0.7 (blockage) with the f/D of each half-angle.
struct known_page {
    degree_values e_plane{};
    degree_values h_plane{};
    efficiency_results results;
    known_page() {
        e_plane.fill(1.0);
        h_plane.fill(1.0);
        for (std::size_t a = 20; a <= 90; ++a) {
            results.f_over_D[a] = 0.25 / std::tan(static_cast<double>(a) / (2 * degrees_per_radian));
            results.efficiency[a] = 0.5;
            results.illum_eff[a] = 0.9;
            results.spill_eff[a] = 0.8;
            results.blockage_eff[a] = 0.7;
        }
    }
    page::drawing draw(bool colour) const {
        return page::describe_page(e_plane, h_plane, results, {10, 1.5}, {"Horn", colour});
    }
};

std::vector<std::string> texts_of(const page::section& section) {
    std::vector<std::string> texts;
    for (const page::label& label : section.labels) {
        std::string text;
        for (const page::text_run& run : label.runs) text += run.text;
        texts.push_back(text);
    }
    return texts;
}

TEST(describe_page, heading_centres_the_title_and_gives_the_diameters_in_wavelengths) {
    const page::drawing drawing = known_page().draw(false);
    EXPECT_EQ(drawing.title, "Horn");
    const page::section& heading = drawing.sections[page::heading_section];
    EXPECT_EQ(heading.origin.x, 0);
    EXPECT_EQ(heading.origin.y, 0);
    ASSERT_EQ(heading.labels.size(), 3u);
    EXPECT_TRUE(heading.paths.empty());
    // 306 points (the middle of a Letter page) across, 9.7 inches up.
    const page::label& title = heading.labels[0];
    EXPECT_DOUBLE_EQ(title.at.x, 306 / 2.834646);
    EXPECT_DOUBLE_EQ(title.at.y, 9.7 * 72 / 2.834646);
    EXPECT_EQ(title.align, page::anchor::middle);
    ASSERT_EQ(title.runs.size(), 1u);
    EXPECT_EQ(title.runs[0].face, page::font::times_bold);
    EXPECT_EQ(title.runs[0].size_pt, 18);
    EXPECT_EQ(title.runs[0].text, "Horn");
    // Each diameter 5.5 inches across, then a Symbol lambda.
    const char* const names[2] = {"Dish diameter = 10", "Feed diameter = 1.5"};
    const double heights_in[2] = {6.7, 6.5};
    for (std::size_t k = 0; k < 2; ++k) {
        const page::label& diameter = heading.labels[k + 1];
        EXPECT_DOUBLE_EQ(diameter.at.x, 5.5 * 72 / 2.834646);
        EXPECT_DOUBLE_EQ(diameter.at.y, heights_in[k] * 72 / 2.834646);
        ASSERT_EQ(diameter.runs.size(), 2u);
        EXPECT_EQ(diameter.runs[0].text, names[k]);
        EXPECT_EQ(diameter.runs[1].face, page::font::symbol);
        EXPECT_EQ(diameter.runs[1].text, " l");
    }
}

TEST(describe_page, polar_plot_draws_0_dB_on_the_outer_circle) {
    known_page known;
    // A level of -40 dB at 10 degrees in the E-plane is not drawn.
    known.e_plane[10] = 1e-4;
    const page::section& plot = known.draw(false).sections[page::polar_section];
    EXPECT_EQ(plot.origin.x, 110);
    EXPECT_EQ(plot.origin.y, 202);
    ASSERT_EQ(plot.paths.size(), 7u);
    // The circles of -30, -20, -10 and 0 dB: 7.5 mm apart, each its start
    // on the axis and 361 points from 0 to 360 degrees.
    for (int j = 0; j < page::polar_circles; ++j) {
        const page::path& circle = plot.paths[static_cast<std::size_t>(j)];
        ASSERT_EQ(circle.points.size(), 362u);
        const double radius = 7.5 * (j + 1);
        EXPECT_EQ(circle.points[0].x, radius);
        EXPECT_EQ(circle.points[0].y, 0);
        EXPECT_EQ(circle.points[1].x, radius);
        EXPECT_EQ(circle.points[1].y, 0);
        EXPECT_NEAR(circle.points[91].y, radius, 1e-5) << "90 degrees";
        EXPECT_NEAR(circle.points[361].x, radius, 1e-5) << "360 degrees";
    }
    const page::path& axis = plot.paths[page::polar_axis];
    ASSERT_EQ(axis.points.size(), 2u);
    EXPECT_EQ(axis.points[0].x, 30);
    EXPECT_EQ(axis.points[1].x, -30);
    // 0 dB lies at the radius 30 log10(10^4) / 4 = 30 mm; the E-plane curve
    // runs above the axis, the H-plane curve below it, 2 points wide.
    const page::path& e_curve = plot.paths[page::polar_e_curve];
    const page::path& h_curve = plot.paths[page::polar_h_curve];
    EXPECT_EQ(e_curve.points.size(), 180u);
    EXPECT_EQ(h_curve.points.size(), 181u);
    for (const page::path* curve : {&e_curve, &h_curve}) {
        EXPECT_EQ(curve->style.width_pt, 2);
        EXPECT_EQ(curve->points[0].x, 30);
        EXPECT_EQ(curve->points[0].y, 0);
        for (const page::point& p : curve->points) EXPECT_NEAR(std::hypot(p.x, p.y), 30, 1e-5);
    }
    EXPECT_NEAR(e_curve.points[89].x, 0, 1e-5) << "90 degrees, the 89th point drawn";
    EXPECT_NEAR(e_curve.points[89].y, 30, 1e-5);
    EXPECT_NEAR(h_curve.points[90].y, -30, 1e-5);
    EXPECT_EQ(texts_of(plot),
              (std::vector<std::string>{"E-plane ", "H-plane ", "0 dB", "-10 ", "-20 ", "-30 ", "KESTA 1997"}));
    EXPECT_EQ(plot.labels[2].at.x, -36.5);
    EXPECT_EQ(plot.labels[2].at.y, 1);
}

TEST(describe_page, graph_draws_the_results_against_f_over_D) {
    const known_page known;
    const page::section& graph = known.draw(true).sections[page::graph_section];
    EXPECT_EQ(graph.origin.x, 40);
    EXPECT_EQ(graph.origin.y, 37);
    // The frame, 7 f/D lines, 9 percent lines, 8 dB ticks, then each curve
    // and its legend sample.
    ASSERT_EQ(graph.paths.size(), 33u);
    const page::path& frame = graph.paths[page::graph_frame];
    ASSERT_EQ(frame.points.size(), 5u);
    EXPECT_EQ(frame.points[2].x, 140);
    EXPECT_EQ(frame.points[2].y, 125);
    // f/D 0.25 to 1 over 140 mm: 0.3 at 140 / 15 mm.
    EXPECT_NEAR(graph.paths[page::graph_f_over_d_lines].points[0].x, 140.0 / 15, 1e-5);
    EXPECT_EQ(graph.paths[page::graph_percent_lines + 4].points[0].y, 62.5);  // 50 %
    // 1 dB below 100 %: 125 mm times 10^-0.1.
    EXPECT_NEAR(graph.paths[page::graph_db_ticks].points[0].y, 125 * std::pow(10.0, -0.1), 1e-5);

    struct curve_rule {
        double value;  // the height, a fraction of 125 mm
        std::size_t points;
        page::colour ink;
        double width_pt;
        std::vector<double> dash_pt;
    };
    // The total at half-angles 90 down to 28 (after the start at 90), the
    // losses at 90 down to 30 in steps of 5.
    const curve_rule rules[4] = {{0.5, 64, {1, 0, 0}, 2, {}},
                                 {0.1, 14, {0, 1, 0}, 1, {6, 5}},
                                 {0.2, 14, {0, 0, 1}, 1, {2, 2}},
                                 {0.3, 14, {1, 0.5, 0.5}, 1, {6, 3, 2, 3}}};
    for (std::size_t c = 0; c < 4; ++c) {
        const page::path& curve = graph.paths[page::graph_curves + 2 * c];
        const curve_rule& rule = rules[c];
        ASSERT_EQ(curve.points.size(), rule.points) << "curve " << c;
        EXPECT_EQ(curve.style.width_pt, rule.width_pt);
        EXPECT_EQ(curve.style.dash_pt, rule.dash_pt);
        EXPECT_EQ(curve.style.ink.red, rule.ink.red);
        EXPECT_EQ(curve.style.ink.green, rule.ink.green);
        EXPECT_EQ(curve.style.ink.blue, rule.ink.blue);
        // At 90 degrees f/D is 0.25 (to the ninth decimal, as degrees per
        // radian is not 180/pi): the left edge. 186.67 mm per unit of f/D.
        EXPECT_NEAR(curve.points[0].x, 0, 1e-6);
        for (const page::point& p : curve.points) EXPECT_NEAR(p.y, rule.value * 125, 1e-9) << "curve " << c;
        const double last_angle = c == 0 ? 28 : 30;
        const double last_f_over_d = 0.25 / std::tan(last_angle / (2 * degrees_per_radian));
        EXPECT_NEAR(curve.points.back().x, (last_f_over_d - 0.25) * 560 / 3, 1e-4) << "curve " << c;
    }
    const std::vector<std::string> texts = texts_of(graph);
    ASSERT_GE(texts.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(texts.end() - 8, texts.end()),
              (std::vector<std::string>{"MAX Possible Efficiency", "AFTER LOSSES:", "REAL WORLD at least 15% lower",
                                        "Illumination ", "Spillover ", "Feed Blockage ", "Parabolic Dish f/D",
                                        "Efficiency %"}));
    EXPECT_TRUE(graph.labels.back().turned);
}

TEST(describe_page, monochrome_draws_every_curve_and_legend_black) {
    const page::section& graph = known_page().draw(false).sections[page::graph_section];
    for (const page::path& path : graph.paths) {
        EXPECT_EQ(path.style.ink.red, 0);
        EXPECT_EQ(path.style.ink.green, 0);
        EXPECT_EQ(path.style.ink.blue, 0);
    }
    for (const page::label& label : graph.labels) EXPECT_EQ(label.ink.red + label.ink.green + label.ink.blue, 0);
}

}  // namespace
