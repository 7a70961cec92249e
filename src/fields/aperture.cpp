#include "fields/aperture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/constants.h"
#include "fields/phase_centre_search.h"
#include "fields/quadrature.h"
#include "numeric/elementary.h"
#include "numeric/golden_section.h"

namespace {

// The series in z are taken about this cosine, the middle of the range of
// cos(theta) for half-angles up to 90 degrees.
constexpr double series_centre = 0.5;
using phase_centre_search::most_moves;
using phase_centre_search::scan_points;
using phase_centre_search::series_reach;

// sum_n series[n] x^n with x = -j 2 pi delta = j y: with w = y^2, the even
// terms are sum_k series[2k] (-w)^k and the odd ones j y sum_k series[2k+1]
// (-w)^k, two polynomials in a real variable whose Horner chains run side by
// side.
std::complex<double> series_value(const std::array<std::complex<double>, aperture_analysis::terms>& series,
                                  double delta) {
    const double y = -2.0 * pi * delta;
    const double minus_w = -y * y;
    double even_re = 0.0, even_im = 0.0, odd_re = 0.0, odd_im = 0.0;
    for (std::size_t k = aperture_analysis::terms / 2; k-- > 0;) {
        even_re = even_re * minus_w + series[2 * k].real();
        even_im = even_im * minus_w + series[2 * k].imag();
        odd_re = odd_re * minus_w + series[2 * k + 1].real();
        odd_im = odd_im * minus_w + series[2 * k + 1].imag();
    }
    return {even_re - y * odd_im, even_im + y * odd_re};
}

}  // namespace

void aperture_analysis::sums::add(const node& n, double z_ref, bool with_series) {
    total += n.total;
    co_power += n.co_power;
    cross_power += n.cross_power;
    co_amplitude += n.co_amplitude;
    at_reference += n.g;
    if (!with_series) return;
    const double angle = -2.0 * pi * z_ref * n.cos_theta;
    std::complex<double> term = n.g * std::complex<double>(elementary::cos(angle), elementary::sin(angle));
    const double d = n.cos_theta - series_centre;
    for (int k = 0; k < terms; ++k) {
        series[static_cast<std::size_t>(k)] += term;
        term *= d / static_cast<double>(k + 1);
    }
}

void aperture_analysis::sums::add(const sums& s) {
    total += s.total;
    co_power += s.co_power;
    cross_power += s.cross_power;
    co_amplitude += s.co_amplitude;
    at_reference += s.at_reference;
    for (std::size_t k = 0; k < series.size(); ++k) series[k] += s.series[k];
}

void aperture_analysis::sums::subtract(const sums& s) {
    total -= s.total;
    co_power -= s.co_power;
    cross_power -= s.cross_power;
    co_amplitude -= s.co_amplitude;
    at_reference -= s.at_reference;
    for (std::size_t k = 0; k < series.size(); ++k) series[k] -= s.series[k];
}

aperture_analysis::node aperture_analysis::make_node(double theta_deg, double weight_deg, bool own_functions) const {
    std::complex<double> a, c;
    if (own_functions)
        model_.portable_fields_at(theta_deg, a, c);
    else
        model_.fields_at(theta_deg, a, c);
    const std::complex<double> co = 0.5 * (a + c);
    const std::complex<double> xp = 0.5 * (a - c);
    const double theta = theta_deg * radian_per_degree;
    const double w = weight_deg * radian_per_degree;
    const double sin_theta = own_functions ? portable::sin(theta) : elementary::sin(theta);
    const double tan_half = own_functions ? portable::tan(0.5 * theta) : elementary::tan(0.5 * theta);
    node n;
    n.cos_theta = own_functions ? portable::cos(theta) : elementary::cos(theta);
    n.total = w * (std::norm(a) + std::norm(c)) * sin_theta;
    n.co_power = w * std::norm(co) * sin_theta;
    n.cross_power = w * std::norm(xp) * sin_theta;
    // |CO| by a square root, the same on every build, for the own functions.
    n.co_amplitude =
        w * (own_functions ? std::sqrt(co.real() * co.real() + co.imag() * co.imag()) : std::abs(co)) * tan_half;
    n.g = (w * tan_half) * co;
    n.h = w * co;
    return n;
}

