#include "numeric/bessel.h"

#include <algorithm>
#include <cmath>

#include "base/constants.h"
#include "numeric/elementary.h"

namespace {

// Above this the asymptotic series is used: its smallest term there is
// below 1e-25 of the leading one.
constexpr double asymptotic_from = 30.0;
// A value of the recurrence above this is scaled down by its inverse,
// everything kept with it: the recurrence grows fast from its start when x
// is small.
constexpr double rescale_above = 1e250;
// Below this the power series is used instead, whose first terms are then
// the whole value.
constexpr double series_below = 1e-3;

// The order the recurrence starts from: beyond the largest of n_max and x by
// enough that the start's error falls below 1e-16 of the values kept.
int start_order(double x, int n_max) {
    const double top = std::max(static_cast<double>(n_max), x);
    int m = static_cast<int>(top + 3.0 * std::sqrt(top)) + 28;
    return m + (m % 2);  // even, so that the normalising sum ends on J_0
}

// J_n(x) from Hankel's asymptotic expansion, x >= asymptotic_from:
// sqrt(2 / (pi x)) (P cos chi - Q sin chi), chi = x - (n/2 + 1/4) pi, the
// terms summed while they fall.
double hankel(int n, double x) {
    const double mu = 4.0 * n * n;
    double p = 1.0, q = 0.0;
    double term = 1.0;
    double previous = 2.0;
    for (int k = 1; k < 200; ++k) {
        const double odd = 2.0 * k - 1.0;
        term *= (mu - odd * odd) / (k * 8.0 * x);
        if (std::fabs(term) >= previous || term == 0.0) break;
        previous = std::fabs(term);
        // Terms k = 1, 2, 3, 4, ... go to Q, P, Q, P with signs +, -, -, +.
        const double signed_term = (k % 4 == 1 || k % 4 == 0) ? term : -term;
        (k % 2 == 1 ? q : p) += signed_term;
        if (previous < 1e-18) break;
    }
    // chi = x - (2n + 1) pi / 4, reduced exactly in quarter turns.
    const double chi = x - (2.0 * n + 1.0) * (pi / 4.0);
    return std::sqrt(2.0 / (pi * x)) * (p * portable::cos(chi) - q * portable::sin(chi));
}

double single_order(int n, double x) {
    const double a = std::fabs(x);
    // J_n(-x) = (-1)^n J_n(x).
    const double sign = (x < 0.0 && n % 2 == 1) ? -1.0 : 1.0;
    if (a >= asymptotic_from) return sign * hankel(n, a);
    std::vector<double> values;
    bessel::orders(a, n, values);
    return sign * values[static_cast<std::size_t>(n)];
}

}  // namespace

namespace bessel {

void orders(double x, int n_max, std::vector<double>& out) {
    n_max = std::max(n_max, 0);
    out.assign(static_cast<std::size_t>(n_max) + 1, 0.0);
    if (!(x > 0.0)) {
        out[0] = 1.0;
        return;
    }
    if (x < series_below) {
        // J_n(x) = (x/2)^n / n! (1 - (x/2)^2 / (n + 1) + ...): three terms
        // leave under 1e-24 of the first.
        const double h = 0.5 * x;
        const double q = h * h;
        double lead = 1.0;
        for (int n = 0; n <= n_max; ++n) {
            if (n > 0) lead *= h / n;
            out[static_cast<std::size_t>(n)] =
                lead * (1.0 - q / (n + 1) * (1.0 - q / (2.0 * (n + 2)) * (1.0 - q / (3.0 * (n + 3)))));
        }
        return;
    }
    const int m = start_order(x, n_max);
    const double two_over_x = 2.0 / x;
    // From x = 2 up the values grow by less than 1e200 from the start to
    // J_0, so no scaling is needed there.
    const bool may_overflow = x < 2.0;
    double above = 0.0;   // J_(k+1)
    double here = 1e-30;  // J_k, k = m
    double sum = 0.0;     // 2 (J_2 + J_4 + ...) so far
    const auto step = [&](int k) {
        const double below = k * two_over_x * here - above;  // J_(k-1)
        above = here;
        here = below;
        if (k % 2 == 0) sum += 2.0 * above;
        if (may_overflow && std::fabs(here) > rescale_above) {
            const double scale = 1.0 / rescale_above;
            here *= scale;
            above *= scale;
            sum *= scale;
            for (double& v : out) v *= scale;
        }
    };
    int k = m;
    for (; k > n_max + 1; --k) step(k);
    for (; k > 0; --k) {
        step(k);
        out[static_cast<std::size_t>(k - 1)] = here;
    }
    const double norm = 1.0 / (here + sum);
    for (double& v : out) v *= norm;
}

double j0(double x) { return single_order(0, x); }
double j2(double x) { return single_order(2, x); }

}  // namespace bessel
