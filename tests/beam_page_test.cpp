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
#include "fields/offset_report.h"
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
    const field_report report =
        analyse_fields(aperture_analysis(feed_model(cos_cut(e_power), cos_cut(h_power))), dish, feed, request);
    page::beam_page_input input;
    input.title = title;
    input.in_colour = true;
    input.dish_wl = dish;
    input.figures = report.beam_row(report.best_gain_deg);
    input.angle_deg = report.page_beam.angle_deg;
    input.powers = report.page_beam.powers;
    return input;
}

// The beam page of a dish that offset_report takes as an offset dish: F and
// H with the given half-angle about the bisector theta0, the feed (cos^e in
// the E-plane, cos^h in the H-plane, as powers) at the best row's tilt.
page::beam_page_input offset_input_of(double e_power, double h_power, double dish, double half_angle_deg,
                                      double clearance_wl, offset_report* report_out = nullptr) {
    // A symmetric dish (H = -D/2) of that half-angle, or an offset dish of
    // that clearance with the same focal length.
    const double focal = dish / (4 * std::tan(half_angle_deg / 2 * pi / 180));
    const offset_geometry g = make_offset_geometry(dish, focal, clearance_wl);
    const offset_report report = analyse_offset(aperture_analysis(feed_model(cos_cut(e_power), cos_cut(h_power))), g,
                                                offset_feed{}, std::nullopt, false, true);
    if (report_out != nullptr) *report_out = report;
    page::beam_page_input input;
    input.title = "Offset";
    input.in_colour = true;
    input.dish_wl = dish;
    input.figures = report.page_beam->figures;
    input.angle_deg = report.page_beam->angle_deg;
    input.powers = report.page_beam->powers;
    input.offset_dish = true;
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
    // feed < 0: an offset dish with the clearance -feed.
    for (const page_case& c : {page_case{"cos2_cos6", 2, 6, 30, 2}, page_case{"small_dish", 1, 1, 5, 0},
                               page_case{"large_dish", 2, 4, 300, 10}, page_case{"cos1_cos3", 1, 3, 12.97, 1.3},
                               page_case{"offset_20", 2, 2, 20, -2}, page_case{"offset_small", 1, 3, 5, -0.5}}) {
        SCOPED_TRACE(c.name);
        const page::drawing d =
            page::describe_beam_page(c.feed < 0 ? offset_input_of(c.e_power, c.h_power, c.dish, 30, -c.feed)
                                                : input_of(c.e_power, c.h_power, c.dish, c.feed, c.name));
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

// The offset dish's beam page of a symmetric dish (H = -D/2, the feed
// upright) has the beam of the symmetric field analysis, found there by an
// independent method (Bessel series of the aperture integrals): the same
// gain, beamwidths, sidelobes; its legend and lines name the offset dish's
// planes.
TEST(beam_page, offset_dish_in_the_symmetric_limit_has_the_symmetric_beam) {
    for (const page_case& c :
         {page_case{"cos2", 2, 2, 30, 0}, page_case{"cos2_cos6", 2, 6, 30, 0}, page_case{"cos1_cos3", 1, 3, 20, 0}}) {
        SCOPED_TRACE(c.name);
        const double half_angle = 60;
        offset_report report;
        const page::beam_page_input offset =
            offset_input_of(c.e_power, c.h_power, c.dish, half_angle, -c.dish / 2, &report);
        // The bisector is the parent axis, and the best row is the untilted feed.
        ASSERT_NEAR(report.rows[report.best_row].tilt_deg, 0.0, 1e-9);
        // The symmetric analysis's page beam at the same half-angle.
        field_request request;
        request.beam = true;
        request.f_over_d = 1 / (4 * std::tan(half_angle / 2 * pi / 180));
        const field_report symmetric =
            analyse_fields(aperture_analysis(feed_model(cos_cut(c.e_power), cos_cut(c.h_power))), c.dish, 0, request);
        const beam_figures s = symmetric.beam_row(static_cast<int>(half_angle));
        const beam_figures& o = offset.figures;
        ASSERT_TRUE(s.gain_dbi && s.beamwidth_e_deg && s.beamwidth_h_deg && s.sidelobe_e_db && s.sidelobe_h_db);
        ASSERT_TRUE(o.gain_dbi && o.beamwidth_e_deg && o.beamwidth_h_deg && o.sidelobe_e_db && o.sidelobe_h_db);
        EXPECT_NEAR(*o.gain_dbi, *s.gain_dbi, 0.01);
        EXPECT_NEAR(*o.beamwidth_e_deg / *s.beamwidth_e_deg, 1.0, 0.002);
        EXPECT_NEAR(*o.beamwidth_h_deg / *s.beamwidth_h_deg, 1.0, 0.002);
        EXPECT_NEAR(*o.sidelobe_e_db, *s.sidelobe_e_db, 0.05);
        EXPECT_NEAR(*o.sidelobe_h_db, *s.sidelobe_h_db, 0.05);
        // The curves: the plane of symmetry is the E-plane, across it the H-plane.
        ASSERT_EQ(offset.angle_deg.size(), symmetric.page_beam.angle_deg.size());
        for (std::size_t k = 0; k < offset.angle_deg.size(); k += 16) {
            EXPECT_NEAR(offset.angle_deg[k], symmetric.page_beam.angle_deg[k], 1e-9);
            const beam_powers& a = offset.powers[k];
            const beam_powers& b = symmetric.page_beam.powers[k];
            EXPECT_NEAR(a.e_plane, b.e_plane, 1e-5 + 1e-3 * b.e_plane) << k;
            EXPECT_NEAR(a.h_plane, b.h_plane, 1e-5 + 1e-3 * b.h_plane) << k;
        }
        const page::drawing d = page::describe_beam_page(offset);
        std::string texts;
        for (const page::section& sec : d.sections)
            for (const page::label& l : sec.labels)
                for (const page::text_run& run : l.runs) texts += run.text + "\n";
        for (const char* text : {"Offset dish, feed tilt 0.00 degrees (equivalent f/D 0.433), gain ",
                                 "Beamwidth (-3 dB): plane of symmetry ", "\nPlane of symmetry\n", "\nAcross it\n"})
            EXPECT_NE(texts.find(text), std::string::npos) << text << "\n" << texts;
        EXPECT_EQ(texts.find("E-plane"), std::string::npos);
        EXPECT_EQ(texts.find("half-angle"), std::string::npos);
    }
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
