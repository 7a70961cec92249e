#include "fields/feed_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numeric/elementary.h"

namespace {

constexpr double pi = 3.14159265358979323846;

bool at_axis_end(double x) { return x == 0.0 || x == 180.0; }

}  // namespace

// The tridiagonal system of the second derivatives, solved by one forward
// sweep and one back substitution. End rows: zero slope at an axis end,
// zero second derivative elsewhere.
cubic_spline::cubic_spline(std::vector<double> x, std::vector<double> y)
    : x_(std::move(x)), y_(std::move(y)), y2_(x_.size(), 0.0) {
    const std::size_t n = x_.size();
    if (n < 3 && !(n == 2 && (at_axis_end(x_[0]) || at_axis_end(x_[1])))) return;  // a line or a point
    std::vector<double> u(n, 0.0);
    if (at_axis_end(x_[0])) {
        y2_[0] = -0.5;
        u[0] = (3.0 / (x_[1] - x_[0])) * ((y_[1] - y_[0]) / (x_[1] - x_[0]));
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double sig = (x_[i] - x_[i - 1]) / (x_[i + 1] - x_[i - 1]);
        const double p = sig * y2_[i - 1] + 2.0;
        y2_[i] = (sig - 1.0) / p;
        const double d = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]) - (y_[i] - y_[i - 1]) / (x_[i] - x_[i - 1]);
        u[i] = (6.0 * d / (x_[i + 1] - x_[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn = 0.0;
    double un = 0.0;
    if (at_axis_end(x_[n - 1])) {
        qn = 0.5;
        un = (3.0 / (x_[n - 1] - x_[n - 2])) * (-(y_[n - 1] - y_[n - 2]) / (x_[n - 1] - x_[n - 2]));
    }
    y2_[n - 1] = (un - qn * u[n - 2]) / (qn * y2_[n - 2] + 1.0);
    for (std::size_t k = n - 1; k-- > 0;) y2_[k] = y2_[k] * y2_[k + 1] + u[k];
}

double cubic_spline::operator()(double x) const {
    if (x_.empty()) return 0.0;
    if (!(x > x_.front())) return y_.front();
    if (!(x < x_.back())) return y_.back();
    const std::size_t hi = static_cast<std::size_t>(std::upper_bound(x_.begin(), x_.end(), x) - x_.begin());
    const std::size_t lo = hi - 1;
    const double h = x_[hi] - x_[lo];
    const double a = (x_[hi] - x) / h;
    const double b = (x - x_[lo]) / h;
    return a * y_[lo] + b * y_[hi] + ((a * a * a - a) * y2_[lo] + (b * b * b - b) * y2_[hi]) * (h * h) / 6.0;
}

feed_model::plane feed_model::make_plane(const plane_cut& cut, double reference_db, bool with_phase) {
    plane p;
    std::vector<double> level(cut.level_db.size());
    for (std::size_t i = 0; i < level.size(); ++i) level[i] = cut.level_db[i] - reference_db;
    p.level_db = cubic_spline(cut.angle_deg, level);
    if (with_phase) {
        std::vector<double> phase(cut.phase_deg.size());
        double previous = 0.0;
        for (std::size_t i = 0; i < phase.size(); ++i) {
            // Reduced to one turn first (exactly), so that no phase however
            // large loses the digits of the others.
            double value = std::fmod(cut.phase_deg[i], 360.0);
            if (i > 0) {
                const double step = value - std::fmod(cut.phase_deg[i - 1], 360.0);
                value = previous + (step - 360.0 * std::round(step / 360.0));
            }
            previous = value;
            phase[i] = value * (pi / 180.0);
        }
        p.phase_rad = cubic_spline(cut.angle_deg, phase);
    }
    return p;
}

feed_model::feed_model(const plane_cut& e_plane, const plane_cut& h_plane) {
    has_phase_ = !e_plane.phase_deg.empty() && e_plane.phase_deg.size() == e_plane.angle_deg.size() &&
                 !h_plane.phase_deg.empty() && h_plane.phase_deg.size() == h_plane.angle_deg.size();
    double reference_db = 0.0;
    bool first = true;
    for (const plane_cut* cut : {&e_plane, &h_plane})
        for (double level : cut->level_db)
            if (first || level < reference_db) {
                reference_db = level;
                first = false;
            }
    e_ = make_plane(e_plane, reference_db, has_phase_);
    h_ = make_plane(h_plane, reference_db, has_phase_);
    for (const plane_cut* cut : {&e_plane, &h_plane})
        for (double angle : cut->angle_deg)
            if (angle > 0.0 && angle < 180.0) knots_.push_back(angle);
    std::sort(knots_.begin(), knots_.end());
    knots_.erase(std::unique(knots_.begin(), knots_.end()), knots_.end());
}

double feed_model::amplitude(const plane& p, double theta_deg) {
    return elementary::pow10(-0.05 * p.level_db(theta_deg));
}

void feed_model::fields_at(double theta_deg, std::complex<double>& a, std::complex<double>& c) const {
    const double amplitude_a = amplitude(e_, theta_deg);
    const double amplitude_c = amplitude(h_, theta_deg);
    if (!has_phase_) {
        a = amplitude_a;
        c = amplitude_c;
        return;
    }
    const double phase_a = e_.phase_rad(theta_deg);
    const double phase_c = h_.phase_rad(theta_deg);
    a = {amplitude_a * elementary::cos(phase_a), amplitude_a * elementary::sin(phase_a)};
    c = {amplitude_c * elementary::cos(phase_c), amplitude_c * elementary::sin(phase_c)};
}

void feed_model::powers_at(double theta_deg, double& a2, double& c2) const {
    a2 = elementary::pow10(-0.1 * e_.level_db(theta_deg));
    c2 = elementary::pow10(-0.1 * h_.level_db(theta_deg));
}