// Calls visit(node) for the nodes of [from_deg, to_deg]: the stored ones of
// every whole piece inside, new ones for the parts of the pieces at either
// end.
template <typename Visit>
void aperture_analysis::for_each_node(double from_deg, double to_deg, Visit visit, bool own_functions) const {
    if (!(to_deg > from_deg)) return;
    if (own_functions && portable_nodes_.empty()) {
        portable_nodes_.reserve(nodes_.size());
        gauss4::for_each_point(
            bounds_, [&](double theta, double weight) { portable_nodes_.push_back(make_node(theta, weight, true)); });
    }
    const std::vector<node>& stored = own_functions ? portable_nodes_ : nodes_;
    const auto piece_of = [&](double theta) {
        const auto it = std::upper_bound(bounds_.begin(), bounds_.end(), theta);
        return static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - bounds_.begin(), 1) - 1);
    };
    const auto part = [&](double a, double b) {
        gauss4::for_each_point(a, b,
                               [&](double theta, double weight) { visit(make_node(theta, weight, own_functions)); });
    };
    std::size_t first = piece_of(from_deg);
    const std::size_t last = piece_of(to_deg);
    if (first == last) {
        part(from_deg, to_deg);
        return;
    }
    if (from_deg > bounds_[first]) {
        part(from_deg, bounds_[first + 1]);
        ++first;
    }
    for (std::size_t p = first; p < last; ++p)
        for (std::size_t k = 0; k < 4; ++k) visit(stored[4 * p + k]);
    if (to_deg > bounds_[last]) part(bounds_[last], to_deg);
}

aperture_analysis::aperture_analysis(feed_model model) : model_(std::move(model)) {
    // Piece ends: every whole degree and every angle of the files.
    bounds_ = piece_ends(model_.knots_deg(), 0.0, 180.0);

    nodes_.reserve(4 * (bounds_.size() - 1));
    gauss4::for_each_point(bounds_, [&](double theta, double weight) { nodes_.push_back(make_node(theta, weight)); });

    z_ref_ = model_.has_phase() ? phase_centre_start() : 0.0;
    prefix_.resize(bounds_.size());
    for (std::size_t p = 0; p + 1 < bounds_.size(); ++p) {
        prefix_[p + 1] = prefix_[p];
        for (std::size_t k = 0; k < 4; ++k) prefix_[p + 1].add(nodes_[4 * p + k], z_ref_, model_.has_phase());
    }
}

// The phase centre of the feed's co-polar field up to 90 degrees by
// Kildal's formula: the z of the least-squares fit of its phase by
// 2 pi z cos(theta) + constant, each angle weighted by |CO| tan(theta/2).
// It is the starting point of the search.
double aperture_analysis::phase_centre_start() const {
    double sw = 0.0, sc = 0.0, sp = 0.0, scc = 0.0, scp = 0.0;
    double previous = 0.0;
    bool first = true;
    for_each_node(0.0, 90.0, [&](const node& n) {
        double phase = elementary::atan2(n.g.imag(), n.g.real());
        if (!first) phase = previous + std::remainder(phase - previous, 2.0 * pi);
        first = false;
        previous = phase;
        const double w = n.co_amplitude;
        sw += w;
        sc += w * n.cos_theta;
        sp += w * phase;
        scc += w * n.cos_theta * n.cos_theta;
        scp += w * n.cos_theta * phase;
    });
    const double variance = scc * sw - sc * sc;
    if (!(variance > 0.0)) return 0.0;
    const double z = (scp * sw - sc * sp) / (variance * 2.0 * pi);
    return std::isfinite(z) ? z : 0.0;
}

aperture_analysis::sums aperture_analysis::sums_to(double theta_deg) const {
    const auto it = std::upper_bound(bounds_.begin(), bounds_.end(), theta_deg);
    const std::size_t p = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - bounds_.begin(), 1) - 1);
    sums s = prefix_[p];
    if (theta_deg > bounds_[p])
        for_each_node(bounds_[p], theta_deg, [&](const node& n) { s.add(n, z_ref_, model_.has_phase()); });
    return s;
}

aperture_analysis::sums aperture_analysis::sums_between(double from_deg, double to_deg, double z_ref) const {
    sums s;
    for_each_node(from_deg, to_deg, [&](const node& n) { s.add(n, z_ref, true); });
    return s;
}

