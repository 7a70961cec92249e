// The cubic spline through a pattern's points.
#pragma once

#include <array>
#include <iosfwd>

#include "numeric/pattern.h"

// Second derivatives (ratio per square degree) of the cubic spline through
// the points (angle_deg, ratio) 0..count-1, with end slopes from the end
// chords; entries from count on are 0. The angles must be strictly
// ascending; fewer than two points end the run, with the message on err,
// since no spline exists.
std::array<double, whole_degrees> spline_second_derivatives(const pattern_points& points, std::ostream& err);

// Evaluates at abscissa x the cubic spline through (xa[0..n], ya[0..n]) with
// second derivatives y2a[0..n]; n is the index of the last point, not the
// count. Outside xa[0]..xa[n] the end interval's cubic is continued. An
// interval of no width (or not a number) is reported on err, and the
// evaluation goes on.
double spline_at(const double xa[], const double ya[], const double y2a[], int n, double x, std::ostream& err);
