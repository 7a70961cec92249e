// Golden-section search for a maximum: the phase centre's search and the
// beam's peaks narrow a bracket the same way.
#pragma once

#include <algorithm>
#include <cmath>

namespace numeric {

struct golden_bracket {
    double lo;
    double hi;
    double best_value;  // the larger of f at the bracket's two inner points
};

// Which end of the bracket moves when f is the same at its two inner points,
// or either value is not a number: the upper end comes down, or the lower
// end goes up.
enum class golden_tie { lower_hi, raise_lo };

// Narrows [lo, hi] around the largest value of f, which is taken to have one
// maximum there, until the bracket is no wider than tolerance.
template <typename F>
golden_bracket golden_section_max(F&& f, double lo, double hi, double tolerance,
                                  golden_tie tie = golden_tie::lower_hi) {
    const double golden = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = hi - golden * (hi - lo);
    double x2 = lo + golden * (hi - lo);
    double f1 = f(x1);
    double f2 = f(x2);
    while (hi - lo > tolerance) {
        if (tie == golden_tie::raise_lo ? !(f1 > f2) : f1 < f2) {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + golden * (hi - lo);
            f2 = f(x2);
        } else {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - golden * (hi - lo);
            f1 = f(x1);
        }
    }
    return {lo, hi, std::max(f1, f2)};
}

}  // namespace numeric
