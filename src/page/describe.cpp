// Builds the page's description: the geometry of the polar plot, the
// efficiency graph and the heading.
#include <cmath>

#include "numeric/elementary.h"
#include "page/page.h"
#include "text/number_text.h"

namespace page {

namespace {

// Polar plot: number of dB circles, one per 10 dB, and the radius of the
// outer (0 dB) circle in mm.
constexpr int circles = 4;
constexpr float polar_radius = 30;
// The same, widened: the plots compute in double with these float values.
constexpr double polar_radius_d = polar_radius;

// Efficiency graph: the frame, 140 mm for f/D 0.25 to 1.0 and 125 mm for
// 0 to 100 %, and mm per unit of f/D.
constexpr float graph_width = 140;
constexpr float graph_height = 125;
constexpr float f_over_d_scale = graph_width * 4 / 3;
constexpr double graph_height_d = graph_height;
constexpr double f_over_d_scale_d = f_over_d_scale;

// The single-precision parts of the complex number of modulus m_mm and
// argument ang_rad, the trigonometry done in double: the complex polar form
// m (cos a, sin a), each part one product as std::polar forms it, through
// the cosine and sine that give the same bits with every C library.
point polar_point(float m_mm, float ang_rad, elementary::memo* memo) {
    const double m = static_cast<double>(m_mm);
    const double a = static_cast<double>(ang_rad);
    return {to_single(m * elementary::cos(memo, a)), to_single(m * elementary::sin(memo, a))};
}

path line(const line_style& style, point from, point to) {
    path p;
    p.style = style;
    p.points = {from, to};
    return p;
}

}  // namespace

section polar_plot(const degree_values& e_plane, const degree_values& h_plane, elementary::memo* memo) {
    section plot;
    plot.origin = {110, 202};
    const double xcircles = circles;
    // Moves the -40 dB floor to a ratio of 1, whose logarithm is 0.
    const double mscale = elementary::pow10(memo, xcircles);

    // Each circle: its start on the axis and 361 points, 0 to 360 degrees, so
    // the line is closed by its own last point.
    for (int j = 1; j <= circles; ++j) {
        const double xj = j;
        path circle;
        circle.points.reserve(362);
        circle.points.push_back({polar_radius_d * xj / xcircles, 0});
        const float m = to_single(polar_radius_d * xj / xcircles);
        for (int deg = 0; deg <= 360; ++deg)
            circle.points.push_back(polar_point(m, to_single(deg / degrees_per_radian), memo));
        plot.paths.push_back(std::move(circle));
    }
    plot.paths.push_back(line(line_style{}, {polar_radius, 0}, {-polar_radius, 0}));

    // E-plane (upper half, angle +deg) then H-plane (lower half, -deg). A
    // power ratio P lies at the radius 30 log10(P 10^4) / 4 mm: 7.5 mm per
    // 10 dB, -40 dB at the centre.
    for (int j = 0; j <= 1; ++j) {
        const degree_values& power = (j == 0) ? e_plane : h_plane;
        path curve;
        curve.style.width_pt = 2;
        curve.points.reserve(whole_degrees);
        for (int deg = 0; deg <= 180; ++deg) {
            // Integer negation: the H-plane angle at 0 degrees is 0, not -0.
            const int angle_deg = (j == 0) ? deg : -deg;
            const float ang = to_single(angle_deg / degrees_per_radian);
            float m = to_single(power[static_cast<std::size_t>(deg)] * mscale);
            if (!(m > 1)) continue;
            // The double log10 of the float m, held in float (not log10f).
            m = to_single(elementary::log10(memo, static_cast<double>(m)));
            // m * radius in float, then divided in double.
            m = to_single(static_cast<double>(m * polar_radius) / xcircles);
            curve.points.push_back(polar_point(m, ang, memo));
        }
        plot.paths.push_back(std::move(curve));
    }

    plot.labels.push_back(text_at(-4, 25, font::helvetica_bold, 10, "E-plane "));
    plot.labels.push_back(text_at(-4, -27, font::helvetica_bold, 10, "H-plane "));
    // dB labels on the left half of the axis, each just outside its circle
    // and 1 mm above the axis.
    plot.labels.push_back(text_at(-36.5, 1, font::helvetica_bold, 8, "0 dB"));
    plot.labels.push_back(text_at(-27, 1, font::helvetica_bold, 8, "-10 "));
    plot.labels.push_back(text_at(-19.5, 1, font::helvetica_bold, 8, "-20 "));
    plot.labels.push_back(text_at(-12, 1, font::helvetica_bold, 8, "-30 "));
    plot.labels.push_back(text_at(-75, -30, font::helvetica_bold, 12, "KESTA 1997"));
    return plot;
}

namespace {

// One curve of the graph and its legend; the legend's places are fractions
// of f_over_d_scale (x) and graph_height (y).
struct curve_look {
    colour ink;
    double width_pt;
    std::vector<double> dash_pt;
    double sample_x1, sample_x2, sample_y;
    double label_x, label_y;
    const char* label;
};

// The line of a curve: its width and dashes, in its colour or in black.
line_style curve_style(const curve_look& look, bool in_colour) {
    line_style style;
    style.width_pt = look.width_pt;
    style.dash_pt = look.dash_pt;
    style.ink = in_colour ? look.ink : black;
    return style;
}

// A curve's legend: a short sample of its line, then its label in its colour.
void add_legend(section& graph, const curve_look& look, const line_style& style) {
    const double sample_y = look.sample_y * graph_height_d;
    graph.paths.push_back(
        line(style, {look.sample_x1 * f_over_d_scale_d, sample_y}, {look.sample_x2 * f_over_d_scale_d, sample_y}));
    label legend =
        text_at(look.label_x * f_over_d_scale_d, look.label_y * graph_height_d, font::times_bold, 12, look.label);
    legend.ink = style.ink;
    graph.labels.push_back(legend);
}

}  // namespace

section efficiency_graph(const efficiency_results& results, bool in_colour, const degree_values* aperture) {
    section graph;
    graph.origin = {40, 37};

    line_style frame_style;
    frame_style.width_pt = 2;
    path frame;
    frame.style = frame_style;
    frame.points = {{0, 0}, {graph_width, 0}, {graph_width, graph_height}, {0, graph_height}, {0, 0}};
    graph.paths.push_back(std::move(frame));

    const line_style thin{};
    // f/D grid 0.3 to 0.9, labels 2 mm left of the line, 4 mm below the frame.
    for (int j = 3; j <= 9; ++j) {
        const float x = to_single((j - 2.5) * 0.1 * f_over_d_scale_d);
        graph.paths.push_back(line(thin, {x, 0}, {x, graph_height}));
        graph.labels.push_back(text_at(x - 2, -4, font::helvetica_bold, 10, "0." + std::to_string(j)));
    }
    // End labels of the f/D axis, where the frame's edges stand.
    graph.labels.push_back(text_at(-2, -4, font::helvetica_bold, 10, "0.25"));
    graph.labels.push_back(text_at(graph_width - 2, -3, font::helvetica_bold, 10, "1.0"));
    // Percent grid every 10 %, labels 6 mm left of the frame, 1 mm below.
    for (int j = 1; j <= 9; ++j) {
        const float y = to_single(j * 0.1 * graph_height_d);
        graph.paths.push_back(line(thin, {0, y}, {graph_width, y}));
        graph.labels.push_back(text_at(-6, y - 1, font::helvetica_bold, 10, std::to_string(10 * j)));
    }
    // dB scale: 1 mm ticks outside the right edge at the power ratio
    // 10^(-j/10) of 100 %, labels 2 mm right of the frame.
    for (int j = 1; j <= 8; ++j) {
        const float y = to_single(elementary::pow10(-0.1 * j) * graph_height_d);
        graph.paths.push_back(line(thin, {graph_width, y}, {graph_width + 1, y}));
        graph.labels.push_back(text_at(graph_width + 2, y - 1, font::helvetica_bold, 10, std::to_string(j) + " dB"));
    }

    // The curves: the efficiency, then the fraction lost to illumination,
    // spillover and blockage. Each plots (f_over_D[a] - 0.25) f_over_d_scale
    // against its value times graph_height, at the half-angles 90 down to 28
    // (efficiency) or 90 down to 30 in steps of 5 (the losses).
    static const curve_look looks[4] = {
        {{1, 0, 0}, 2, {}, 0.02, 0.08, 0.95, 0.09, 0.94, "MAX Possible Efficiency"},
        {{0, 1, 0}, 1, {6, 5}, 0.47, 0.53, 0.87, 0.56, 0.86, "Illumination "},
        {{0, 0, 1}, 1, {2, 2}, 0.47, 0.53, 0.83, 0.56, 0.82, "Spillover "},
        {{1, 0.5, 0.5}, 1, {6, 3, 2, 3}, 0.47, 0.53, 0.77, 0.56, 0.76, "Feed Blockage "},
    };
    const degree_values* const curve_values[4] = {&results.efficiency, &results.illum_eff, &results.spill_eff,
                                                  &results.blockage_eff};
    for (int c = 0; c < 4; ++c) {
        const curve_look& look = looks[c];
        const degree_values& values = *curve_values[c];
        const bool is_efficiency = (c == 0);
        const line_style style = curve_style(look, in_colour);

        path curve;
        curve.style = style;
        auto at_angle = [&](int a) {
            const std::size_t at = static_cast<std::size_t>(a);
            const double value = is_efficiency ? values[at] : 1 - values[at];
            return point{(results.f_over_D[at] - 0.25) * f_over_d_scale_d, value * graph_height_d};
        };
        // The curve starts at 90 degrees and its list of angles does too.
        curve.points.push_back(at_angle(90));
        const int last_angle = is_efficiency ? 28 : 30;
        const int step = is_efficiency ? 1 : 5;
        for (int ang = 90; ang >= last_angle; ang -= step) curve.points.push_back(at_angle(ang));
        graph.paths.push_back(std::move(curve));
        add_legend(graph, look, style);
        if (is_efficiency) {
            // Heading of the loss legends, then the warning under the top row.
            label losses =
                text_at(0.47 * f_over_d_scale_d, 0.94 * graph_height_d, font::times_bold, 12, "AFTER LOSSES:");
            losses.ink = style.ink;
            graph.labels.push_back(losses);
            label warning = text_at(0.09 * f_over_d_scale_d, 0.86 * graph_height_d, font::times_bold_italic, 12,
                                    "REAL WORLD at least 15% lower");
            warning.ink = style.ink;
            graph.labels.push_back(warning);
        }
    }

    // Axis titles; the vertical one reads upwards from (-10, 40).
    graph.labels.push_back(text_at(45, -12, font::helvetica_bold, 18, "Parabolic Dish f/D"));
    label upright = text_at(-10, 40, font::helvetica_bold, 18, "Efficiency %");
    upright.turned = true;
    graph.labels.push_back(upright);

    // The field analysis's aperture efficiency, at the half-angles of the
    // efficiency curve, with its legend between the efficiency's and the
    // warning (above any efficiency a feed reaches); after everything else,
    // so that a page without it is unchanged.
    if (aperture != nullptr) {
        const curve_look look{{0.55, 0, 0.65}, 2, {8, 3}, 0.02, 0.08, 0.91, 0.09, 0.90, "Field Aperture Efficiency"};
        const line_style style = curve_style(look, in_colour);
        path curve;
        curve.style = style;
        for (int ang = 90; ang >= 28; --ang) {
            const std::size_t at = static_cast<std::size_t>(ang);
            const double value = (*aperture)[at];
            curve.points.push_back({(results.f_over_D[at] - 0.25) * f_over_d_scale_d, value * graph_height_d});
        }
        graph.paths.push_back(std::move(curve));
        add_legend(graph, look, style);
    }
    return graph;
}

label text_at(double x_mm, double y_mm, font face, double size_pt, std::string text) {
    label l;
    l.at = {x_mm, y_mm};
    l.runs.push_back({face, size_pt, std::move(text)});
    return l;
}

label title_label(const std::string& title) {
    // Centred on 306 points, the middle of a US letter page, 9.7 inches up.
    label l = text_at(306 / points_per_mm, 9.7 * mm_per_inch, font::times_bold, 18, title);
    l.align = anchor::middle;
    return l;
}

section heading(const std::string& title, const diameters& sizes) {
    section top;
    top.origin = {0, 0};
    top.labels.push_back(title_label(title));
    // The diameters in wavelengths, 3 significant digits; the letter l of
    // the Symbol font is a lambda.
    const double values[2] = {sizes.dish, sizes.feed};
    const char* const names[2] = {"Dish diameter = ", "Feed diameter = "};
    const double heights_in[2] = {6.7, 6.5};
    for (int k = 0; k < 2; ++k) {
        char digits[24];
        const std::string value(digits, write_general(digits, values[k], 3));
        label l = text_at(5.5 * mm_per_inch, heights_in[k] * mm_per_inch, font::times_bold, 12, names[k] + value);
        l.runs.push_back({font::symbol, 12, " l"});
        top.labels.push_back(l);
    }
    return top;
}

drawing describe_page(const degree_values& e_plane, const degree_values& h_plane, const efficiency_results& results,
                      const diameters& sizes, const page_answers& answers, const degree_values* aperture,
                      elementary::memo* memo) {
    drawing page;
    page.title = answers.title;
    page.in_colour = answers.colour;
    page.sections[heading_section] = heading(answers.title, sizes);
    page.sections[polar_section] = polar_plot(e_plane, h_plane, memo);
    page.sections[graph_section] = efficiency_graph(results, answers.colour, aperture);
    return page;
}

}  // namespace page