// Maximises |J(z)|^2, J the integral of CO exp(-j 2 pi z cos) tan(theta/2)
// over the unblocked angles, from the series about z_ref_: a scan over the
// series' reach, then a golden-section search around the best point. A
// best point at the end of the reach moves the expansion point there and
// starts again. Leaves |I(z)|^2 (all angles to the half-angle) and |J(z)|^2
// in whole_power and unblocked_power.
double aperture_analysis::best_z(double blocked_deg, double half_angle_deg, const sums& whole, const sums& blocked,
                                 double& whole_power, double& unblocked_power) const {
    const double cos_edge = elementary::cos(half_angle_deg * radian_per_degree);
    const double spread = std::max(1.0 - series_centre, std::fabs(cos_edge - series_centre));
    const double reach = series_reach / (2.0 * pi * spread);
    const double step = reach / scan_points;

    const bool all_blocked = !(half_angle_deg > blocked_deg);
    double centre = z_ref_;
    sums whole_series = whole;
    sums open_series = whole;
    if (!all_blocked) open_series.subtract(blocked);
    const auto objective = [&](double delta) { return std::norm(series_value(open_series.series, delta)); };

    double best = 0.0;
    for (int move = 0;; ++move) {
        // From the expansion point outward; a point must be better by more
        // than rounding, so that a flat objective (a half-angle so small that
        // the phase hardly matters) keeps the expansion point.
        int best_k = 0;
        double best_value = objective(0.0);
        for (int k = 1; k <= scan_points; ++k) {
            for (int signed_k : {k, -k}) {
                const double value = objective(signed_k * step);
                if (value > best_value * (1.0 + 1e-12)) {
                    best_value = value;
                    best_k = signed_k;
                }
            }
        }
        best = best_k * step;
        if (std::abs(best_k) < scan_points || move == most_moves) break;
        // Beyond the reach: the series again, about the end of the reach.
        centre += best;
        const sums inner = sums_between(0.0, blocked_deg, centre);
        const sums open = sums_between(blocked_deg, half_angle_deg, centre);
        whole_series = inner;
        whole_series.add(open);
        open_series = all_blocked ? whole_series : open;
    }
    // Golden-section search on [best - step, best + step].
    const numeric::golden_bracket bracket =
        numeric::golden_section_max(objective, best - step, best + step, phase_centre_search::tolerance_wl);
    const double delta = 0.5 * (bracket.lo + bracket.hi);
    whole_power = std::norm(series_value(whole_series.series, delta));
    unblocked_power = all_blocked ? 0.0 : std::norm(series_value(open_series.series, delta));
    return centre + delta;
}

field_efficiencies aperture_analysis::at(double half_angle_deg, double dish_wl, double block_wl) const {
    field_efficiencies r;
    const double theta0 = std::min(std::max(half_angle_deg, 0.0), 180.0);
    const double tan_half = elementary::tan(0.5 * theta0 * radian_per_degree);
    r.half_angle_deg = theta0;
    r.f_over_d = 1.0 / (4.0 * tan_half);
    // tan(theta_b / 2) = d / 4f, with f = D f/D.
    const double blocked =
        std::min(theta0, 2.0 * elementary::atan2(block_wl, 4.0 * dish_wl * r.f_over_d) / radian_per_degree);
    r.blocked_angle_deg = blocked;

    const sums whole = sums_to(theta0);
    const sums inner = sums_to(blocked);
    const double everything = prefix_.back().total;
    r.spillover = efficiency_ratio(whole.total, everything);
    r.polarisation = efficiency_ratio(whole.co_power, whole.co_power + whole.cross_power);
    r.taper = efficiency_ratio(2.0 * whole.co_amplitude * whole.co_amplitude, tan_half * tan_half * whole.co_power);
    const double in_phase = whole.co_amplitude * whole.co_amplitude;

    if (!model_.has_phase()) {
        // Real fields: the phase is 100 % at the reference, the best place.
        const double open = whole.co_amplitude - inner.co_amplitude;
        r.phase = in_phase > 0.0 ? 1.0 : 0.0;
        r.phase_at_reference = r.phase;
        r.blockage = efficiency_ratio(open * open, in_phase);
    } else {
        double whole_power = 0.0, open_power = 0.0;
        r.has_phase_centre = true;
        r.phase_centre_wl = best_z(blocked, theta0, whole, inner, whole_power, open_power);
        r.phase = efficiency_ratio(whole_power, in_phase);
        r.blockage = efficiency_ratio(open_power, whole_power);
        r.phase_at_reference = efficiency_ratio(std::norm(whole.at_reference), in_phase);
    }
    r.aperture = r.spillover * r.polarisation * r.taper * r.phase * r.blockage;
    return r;
}

