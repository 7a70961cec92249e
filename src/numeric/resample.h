// A pattern's points resampled on the whole-degree grid, and the check of
// what the page can show.
#pragma once

#include <iosfwd>
#include <string>

#include "numeric/pattern.h"

// The spline through the points evaluated at 0, 1, ..., 180 degrees: the
// power ratios. Angles outside the file's range take the end interval's
// cubic. A slightly negative value (above -0.1) becomes the floor 1e-06
// (-60 dB); a value of -0.1 or below ends the run at the first such degree,
// with the message on err.
degree_values resample_to_degrees(const pattern_points& points, std::ostream& err);

// Ends the run if the pattern resampled from fname holds a value the page
// cannot show: not a number (the spline of points too close together for
// double precision) or a ratio above max_drawn_ratio (a spline overshooting
// far above the maximum). The first such degree is named, on err.
void check_resampled(const degree_values& pattern, const std::string& fname, std::ostream& err);
