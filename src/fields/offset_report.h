// The offset dish's figures for one run: its geometry and the feed tilts of
// its table and its CSV file.
#pragma once

#include <optional>
#include <vector>

#include "fields/aperture.h"
#include "fields/beam.h"
#include "fields/feed_model.h"
#include "fields/offset.h"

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
    // With the beam page: the beam at the best row's tilt. In its figures
    // and powers the E-plane stands for the plane of symmetry (the side
    // toward the far rim), the H-plane for the plane across it, and the
    // cross-polar power is that across it; half_angle_deg is the feed's tilt
    // and f_over_d the equivalent f/D.
    // - Beamwidth: in the plane of symmetry, where the beam is not
    //   symmetric, the sum of the angles on either side where the power
    //   first falls to half; across it, twice the angle.
    // - First sidelobe: the first maximum after the first minimum within
    //   8/D radians of the axis; in the plane of symmetry, the higher of its
    //   two sides.
    // - Gain and cross-polar peak: those of the table's row.
    std::optional<beam_curve> page_beam;
};

// The figures of the dish of geometry g fed by the feed of the symmetric
// dish's analysis, whose phase centre at the same half-angle starts the
// phase-centre search.
offset_report analyse_offset(const aperture_analysis& symmetric, const offset_geometry& g, offset_feed feed,
                             std::optional<double> own_tilt_deg, bool with_csv_rows, bool with_page_beam = false);