double surface_efficiency(double rms_wl) {
    // exp(-x^2) as a power of ten, by the program's own function, which
    // gives the same bits on every build.
    constexpr double log10_e = 0.43429448190325182765;
    const double x = 4.0 * pi * rms_wl;
    return portable::exp10(-x * x * log10_e);
}

bool strut_fits(const dish_flaws& flaws, double dish_wl) {
    return flaws.struts == 0 || flaws.strut_width_wl < 0.5 * dish_wl;
}

void aperture_analysis::phased_integrals(double from_deg, double to_deg, double z, std::complex<double>& with_tan,
                                         std::complex<double>& plain) const {
    // Over nodes made with the program's own functions, and with its own
    // cosine and sine for the turns (cos_sin): the C library's functions are a last
    // bit off at some angles, which the CSV file's 17 digits would show
    // against the builds that use the program's own (the browser's). The
    // products are written out, as every standard library forms them.
    double a_re = 0.0, a_im = 0.0, b_re = 0.0, b_im = 0.0;
    for_each_node(
        from_deg, to_deg,
        [&](const node& n) {
            // The whole turns of z cos(theta) taken off exactly first, so
            // that any z, however far, gives an angle within half a turn.
            const double angle = -2.0 * pi * std::remainder(z * n.cos_theta, 1.0);
            // No turn at all where z is 0 (files without phases): no sine or
            // cosine to take.
            double c = 1.0, s = 0.0;
            if (angle != 0.0) portable::cos_sin(angle, c, s);
            a_re += n.g.real() * c - n.g.imag() * s;
            a_im += n.g.real() * s + n.g.imag() * c;
            b_re += n.h.real() * c - n.h.imag() * s;
            b_im += n.h.real() * s + n.h.imag() * c;
        },
        true);
    with_tan = {a_re, a_im};
    plain = {b_re, b_im};
}

double aperture_analysis::strut_factor(const field_efficiencies& r, double dish_wl, const dish_flaws& flaws,
                                       const std::complex<double>& open, const std::complex<double>& plain) const {
    if (flaws.struts == 0) return 1.0;
    const double open_power = open.real() * open.real() + open.imag() * open.imag();
    if (!(open_power > 0.0)) return 0.0;
    const double focal_wl = dish_wl * r.f_over_d;
    const double k = flaws.struts * flaws.strut_width_wl / (4.0 * pi * focal_wl);
    // S = k plain; Re S/(F - B) and |F - B - S|^2 / |F - B|^2 without a
    // complex division, whose rounding differs between standard libraries.
    const double s_re = k * plain.real(), s_im = k * plain.imag();
    if (!((s_re * open.real() + s_im * open.imag()) / open_power < 1.0)) return 0.0;
    const double left_re = open.real() - s_re, left_im = open.imag() - s_im;
    return (left_re * left_re + left_im * left_im) / open_power;
}

void aperture_analysis::add_flaws(field_efficiencies& r, double dish_wl, const dish_flaws& flaws) const {
    r.surface = flaws.surface_rms_wl ? surface_efficiency(*flaws.surface_rms_wl) : 1.0;
    r.struts = 1.0;
    if (flaws.struts > 0) {
        std::complex<double> open, plain;
        phased_integrals(r.blocked_angle_deg, r.half_angle_deg, r.phase_centre_wl, open, plain);
        r.struts = strut_factor(r, dish_wl, flaws, open, plain);
    }
    r.aperture = r.spillover * r.polarisation * r.taper * r.phase * r.blockage * r.surface * r.struts;
}

double aperture_analysis::at_position(const field_efficiencies& r, double dish_wl, const dish_flaws& flaws,
                                      double p) const {
    const double z = -p;
    std::complex<double> open, plain;
    phased_integrals(r.blocked_angle_deg, r.half_angle_deg, z, open, plain);
    double in_phase = 0.0;
    for_each_node(
        0.0, r.half_angle_deg, [&](const node& n) { in_phase += n.co_amplitude; }, true);
    // The phase factor times the blockage factor: |J(z)|^2 / [int |CO| tan]^2.
    const double open_power = open.real() * open.real() + open.imag() * open.imag();
    const double phase_and_blockage = efficiency_ratio(open_power, in_phase * in_phase);
    return r.spillover * r.polarisation * r.taper * phase_and_blockage * r.surface *
           strut_factor(r, dish_wl, flaws, open, plain);
}
