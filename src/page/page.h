// The page as a description: every line and every piece of text the page
// shows, where it goes and how it looks, built once from the run's results. The
// writers of the three page formats (EPS, PDF, SVG) draw from it, so the
// three show the same drawing.
//
// Positions are millimetres from the origin of the element's section, and
// a section's origin is millimetres from the lower left corner of a US
// Letter page, y upwards, as in PostScript. Line widths, dash lengths and
// font sizes are points. A millimetre is 2.834646 points, the length the
// EPS page defines for it, so every format puts a point at the same place.
#pragma once

#include <string>
#include <vector>

#include "analysis/efficiency.h"
#include "numeric/elementary.h"
#include "numeric/pattern.h"
#include "page/fonts.h"

namespace page {

inline constexpr double points_per_mm = 2.834646;
inline constexpr double mm_per_inch = 72 / points_per_mm;
// The page's size in points: US Letter.
inline constexpr double page_width_pt = 612;
inline constexpr double page_height_pt = 792;
// The part of the page that holds the drawing, in points: the EPS bounding
// box, left, bottom, right, top.
inline constexpr double drawing_box_pt[4] = {60, 60, 550, 715};

struct point {
    double x;
    double y;
};

struct colour {
    double red;
    double green;
    double blue;
};
inline constexpr colour black{0, 0, 0};

// How a line or a text is drawn. colour is the one the drawing uses: black
// on a monochrome page.
struct line_style {
    double width_pt = 1;
    std::vector<double> dash_pt;  // on, off, on, ... lengths; empty: solid
    colour ink = black;
};

// An open line through its points, in order; fewer than two points draw
// nothing.
struct path {
    line_style style;
    std::vector<point> points;
};

// A piece of text in one font; a label sets its runs one after the other.
// text is in the font's own encoding: for the text fonts the bytes as typed
// (ASCII, or a title in whatever the console gave), for Symbol its codes
// (the letter l is a lambda).
struct text_run {
    font face;
    double size_pt;
    std::string text;
};

enum class anchor { start, middle };

// Text on a baseline through at: starting there, or centred on it with the
// fonts' widths. A turned label reads upwards, turned 90 degrees
// counter-clockwise about at.
struct label {
    point at;
    anchor align = anchor::start;
    bool turned = false;
    colour ink = black;
    std::vector<text_run> runs;
};

// A label of one run of text in face at size_pt, its baseline starting at
// (x_mm, y_mm).
label text_at(double x_mm, double y_mm, font face, double size_pt, std::string text);

// The title of a page, as the main page and the beam page set it: Times
// Bold 18, centred across the page 9.7 inches up from its lower edge.
label title_label(const std::string& title);

// One part of the page with its own origin.
struct section {
    point origin;
    std::vector<path> paths;
    std::vector<label> labels;
};

// The polar plot of both patterns, origin 110 mm right and 202 mm up. Its
// paths, in this order: the four dB circles (-30 to 0 dB), the horizontal
// axis, the E-plane curve, the H-plane curve. A curve's points are the
// drawn degrees, 0 to 180; a level at or below -40 dB is left out, and the
// line runs on from the last drawn point.
// Its cosines, sines and logarithms go through memo when there is one.
section polar_plot(const degree_values& e_plane, const degree_values& h_plane, elementary::memo* memo = nullptr);
inline constexpr int polar_circles = 4;
inline constexpr int polar_axis = 4;
inline constexpr int polar_e_curve = 5;
inline constexpr int polar_h_curve = 6;

// The efficiency graph against f/D, origin 40 mm right and 37 mm up. Its
// paths, in this order: the frame; the f/D grid lines 0.3 to 0.9; the
// percent grid lines 10 to 90; the dB ticks 1 to 8; then for each curve
// (efficiency, illumination, spillover, blockage) the curve and its legend
// sample; with the field analysis's aperture efficiency (aperture, index =
// half-angle, 28..90 drawn), its curve and sample last. Its labels: the scale labels, the legends, the axis titles,
// and the aperture curve's legend last. The curves and legends are black
// unless in_colour.
section efficiency_graph(const efficiency_results& results, bool in_colour, const degree_values* aperture = nullptr);
inline constexpr int graph_frame = 0;
inline constexpr int graph_f_over_d_lines = 1;   // 7 of them
inline constexpr int graph_percent_lines = 8;    // 9
inline constexpr int graph_db_ticks = 17;        // 8
inline constexpr int graph_curves = 25;          // curve c at 25 + 2c, its sample after it
inline constexpr int graph_aperture_curve = 33;  // with the field analysis; its sample after it

// The heading, origin the page's corner. Its labels, in this order: the
// title centred at the top, the dish diameter and the feed diameter in
// wavelengths (3 significant digits, then a Symbol lambda).
section heading(const std::string& title, const diameters& sizes);

// The answers the page takes from the dialogue.
struct page_answers {
    std::string title;  // as typed: at most 80 characters
    bool colour = false;
};

// The whole page: the heading, the polar plot and the graph.
struct drawing {
    std::string title;  // as typed
    bool in_colour = false;
    section sections[3];
};
inline constexpr int heading_section = 0;
inline constexpr int polar_section = 1;
inline constexpr int graph_section = 2;
// With aperture, the efficiency graph shows the field analysis's aperture
// efficiency too.
drawing describe_page(const degree_values& e_plane, const degree_values& h_plane, const efficiency_results& results,
                      const diameters& sizes, const page_answers& answers, const degree_values* aperture = nullptr,
                      elementary::memo* memo = nullptr);

// Rounds to single precision. The plots hold angles, radii and coordinates
// as float and widen them again, and the EPS digits depend on that
// rounding. The volatile store keeps it: g++ 12 at -O2 has been seen to
// drop the round trip double -> float -> double of the two parts of a
// std::complex<double> (SLP vectorizer).
inline float to_single(double value) {
    volatile float rounded = static_cast<float>(value);
    return rounded;
}

}  // namespace page
