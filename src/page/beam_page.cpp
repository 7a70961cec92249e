#include "page/beam_page.h"

#include <algorithm>
#include <cmath>

#include "numeric/elementary.h"
#include "text/number_text.h"

namespace page {

namespace {

// The curves' looks: E-plane solid, H-plane dashed, cross-polar dotted,
// each in its colour on a colour page.
struct curve_look {
    colour ink;
    double width_pt;
    std::vector<double> dash_pt;
    const char* name;
};
const curve_look looks[3] = {
    {{1, 0, 0}, 1.5, {}, "E-plane co-polar"},
    {{0, 0, 1}, 1.5, {6, 3}, "H-plane co-polar"},
    {{0, 1, 0}, 1.5, {2, 2}, "45-degree cross-polar"},
};
// The same curves' names for an offset dish.
const char* const offset_names[3] = {"Plane of symmetry", "Across it", "Cross-polar across"};

// A round step of the angle scale giving 4 to 10 divisions of span.
double angle_step(double span) {
    for (double step : {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0})
        if (span / step <= 10.0) return step;
    return 30.0;
}

// The decimals a step's labels need.
int step_decimals(double step) { return step >= 1.0 ? 0 : step >= 0.1 ? 1 : 2; }

double decibels(double power) { return power > 0.0 ? 10.0 * portable::log10(power) : -1000.0; }

}  // namespace

box label_box(const point& origin, const label& l) {
    double width_pt = 0.0, size_pt = 0.0;
    for (const text_run& run : l.runs) {
        width_pt += text_width(run.face, run.size_pt, run.text);
        size_pt = std::max(size_pt, run.size_pt);
    }
    const double width = width_pt / points_per_mm;
    // Ascent and descent of the standard fonts: under 0.75 and 0.25 of the size.
    const double up = 0.75 * size_pt / points_per_mm;
    const double down = 0.25 * size_pt / points_per_mm;
    const double x = origin.x + l.at.x;
    const double y = origin.y + l.at.y;
    const double start = l.align == anchor::middle ? -width / 2 : 0.0;
    if (l.turned) return {x - up, y + start, x + down, y + start + width};
    return {x + start, y - down, x + start + width, y + up};
}

drawing describe_beam_page(const beam_page_input& input) {
    drawing page;
    page.title = input.title;
    page.in_colour = input.in_colour;
    const beam_figures& f = input.figures;

    // The heading: the title centred at the top, then the figures.
    section& top = page.sections[heading_section];
    top.origin = {0, 0};
    top.labels.push_back(title_label(input.title));
    char digits[24];
    label dish = text_at(30, 230, font::times_bold, 12,
                         "Dish diameter = " + std::string(digits, write_general(digits, input.dish_wl, 4)));
    dish.runs.push_back({font::symbol, 12, " l"});
    top.labels.push_back(dish);
    const std::string symmetric_lines[] = {
        "f/D " + fixed_text(f.f_over_d, 3) + " (half-angle " + fixed_text(f.half_angle_deg, 2) + " degrees), gain " +
            optional_fixed_text(f.gain_dbi, 2) + " dBi",
        "Beamwidth (-3 dB): E-plane " + optional_fixed_text(f.beamwidth_e_deg, 3) + ", H-plane " +
            optional_fixed_text(f.beamwidth_h_deg, 3) + " degrees",
        "First sidelobe: E-plane " + optional_fixed_text(f.sidelobe_e_db, 2) + " dB, H-plane " +
            optional_fixed_text(f.sidelobe_h_db, 2) + " dB",
        "Cross-polar peak, 45-degree plane: " + optional_fixed_text(f.cross_polar_db, 2) + " dB",
    };
    const std::string offset_lines[] = {
        "Offset dish, feed tilt " + fixed_text(f.half_angle_deg, 2) + " degrees (equivalent f/D " +
            fixed_text(f.f_over_d, 3) + "), gain " + optional_fixed_text(f.gain_dbi, 2) + " dBi",
        "Beamwidth (-3 dB): plane of symmetry " + optional_fixed_text(f.beamwidth_e_deg, 3) + ", across it " +
            optional_fixed_text(f.beamwidth_h_deg, 3) + " degrees",
        "First sidelobe: plane of symmetry " + optional_fixed_text(f.sidelobe_e_db, 2) + " dB, across it " +
            optional_fixed_text(f.sidelobe_h_db, 2) + " dB",
        "Cross-polar peak across the plane of symmetry: " + optional_fixed_text(f.cross_polar_db, 2) + " dB",
    };
    const std::string(&lines)[4] = input.offset_dish ? offset_lines : symmetric_lines;
    double y = 224;
    for (const std::string& line : lines) {
        top.labels.push_back(text_at(30, y, font::times_bold, 12, line));
        y -= 6;
    }

    section& graph = page.sections[polar_section];
    graph.origin = {beam_graph_x, beam_graph_y};
    const double w = beam_graph_width, h = beam_graph_height;
    line_style frame_style;
    frame_style.width_pt = 1.5;
    graph.paths.push_back({frame_style, {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}}});

