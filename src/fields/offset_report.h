// The offset dish's figures for one run: its geometry and the feed tilts of
// its table and its CSV file.
#pragma once

#include <optional>
#include <vector>

#include "fields/beam.h"
#include "fields/feed_model.h"
#include "fields/offset.h"

// The offset dish's beam for the beam page, at one feed tilt: the angles
// from 0 to asin(8/D) (90 degrees for a dish of 8 wavelengths or less) and
// the powers there, relative to the co-polar power on the axis. In the
// figures and the powers the E-plane stands for the plane of symmetry (the
// side toward the far rim), the H-plane for the plane across it, and the
// cross-polar power is that across it; half_angle_deg is the feed's tilt
// and f_over_d the equivalent f/D.
// - Beamwidth: in the plane of symmetry, where the beam is not symmetric,
//   the sum of the angles on either side where the power first falls to
//   half; across it, twice the angle.
// - First sidelobe: the first maximum after the first minimum within 8/D
//   radians of the axis; in the plane of symmetry, the higher of its two
//   sides.
// - Gain and cross-polar peak: those of the table's row.
struct offset_page_beam {
    beam_figures figures;
    std::vector<double> angle_deg;
    std::vector<beam_powers> powers;
};

struct offset_report {
    offset_geometry geometry;
    offset_feed feed;
    bool has_phase = false;
    std::optional<double> wavelength_m;  // with the frequency: the lengths in millimetres too
    // The table's rows in the order of their tilts: theta0 - 10 to theta0 + 10
    // degrees in steps of 2, and the user's tilt when given.
    std::vector<offset_figures> rows;
    std::optional<std::size_t> own_row;  // the user's tilt among rows
    std::size_t best_row = 0;            // the largest aperture efficiency among rows
    // Every whole degree from round(theta0) - 10 to round(theta0) + 10, when asked.
    std::vector<offset_figures> csv_rows;
    // With the beam page: the beam at the best row's tilt.
    std::optional<offset_page_beam> page_beam;
};

// The figures of the dish of geometry g fed by the two cuts.
offset_report analyse_offset(const plane_cut& e_plane, const plane_cut& h_plane, const offset_geometry& g,
                             offset_feed feed, std::optional<double> own_tilt_deg, bool with_csv_rows,
                             bool with_page_beam = false);
