// Checks of the resampled pattern, beside the resampling in interpolate.cpp.
#pragma once

#include <string>

class talvorin;

// Ends the run if the pattern just resampled from fname (Ep after the first
// file, npatt 1; Hp after the second) holds a value the page cannot show:
// not a number (the spline of points too close together for double
// precision) or a ratio above max_drawn_ratio (a spline overshooting far
// above the maximum). The first such degree is named, on the standard
// error. Negative values have been dealt with by talvorin::interpolate.
void check_resampled(const talvorin& record, const std::string& fname);
