// Cubic spline through the current pattern points and its evaluation.
//
// Cubic spline with end slopes from the end chords: the tridiagonal system
// for the second derivatives is solved by one forward sweep and one back
// substitution (the classic "spline"/"splint" pair of Numerical Recipes,
// with indices from 0). Every step keeps its order of operations: the table
// printed later depends on the last digit.
#include <cmath>
#include <iostream>

#include "record/stop.h"
#include "record/talvorin.h"

// Fits the spline through (in_ang[0..n], in_ratio[0..n]), n = in_count - 1,
// and leaves its second derivatives (ratio per square degree) in y2[0..n].
// Entries of y2 above n are left as they were. The angles must be strictly
// ascending; fewer than two points end the run, since no spline exists and
// the forward sweep below would never stop for n = 0.
void talvorin::spline() {
    if (in_count < 2) stop_run(std::cerr, " Too few points in pattern file: at least 2 needed\n");

    double x[max_ang];
    double y[max_ang];
    double u[max_ang];

    const int n = in_count - 1;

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
}

// Bisection for the bracketing interval (an abscissa equal to x moves klo,
// so an interior point xa[j] is bracketed by [j, j+1]), then the cubic of
// that interval. Below xa[0] the bracket is [0, 1], above xa[n] it is
// [n-1, n]: no clamping. A zero or NaN bracket width is reported on
// standard error and the evaluation goes on (its value is then not a number
// or infinite).
void Splint(const double xa[], const double ya[], const double y2a[], int n, double x, double& y) {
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
    if (h == 0.0 || std::isnan(h)) std::cerr << "Bad xa input to routine splint\n";
    const double a = (xa[khi] - x) / h;
    const double b = (x - xa[klo]) / h;
    y = a * ya[klo] + b * ya[khi] + (((a * a) * a - a) * y2a[klo] + ((b * b) * b - b) * y2a[khi]) * (h * h) / 6.0;
}
