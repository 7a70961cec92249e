// The offset dish's figures for one run: its geometry and the feed tilts of
// its table and its CSV file.
#pragma once

#include <optional>
#include <vector>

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
};

// The figures of the dish of geometry g fed by the two cuts.
offset_report analyse_offset(const plane_cut& e_plane, const plane_cut& h_plane, const offset_geometry& g,
                             offset_feed feed, std::optional<double> own_tilt_deg, bool with_csv_rows);
