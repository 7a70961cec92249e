// The cubic spline through a pattern's points and its evaluation.
//
// Cubic spline with end slopes from the end chords: the tridiagonal system
// for the second derivatives is solved by one forward sweep and one back
// substitution (the classic "spline"/"splint" pair of Numerical Recipes,
// with indices from 0). Every step keeps its order of operations: the table
// printed later depends on the last digit.
#include "numeric/spline.h"

#include <cmath>
#include <ostream>

#include "base/messages.h"
#include "base/stop.h"

// The forward sweep below would never stop for n = 0, hence the check.
std::array<double, whole_degrees> spline_second_derivatives(const pattern_points& points, std::ostream& err) {
    if (points.count < 2) stop_run(err, messages::too_few_spline_points);

    const std::array<double, whole_degrees>& in_ang = points.angle_deg;
    const std::array<double, whole_degrees>& in_ratio = points.ratio;
    std::array<double, whole_degrees> y2{};
    double x[whole_degrees];
    double y[whole_degrees];
    double u[whole_degrees];

    const int n = points.count - 1;

    // End slopes from the end chords.
    const double yp1 = (in_ratio[1] - in_ratio[0]) / (in_ang[1] - in_ang[0]);
    const double ypn = (in_ratio[n] - in_ratio[n - 1]) / (in_ang[n] - in_ang[n - 1]);

    for (int i = 0; i <= n; ++i) {
        x[i] = in_ang[i];
        y[i] = in_ratio[i];
    }

    // First row. A slope above 9.9e+29 means "not given": natural end.
    if (yp1 > 9.9e+29) {
        y2[0] = 0.0;
        u[0] = 0.0;
    } else {
        y2[0] = -0.5;
        u[0] = (3.0 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - yp1);
    }

    // Forward sweep, i = 1 .. n-1 (no pass for two points).
    for (int i = 1; i != n; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }

    // Last row.
    double qn;
    double un;
    if (ypn > 9.9e+29) {
        qn = 0.0;
        un = 0.0;
    } else {
        qn = 0.5;
        un = (3.0 / (x[n] - x[n - 1])) * (ypn - (y[n] - y[n - 1]) / (x[n] - x[n - 1]));
    }
    y2[n] = (un - qn * u[n - 1]) / (qn * y2[n - 1] + 1.0);

    // Back substitution.
    for (int k = n - 1; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
    return y2;
}

// Bisection for the bracketing interval (an abscissa equal to x moves klo,
// so an interior point xa[j] is bracketed by [j, j+1]), then the cubic of
// that interval. Below xa[0] the bracket is [0, 1], above xa[n] it is
// [n-1, n]: no clamping. A zero or NaN bracket width is reported on
// standard error and the evaluation goes on (its value is then not a number
// or infinite).
double spline_at(const double xa[], const double ya[], const double y2a[], int n, double x, std::ostream& err) {
    int klo = 0;
    int khi = n;
    while (khi - klo > 1) {
        const int k = (khi + klo) >> 1;
        if (xa[k] > x)
            khi = k;
        else
            klo = k;
    }
    const double h = xa[khi] - xa[klo];
    if (h == 0.0 || std::isnan(h)) err << messages::bad_spline_bracket;
    const double a = (xa[khi] - x) / h;
    const double b = (x - xa[klo]) / h;
    return a * ya[klo] + b * ya[khi] + (((a * a) * a - a) * y2a[klo] + ((b * b) * b - b) * y2a[khi]) * (h * h) / 6.0;
}
