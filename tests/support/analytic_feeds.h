// Closed-form feed fields for the tests of the field analysis, the beam and
// the offset dish, and the cuts a pattern file would hold of them.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "fields/feed_model.h"

namespace analytic_feeds {
inline constexpr double pi = 3.14159265358979323846;
}  // namespace analytic_feeds

// A field as a function of the angle off the feed's axis, in radians.
using field_function = std::function<std::complex<double>(double theta_rad)>;

// The field a cut sampled at a null of its feed takes there, so that the
// level is finite (300 dB down).
inline constexpr double null_field = 1e-15;

// cos^m(theta) in front of the feed, nothing behind it.
inline double cos_power(double theta, double m) {
    return theta < analytic_feeds::pi / 2 ? std::pow(std::cos(theta), m) : 0.0;
}

// The Huygens source's field, (1 + cos theta) / 2.
inline std::complex<double> huygens(double theta) { return 0.5 * (1.0 + std::cos(theta)); }

// A field with the phase of a feed whose phase centre lies delta wavelengths
// from the reference toward the dish, exp(+j omega t): +2 pi delta cos(theta).
inline field_function displaced(field_function f, double delta_wl) {
    return [f, delta_wl](double theta) {
        return f(theta) * std::polar(1.0, 2.0 * analytic_feeds::pi * delta_wl * std::cos(theta));
    };
}

// The cut of field f at the angles (degrees), as a pattern file would hold
// it: the level in dB below a field of 1, and the phase in degrees when
// with_phase. A field below least_field counts as least_field.
inline plane_cut sample(const field_function& f, const std::vector<double>& angles, bool with_phase,
                        double least_field = 0.0) {
    const double rad = analytic_feeds::pi / 180.0;
    plane_cut cut;
    for (double deg : angles) {
        const std::complex<double> value = f(deg * rad);
        cut.angle_deg.push_back(deg);
        cut.level_db.push_back(-20.0 * std::log10(std::max(std::abs(value), least_field)));
        if (with_phase) cut.phase_deg.push_back(std::arg(value) / rad);
    }
    return cut;
}
