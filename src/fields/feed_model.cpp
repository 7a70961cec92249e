/*
 * Turns two cuts of a feed, levels in dB and optional phases in degrees against angle, into
 * complex fields and powers at any angle. The constructor takes one reference level from both
 * cuts, fits a shape-preserving cubic through each cut's levels and phases, and gathers the angles
 * where the cubics join. The evaluators then only read those cubics. Levels count downwards: the
 * smallest of both cuts becomes 0 dB with amplitude 1, and larger values are weaker.
 */
#include "fields/feed_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/constants.h"
#include "numeric/elementary.h"
#include "numeric/phasor.h"

namespace {

// Exact comparison is meant: only a cut that really ends on the axis gets the flat slope there,
// which lets the pattern pass through the axis without a kink.
bool at_axis_end(double x) { return x == 0.0 || x == 180.0; }

}  // namespace

namespace {

// The slope at an inner point from the chords on either side: 0 where the
// points turn, else the weighted harmonic mean of the chords, which lies
// between them and keeps the pieces monotone.
double inner_slope(double h0, double d0, double h1, double d1) {
    // Written as a negation so that a zero chord, which the divisions below could not take, also
    // returns here.
    if (!(d0 * d1 > 0.0)) return 0.0;
    const double w0 = 2.0 * h1 + h0;
    const double w1 = h1 + 2.0 * h0;
    // The result leans to the flatter chord: equal steps with chords 1 and 3 give 6 / (3 + 1) =
    // 1.5, not 2.
    return (w0 + w1) / (w0 / d0 + w1 / d1);
}

// The slope at an end from its two chords (the three-point formula), made 0
// where it points the other way than the end chord and limited to three
// times that chord where the chords differ in sign.
double end_slope(double h0, double d0, double h1, double d1) {
    double slope = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
    if (!(slope * d0 > 0.0)) return 0.0;
    // With unit steps and chords 1 and -5 the formula gives 4, which is cut to 3.
    if (d0 * d1 < 0.0 && std::fabs(slope) > std::fabs(3.0 * d0)) slope = 3.0 * d0;
    return slope;
}

}  // namespace

// The angles must increase strictly, since each chord is divided by its step. The slopes are sized
// from the member, as the parameter has been moved from by then.
shape_cubic::shape_cubic(std::vector<double> x, std::vector<double> y)
    : x_(std::move(x)), y_(std::move(y)), slope_(x_.size(), 0.0) {
    const std::size_t n = x_.size();
    if (n < 2) return;
    std::vector<double> h(n - 1), d(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        h[i] = x_[i + 1] - x_[i];
        d[i] = (y_[i + 1] - y_[i]) / h[i];
    }
    for (std::size_t i = 1; i + 1 < n; ++i) slope_[i] = inner_slope(h[i - 1], d[i - 1], h[i], d[i]);
    if (n == 2) {
        slope_[0] = slope_[1] = d[0];
    } else {
        slope_[0] = end_slope(h[0], d[0], h[1], d[1]);
        // The far end is the near end mirrored, so the last interval is passed first.
        slope_[n - 1] = end_slope(h[n - 2], d[n - 2], h[n - 3], d[n - 3]);
    }
    if (at_axis_end(x_[0])) slope_[0] = 0.0;
    if (at_axis_end(x_[n - 1])) slope_[n - 1] = 0.0;
}

double shape_cubic::operator()(double x) const {
    if (x_.empty()) return 0.0;
    // Outside the points the end value is held. This also keeps the search below between the first
    // and last points, so both indices are valid.
    if (!(x > x_.front())) return y_.front();
    if (!(x < x_.back())) return y_.back();
    const std::size_t hi = static_cast<std::size_t>(std::upper_bound(x_.begin(), x_.end(), x) - x_.begin());
    const std::size_t lo = hi - 1;
    // The cubic Hermite piece through both points with their slopes.
    const double h = x_[hi] - x_[lo];
    const double t = (x - x_[lo]) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (2.0 * t3 - 3.0 * t2 + 1.0) * y_[lo] + (t3 - 2.0 * t2 + t) * h * slope_[lo] +
           (-2.0 * t3 + 3.0 * t2) * y_[hi] + (t3 - t2) * h * slope_[hi];
}

feed_model::plane feed_model::make_plane(const plane_cut& cut, double reference_db, bool with_phase) {
    plane p;
    std::vector<double> level(cut.level_db.size());
    for (std::size_t i = 0; i < level.size(); ++i) level[i] = cut.level_db[i] - reference_db;
    p.level_db = shape_cubic(cut.angle_deg, level);
    if (with_phase) {
        std::vector<double> phase(cut.phase_deg.size());
        double previous = 0.0;
        for (std::size_t i = 0; i < phase.size(); ++i) {
            // Reduced to one turn first (exactly), so that no phase however
            // large loses the digits of the others.
            double value = std::fmod(cut.phase_deg[i], 360.0);
            // Unwraps by taking the step nearest to zero: 350 then 10 degrees is a step of -340,
            // turned into +20, giving 370. Neighbouring samples must therefore differ by less than
            // half a turn.
            if (i > 0) {
                const double step = value - std::fmod(cut.phase_deg[i - 1], 360.0);
                value = previous + (step - 360.0 * std::round(step / 360.0));
            }
            previous = value;
            phase[i] = value * (pi / 180.0);
        }
        p.phase_rad = shape_cubic(cut.angle_deg, phase);
    }
    return p;
}

feed_model::feed_model(const plane_cut& e_plane, const plane_cut& h_plane) {
    // Phase is used only if both cuts give one for every angle; otherwise both fields are real.
    has_phase_ = !e_plane.phase_deg.empty() && e_plane.phase_deg.size() == e_plane.angle_deg.size() &&
                 !h_plane.phase_deg.empty() && h_plane.phase_deg.size() == h_plane.angle_deg.size();
    double reference_db = 0.0;
    bool first = true;
    // One reference for both cuts keeps the level difference between the planes.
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
    // Removes only adjacent equals, so the sort must come first.
    knots_.erase(std::unique(knots_.begin(), knots_.end()), knots_.end());
}

double feed_model::amplitude(const plane& p, double theta_deg) {
    // A level of 20 dB gives 10^-1, an amplitude of 0.1.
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

// Same formula as fields_at, so a change to one belongs in the other.
void feed_model::portable_fields_at(double theta_deg, std::complex<double>& a, std::complex<double>& c) const {
    const double amplitude_a = portable::exp10(-0.05 * e_.level_db(theta_deg));
    const double amplitude_c = portable::exp10(-0.05 * h_.level_db(theta_deg));
    if (!has_phase_) {
        a = amplitude_a;
        c = amplitude_c;
        return;
    }
    const double phase_a = e_.phase_rad(theta_deg);
    const double phase_c = h_.phase_rad(theta_deg);
    a = amplitude_a * unit_phasor(phase_a);
    c = amplitude_c * unit_phasor(phase_c);
}

// Squared amplitudes straight from the levels, as phase does not affect them: 20 dB gives 0.01.
void feed_model::powers_at(double theta_deg, double& a2, double& c2) const {
    a2 = elementary::pow10(-0.1 * e_.level_db(theta_deg));
    c2 = elementary::pow10(-0.1 * h_.level_db(theta_deg));
}
