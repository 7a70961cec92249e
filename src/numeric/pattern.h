// A feed pattern as it passes through the run: the points of its file, then
// its levels on the whole-degree grid.
#pragma once

#include <array>

#include "base/constants.h"

// Values on the whole-degree grid, index = degrees off the feed axis, 0..180.
using degree_values = std::array<double, whole_degrees>;

// The points of one pattern file, in file order: count of them, 2..181 once
// the reader has taken the file.
struct pattern_points {
    int count = 0;
    std::array<double, whole_degrees> angle_deg{};  // degrees off the feed axis
    std::array<double, whole_degrees> level_db{};   // dB below the pattern maximum, as written
    std::array<double, whole_degrees> ratio{};      // power ratio, 10^(-level_db/10)
    // The phase column, degrees: only when every data line gives a phase.
    bool has_phase = false;
    std::array<double, whole_degrees> phase_deg{};
    // The file's first line is the converters' heading of a circular feed's
    // E-plane file (its field A): +1 for a right-hand feed, -1 left-hand;
    // 0 for any other file.
    int circular_hand = 0;
};
