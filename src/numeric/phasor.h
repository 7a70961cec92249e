// The unit phasor cos x + j sin x by arithmetic alone, so that every build
// gives the same bits however its C library rounds: for the sums of
// thousands of terms (the dish's beam), where the program's double-double
// functions would cost too much and the C library's may differ in a last
// bit between builds.
#pragma once

#include <complex>

// Within about 1 unit in the last place of each part for |x| below 1e5
// radians; beyond, the program's own sine and cosine.
std::complex<double> unit_phasor(double x);

// tan(x / 2), the quotient of the parts of unit_phasor(x / 2), within a
// few units in the last place.
double half_angle_tan(double x);
