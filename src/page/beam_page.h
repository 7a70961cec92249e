// The beam page: the dish's far field at one half-angle, E-plane and
// H-plane co-polar and 45-degree cross-polar power in dB against the angle
// off the dish's axis, with its figures written above the graph.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fields/beam.h"
#include "page/page.h"

namespace page {

// What the beam page shows.
struct beam_page_input {
    std::string title;  // as typed
    bool in_colour = false;
    double dish_wl = 0.0;
    beam_figures figures;             // at the page's half-angle
    std::vector<double> angle_deg;    // off the dish's axis, increasing from 0
    std::vector<beam_powers> powers;  // relative to the co-polar power on the axis
    // An offset dish's beam: the E-plane's figures and curve are those of
    // the plane of symmetry, the H-plane's those of the plane across it, the
    // cross-polar curve is across it, half_angle_deg is the feed's tilt and
    // f_over_d the equivalent f/D.
    bool offset_dish = false;
};

// The graph's frame: origin 40 mm right and 40 mm up, 145 mm wide for the
// angles from 0 to the last one given, 130 mm high for 0 to -50 dB.
inline constexpr double beam_graph_x = 40;
inline constexpr double beam_graph_y = 40;
inline constexpr double beam_graph_width = 145;
inline constexpr double beam_graph_height = 130;
inline constexpr double beam_floor_db = -50;

// The page: the heading section holds the title and the figures; the graph
// section the frame, the grid lines (every 10 dB, and a round step of
// angle), the curves (each cut where it falls below -50 dB, so a curve may
// be several paths), the legend's samples and every label. Every label lies
// outside the frame, where no curve or grid line runs, and the legend's
// samples beside their labels; the third section is empty.
drawing describe_beam_page(const beam_page_input& input);

// The box a label covers on the page, in mm from the page's corner: its
// width from the fonts' widths, from the largest descent below its baseline
// to the largest ascent above it; turned labels turned with it.
struct box {
    double left, bottom, right, top;
};
box label_box(const point& origin, const label& l);

}  // namespace page
