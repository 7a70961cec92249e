// The beam page: its description checked in process (no curve or grid line
// crosses a label, every label on the drawing's box and clear of the
// others, the curves inside the frame and cut at -50 dB), and the page of a
// real run in each format, rendered and compared as pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "fields/field_report.h"
#include "page/beam_page.h"
#include "support/command.h"
#include "support/run.h"

namespace {

constexpr double pi = 3.14159265358979323846;

plane_cut cos_cut(double m) {
    plane_cut cut;
    for (int deg = 0; deg <= 180; ++deg) {
        const double c = std::cos(deg * pi / 180);
        cut.angle_deg.push_back(deg);
        cut.level_db.push_back(deg < 90 ? -20 * m * std::log10(c) : 300.0);
    }
    return cut;
}

page::beam_page_input input_of(double e_power, double h_power, double dish, double feed, const char* title) {
    field_request request;
    request.beam = true;
    const field_report report = analyse_fields(cos_cut(e_power), cos_cut(h_power), dish, feed, request);
    page::beam_page_input input;
    input.title = title;
    input.in_colour = true;
    input.dish_wl = dish;
    input.figures = report.beam_row(report.best_gain_deg);
    input.angle_deg = report.page_beam.angle_deg;
    input.powers = report.page_beam.powers;
    return input;
}

// Whether segment a-b meets box r (both in mm on the page).
bool crosses(page::point a, page::point b, const page::box& r) {
    // Liang-Barsky clipping of the segment to the box.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.left, r.right - a.x, a.y - r.bottom, r.top - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
        } else {
            const double t = q[k] / p[k];
            if (p[k] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    return t0 <= t1;
}

bool overlap(const page::box& a, const page::box& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

struct page_case {
    const char* name;
    double e_power, h_power, dish, feed;
};

TEST(beam_page, no_line_crosses_a_label_and_every_label_stands_clear) {
    for (const page_case& c : {page_case{"cos2_cos6", 2, 6, 30, 2}, page_case{"small_dish", 1, 1, 5, 0},
                               page_case{"large_dish", 2, 4, 300, 10}, page_case{"cos1_cos3", 1, 3, 12.97, 1.3}}) {
        SCOPED_TRACE(c.name);
        const page::drawing d = page::describe_beam_page(input_of(c.e_power, c.h_power, c.dish, c.feed, c.name));
        std::vector<page::box> boxes;
        for (const page::section& s : d.sections)
            for (const page::label& l : s.labels) boxes.push_back(page::label_box(s.origin, l));
        ASSERT_GE(boxes.size(), 20u);
        // A quarter of a millimetre of clearance around each.
        for (page::box& b : boxes) b = {b.left - 0.25, b.bottom - 0.25, b.right + 0.25, b.top + 0.25};
        std::size_t segments = 0;
        for (const page::section& s : d.sections)
            for (const page::path& p : s.paths)
                for (std::size_t k = 1; k < p.points.size(); ++k) {
                    const page::point a{s.origin.x + p.points[k - 1].x, s.origin.y + p.points[k - 1].y};
                    const page::point b{s.origin.x + p.points[k].x, s.origin.y + p.points[k].y};
                    ++segments;
                    for (std::size_t i = 0; i < boxes.size(); ++i)
                        ASSERT_FALSE(crosses(a, b, boxes[i])) << "label " << i << " crossed at " << a.x << "," << a.y;
                }
        EXPECT_GT(segments, 500u);
        const double mm = page::points_per_mm;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].left, page::drawing_box_pt[0] / mm) << i;
            EXPECT_GE(boxes[i].bottom, page::drawing_box_pt[1] / mm) << i;
            EXPECT_LE(boxes[i].right, page::drawing_box_pt[2] / mm) << i;
            EXPECT_LE(boxes[i].top, page::drawing_box_pt[3] / mm) << i;
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(overlap(boxes[i], boxes[j])) << i << " and " << j;
        }
    }
}

// Every curve point lies in the frame, and a curve that leaves the scale
// ends on its floor.
TEST(beam_page, curves_stay_in_the_frame) {
    const page::drawing d = page::describe_beam_page(input_of(2, 6, 30, 2, "T"));
    const page::section& graph = d.sections[page::polar_section];
    int on_floor = 0;
    for (const page::path& p : graph.paths)
        for (const page::point& q : p.points) {
            if (q.y > page::beam_graph_height + 1) continue;  // the legend's samples, above the frame
            EXPECT_GE(q.x, -1e-9);
            EXPECT_LE(q.x, page::beam_graph_width + 1e-9);
            EXPECT_GE(q.y, -1e-9);
            if (std::fabs(q.y) < 1e-9) ++on_floor;
        }
    EXPECT_GT(on_floor, 4);
}

// The three formats of one run's beam page draw the same picture, in the
// three curves' colours; a monochrome page has none of them.
command_result page_ink(const std::string& arguments) {
    return run_command("python3 " + shell_quoted(source_path("tests/tools/page_ink.py")) + " " + arguments);
}

TEST(beam_page, renders_alike_in_every_format) {
    for (const char* program : {"python3", "gs", "pdftoppm", "chromium"})
        if (!have_program(program)) GTEST_SKIP() << program << " is not installed";
    temp_dir dir;
    const std::string e = source_path("examples/nec/dipole_reflector_E.txt");
    const std::string h = source_path("examples/nec/dipole_reflector_H.txt");
    for (const char* name : {"beam.eps", "beam.pdf", "beam.svg"}) {
        const run_result r = run_talvorin({"--dish", "12.968982", "--feed", "1.2968982", "--title", "Beam", "--colour",
                                           "--quiet", "--beam-page", dir.file(name), e, h, dir.file("page.eps")},
                                          "");
        ASSERT_EQ(r.status, 0) << r.err;
    }
    for (const char* other : {"beam.pdf", "beam.svg"}) {
        const command_result same =
            page_ink("compare " + shell_quoted(dir.file("beam.eps")) + " " + shell_quoted(dir.file(other)));
        EXPECT_EQ(same.status, 0) << other << ": " << same.output;
    }
    const command_result colours = page_ink("colours " + shell_quoted(dir.file("beam.pdf")));
    EXPECT_EQ(colours.output, "red green blue black\n");
    const run_result mono = run_talvorin({"--dish", "12.968982", "--feed", "1.2968982", "--title", "Beam", "--mono",
                                          "--quiet", "--beam-page", dir.file("mono.pdf"), e, h, dir.file("page.eps")},
                                         "");
    ASSERT_EQ(mono.status, 0) << mono.err;
    EXPECT_EQ(page_ink("colours " + shell_quoted(dir.file("mono.pdf"))).output, "black\n");
    // Another feed's beam is another picture.
    const run_result other = run_talvorin(
        {"--dish", "30", "--feed", "0", "--title", "Beam", "--colour", "--quiet", "--beam-page", dir.file("horn.pdf"),
         source_path("examples/horn_E.txt"), source_path("examples/horn_H.txt"), dir.file("page.eps")},
        "");
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(
        page_ink("compare " + shell_quoted(dir.file("beam.pdf")) + " " + shell_quoted(dir.file("horn.pdf"))).status, 1);
}

}  // namespace