    const double span = input.angle_deg.empty() ? 0.0 : input.angle_deg.back();
    const double x_scale = span > 0.0 ? w / span : 0.0;
    const double y_scale = h / -beam_floor_db;
    const line_style grid{0.8, {}, colour{0.45, 0.45, 0.45}};
    // dB grid and its labels left of the frame.
    for (int db = 0; db >= static_cast<int>(beam_floor_db); db -= 10) {
        const double gy = h + db * y_scale;
        if (db != 0 && db != static_cast<int>(beam_floor_db)) graph.paths.push_back({grid, {{0, gy}, {w, gy}}});
        label l = text_at(-2, gy - 1.2, font::helvetica_bold, 9, std::to_string(db));
        // Right-aligned on x = -2: its start moved left by its width.
        l.at.x -= text_width(font::helvetica_bold, 9, l.runs[0].text) / points_per_mm;
        graph.labels.push_back(l);
    }
    // Angle grid and its labels under the frame.
    if (span > 0.0) {
        const double step = angle_step(span);
        const int places = step_decimals(step);
        for (int k = 0; k * step <= span * (1 + 1e-9); ++k) {
            const double gx = k * step * x_scale;
            if (k > 0 && gx < w - 1e-6) graph.paths.push_back({grid, {{gx, 0}, {gx, h}}});
            label l = text_at(gx, -5, font::helvetica_bold, 9, fixed_text(k * step, places));
            l.align = anchor::middle;
            graph.labels.push_back(l);
        }
    }
    graph.labels.push_back([&] {
        label l = text_at(w / 2, -12, font::helvetica_bold, 12, "Angle off the dish's axis, degrees");
        l.align = anchor::middle;
        return l;
    }());
    // The vertical title reads upwards, centred on the frame's height.
    label upright = text_at(-12, h / 2, font::helvetica_bold, 12, "Power relative to the axis, dB");
    upright.at.y -= text_width(font::helvetica_bold, 12, upright.runs[0].text) / points_per_mm / 2;
    upright.turned = true;
    graph.labels.push_back(upright);

    // The curves, each cut where it falls below the floor: the cut ends on
    // the floor itself, where the line between the two samples crosses it.
    for (int c = 0; c < 3; ++c) {
        const curve_look& look = looks[c];
        line_style style{look.width_pt, look.dash_pt, input.in_colour ? look.ink : black};
        if (c == 2 && !f.cross_polar_db) continue;
        path piece{style, {}};
        const auto value_db = [&](std::size_t i) {
            const beam_powers& p = input.powers[i];
            return decibels(c == 0 ? p.e_plane : c == 1 ? p.h_plane : p.cross);
        };
        const auto at = [&](double angle, double db) { return point{angle * x_scale, h + db * y_scale}; };
        for (std::size_t i = 0; i < input.angle_deg.size(); ++i) {
            const double db = std::min(0.0, value_db(i));
            const bool above = db >= beam_floor_db;
            if (i > 0) {
                const double before = std::min(0.0, value_db(i - 1));
                const bool was_above = before >= beam_floor_db;
                if (above != was_above) {
                    const double t = (beam_floor_db - before) / (db - before);
                    const double angle = input.angle_deg[i - 1] + t * (input.angle_deg[i] - input.angle_deg[i - 1]);
                    piece.points.push_back(at(angle, beam_floor_db));
                    if (!above) {
                        if (piece.points.size() >= 2) graph.paths.push_back(piece);
                        piece.points.clear();
                    }
                }
            }
            if (above) piece.points.push_back(at(input.angle_deg[i], db));
        }
        if (piece.points.size() >= 2) graph.paths.push_back(piece);

        // Its legend above the frame: a sample, then its name.
        const double lx = c * 50.0;
        graph.paths.push_back({style, {{lx, h + 6}, {lx + 10, h + 6}}});
        label name = text_at(lx + 12, h + 4.8, font::times_bold, 11, input.offset_dish ? offset_names[c] : look.name);
        name.ink = style.ink;
        graph.labels.push_back(name);
    }
    page.sections[graph_section].origin = {0, 0};
    return page;
}

}  // namespace page
