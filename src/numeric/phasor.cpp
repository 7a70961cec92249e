#include "numeric/phasor.h"

#include <cmath>

#include "base/constants.h"
#include "numeric/elementary.h"

// x reduced by quarter turns (pi/2 in two parts, after Cody and Waite), then
// the Taylor series of both on [-pi/4, pi/4], whose first omitted terms are
// below 1e-18. Beyond 1e5 radians the program's own sine and cosine.
std::complex<double> unit_phasor(double x) {
    if (!(std::fabs(x) < 1e5)) return {portable::cos(x), portable::sin(x)};
    constexpr double pio2_hi = 1.57079632673412561417e+00;  // 33 bits: k pio2_hi is exact
    constexpr double pio2_lo = 6.07710050650619224932e-11;
    const double k = std::nearbyint(x * (2.0 / pi));
    const double r = (x - k * pio2_hi) - k * pio2_lo;
    const double r2 = r * r;
    double s = 1.0 / 355687428096000.0;  // 1/17!
    for (const double f : {-1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0, 1.0 / 362880.0, -1.0 / 5040.0,
                           1.0 / 120.0, -1.0 / 6.0, 1.0})
        s = s * r2 + f;
    s *= r;
    double c = 1.0 / 6402373705728000.0;  // 1/18!
    for (const double f : {-1.0 / 20922789888000.0, 1.0 / 87178291200.0, -1.0 / 479001600.0, 1.0 / 3628800.0,
                           -1.0 / 40320.0, 1.0 / 720.0, -1.0 / 24.0, 0.5})
        c = c * r2 + f;
    c = 1.0 - c * r2;
    switch (static_cast<long long>(k) & 3) {
    case 0:
        return {c, s};
    case 1:
        return {-s, c};
    case 2:
        return {-c, -s};
    default:
        return {s, -c};
    }
}

double half_angle_tan(double x) {
    const std::complex<double> p = unit_phasor(0.5 * x);
    return p.imag() / p.real();
}
