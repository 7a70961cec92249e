// Bessel functions of the first kind of integer order, the program's own:
// the C++17 special functions are missing from libc++ and from the browser's
// build, and the dish's far field needs them on every build.
#pragma once

#include <vector>

namespace bessel {

// J_0(x) .. J_n_max(x) for x >= 0, into out (resized to n_max + 1), by
// Miller's backward recurrence J_(k-1) = (2k/x) J_k - J_(k+1) from an order
// far above both n_max and x, normalised by J_0 + 2 (J_2 + J_4 + ...) = 1.
// Every value is within about 1e-15 of the true one (absolute). The work
// grows with x and n_max: meant for x up to a few hundred.
void orders(double x, int n_max, std::vector<double>& out);

// J_0(x) and J_2(x) for any real x: the recurrence up to x = 30, Hankel's
// asymptotic series beyond, within about 1e-15 (absolute) everywhere.
double j0(double x);
double j2(double x);

}  // namespace bessel
