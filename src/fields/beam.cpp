#include "fields/beam.h"

#include <algorithm>
#include <cmath>

#include "base/constants.h"
#include "fields/quadrature.h"
#include "numeric/bessel.h"
#include "numeric/elementary.h"
#include "numeric/golden_section.h"
#include "numeric/phasor.h"

namespace {

// Sidelobes are looked for within this many radians over D of the axis,
// the cross-polar peak within asin(this over D); the beam is known a little
// beyond the first, so that a sidelobe just past a late minimum is found.
constexpr double sidelobe_reach = 8.0;
constexpr double cross_polar_reach = 3.0;
constexpr double beam_reach = 10.0;
// Orders of the Bessel sums beyond u: J_n(u) falls below 1e-16 of its
// largest value once n exceeds u by this much, for every u up to 10 pi.
constexpr int orders_beyond = 40;
// The scan of the pattern, in steps of u = pi D sin(psi): the fields are
// sums of J_n(u t) with t <= 1, which turn no faster than cos(u), so a step
// of a quarter takes some 25 samples a turn and misses no lobe.
constexpr double scan_step = 0.25;
// A maximum found by golden section to this in u; lobes are some pi wide in
// u, so the power there is within about 1e-6 of its peak (5e-6 dB).
constexpr double peak_tolerance = 1e-3;
// The most the phase of J0(u t) moves across one part of a piece at the
// largest u: four-point Gauss-Legendre rules then integrate cos(u t) to
// about 1e-7 of the integral.
constexpr double part_phase = 2.0;
// A half-power angle found to this in u.
constexpr double crossing_tolerance = 1e-12;

// The largest value of f on [lo, hi], to the peaks' tolerance.
template <typename F>
double golden_max(F f, double lo, double hi) {
    return numeric::golden_section_max(f, lo, hi, peak_tolerance).best_value;
}

// The u in [lo, hi] where g (above 0 at lo, at most 0 at hi) crosses zero:
// regula falsi with the Illinois rule, bisection when it stalls.
template <typename G>
double crossing(G g, double lo, double hi) {
    double g_lo = g(lo);
    double g_hi = g(hi);
    int side = 0;
    for (int i = 0; i < 200 && hi - lo > crossing_tolerance * std::max(1.0, hi); ++i) {
        double u = (g_lo * hi - g_hi * lo) / (g_lo - g_hi);
        if (!(u > lo && u < hi)) u = 0.5 * (lo + hi);
        const double value = g(u);
        if (value > 0.0) {
            lo = u;
            g_lo = value;
            if (side == -1) g_hi *= 0.5;
            side = -1;
        } else {
            hi = u;
            g_hi = value;
            if (side == 1) g_lo *= 0.5;
            side = 1;
        }
        if (value == 0.0) return u;
    }
    return 0.5 * (lo + hi);
}

double decibels(double power_ratio) { return 10.0 * portable::log10(power_ratio); }

// asin(s) for s in [0, 1], through the arc tangent that gives the same bits
// with every C library.
double arc_sine(double s) { return portable::atan2(s, std::sqrt(std::max(0.0, 1.0 - s * s))); }

// What the scan of one plane's co-polar power has found so far, sample by
// sample outward from the axis (where the power is 1).
struct plane_scan {
    bool half_found = false;
    double half_lo = 0.0, half_hi = 0.0;  // the half-power crossing lies between
    bool minimum_found = false;
    bool peak_found = false;
    double peak_u = 0.0;  // the sample of the sidelobe's peak
    double before = 1.0, previous = 1.0, previous_u = 0.0;
    int samples = 1;

    void take(double u, double power, double minimum_reach_u) {
        if (!half_found && power <= 0.5) {
            half_found = true;
            half_lo = previous_u;
            half_hi = u;
        }
        // The previous sample is a turn when it lies below (or above) both
        // of its neighbours.
        if (samples >= 2) {
            if (!minimum_found) {
                if (previous < before && power > previous && previous_u <= minimum_reach_u) minimum_found = true;
            } else if (!peak_found && previous > before && power < previous) {
                peak_found = true;
                peak_u = previous_u;
            }
        }
        before = previous;
        previous = power;
        previous_u = u;
        ++samples;
    }
    // Nothing more to find: the half-power angle, and the sidelobe or the
    // end of the reach of its minimum.
    bool done(double u, double minimum_reach_u) const {
        return half_found && (peak_found || (!minimum_found && u > minimum_reach_u));
    }
};

}  // namespace

beam_nodes::beam_nodes(const feed_model& model) : model_(model) {
    bounds_ = piece_ends(model.knots_deg(), 0.0, 90.0);
    for (double b : bounds_) bound_tans_.push_back(half_angle_tan(b * radian_per_degree));
    gauss4::for_each_point(bounds_, [&](double theta, double weight) { nodes_.push_back(make_node(theta, weight)); });
}

beam_nodes::node beam_nodes::make_node(double theta_deg, double weight_deg) const {
    node n;
    std::complex<double> a, c;
    model_.portable_fields_at(theta_deg, a, c);
    n.theta_deg = theta_deg;
    n.weight_rad = weight_deg * radian_per_degree;
    n.tan_half = half_angle_tan(theta_deg * radian_per_degree);
    n.co = 0.5 * (a + c);
    n.xp = 0.5 * (a - c);
    return n;
}

dish_beam::dish_beam(const beam_nodes& nodes, const field_efficiencies& f, double dish_wl, double block_wl)
    : dish_wl_(dish_wl) {
    reach_rad_ = std::min(pi / 2.0, beam_reach / dish_wl);
    u_max_ = pi * dish_wl * unit_phasor(reach_rad_).imag();
    const int n_max = static_cast<int>(std::ceil(u_max_)) + orders_beyond;
    const std::size_t terms = static_cast<std::size_t>(n_max / 2);
    p_terms_.assign(terms, 0.0);
    q_terms_.assign(terms, 0.0);

    const double theta0 = f.half_angle_deg;
    const double z = f.has_phase_centre ? f.phase_centre_wl : 0.0;
    const double tan_edge = half_angle_tan(theta0 * radian_per_degree);
    // tan(theta_b / 2) = d / 4f = (d / D) tan(theta0 / 2); a disc as large as
    // the dish blocks it all.
    const double blocked =
        block_wl >= dish_wl ? theta0
                            : std::min(theta0, 2.0 * portable::atan2(block_wl * tan_edge, dish_wl) / radian_per_degree);
    const std::vector<double> ends = piece_ends(nodes.model().knots_deg(), blocked, theta0);
    const std::vector<double>& bounds = nodes.bounds_deg();
    // tan(theta/2) at an end: kept where it is a bound of the stored pieces.
    const auto tan_at = [&](double deg) {
        const auto it = std::lower_bound(bounds.begin(), bounds.end(), deg);
        if (it != bounds.end() && *it == deg) return nodes.bound_tans()[static_cast<std::size_t>(it - bounds.begin())];
        return half_angle_tan(deg * radian_per_degree);
    };

    // The recurrences of Legendre's polynomials P_n and of Jacobi's P_n^(0,2)
    // as p_(n+1) = (a_n x + b_n) p_n - c_n p_(n-1), their coefficients once.
    std::vector<double> la(terms), lc(terms), ja(terms), jb(terms), jc(terms);
    std::vector<double> legendre(terms), jacobi(terms);
    std::vector<double> p_re(terms), p_im(terms), q_re(terms), q_im(terms);
    for (std::size_t n = 1; n + 1 < terms; ++n) {
        const double m = static_cast<double>(n);
        la[n] = (2.0 * m + 1.0) / (m + 1.0);
        lc[n] = m / (m + 1.0);
        const double d = 2.0 * (m + 1.0) * (m + 3.0) * (2.0 * m + 2.0);
        ja[n] = (2.0 * m + 3.0) * (2.0 * m + 4.0) * (2.0 * m + 2.0) / d;
        jb[n] = -4.0 * (2.0 * m + 3.0) / d;
        jc[n] = 2.0 * m * (m + 2.0) * (2.0 * m + 4.0) / d;
    }
    const auto add = [&](const beam_nodes::node& n) {
        const double tan_half = n.tan_half;
        // cos(theta) from tan(theta/2).
        const double cos_theta = (1.0 - tan_half * tan_half) / (1.0 + tan_half * tan_half);
        const std::complex<double> weight = (n.weight_rad * tan_half) * unit_phasor(-2.0 * pi * z * cos_theta);
        const std::complex<double> g = weight * n.co;
        const std::complex<double> h = weight * n.xp;
        if (n.xp != 0.0) has_cross_ = true;
        // R_2k^0(t) = P_k(x) and R_(2k+2)^2(t) = t^2 P_k^(0,2)(x), x = 2t^2 - 1.
        const double t = tan_half / tan_edge;
        const double x = 2.0 * t * t - 1.0;
        const std::complex<double> h_t2 = h * (t * t);
        legendre[0] = jacobi[0] = 1.0;
        if (terms > 1) {
            legendre[1] = x;
            jacobi[1] = 2.0 * x - 1.0;
        }
        for (std::size_t k = 1; k + 1 < terms; ++k) {
            legendre[k + 1] = la[k] * x * legendre[k] - lc[k] * legendre[k - 1];
            jacobi[k + 1] = (ja[k] * x + jb[k]) * jacobi[k] - jc[k] * jacobi[k - 1];
        }
        // Four real sums side by side.
        const double gr = g.real(), gi = g.imag(), hr = h_t2.real(), hi = h_t2.imag();
        for (std::size_t k = 0; k < terms; ++k) {
            p_re[k] += gr * legendre[k];
            p_im[k] += gi * legendre[k];
            q_re[k] += hr * jacobi[k];
            q_im[k] += hi * jacobi[k];
        }
    };
    for (std::size_t p = 0; p + 1 < ends.size(); ++p) {
        const double a = ends[p], b = ends[p + 1];
        // Parts of the piece: the phase of J0(u t) moves by at most
        // part_phase across each at u_max.
        const double t_span = (tan_at(b) - tan_at(a)) / tan_edge;
        const int parts = std::max(1, static_cast<int>(std::ceil(u_max_ * t_span / part_phase)));
        const auto stored = std::lower_bound(bounds.begin(), bounds.end(), a);
        if (parts == 1 && stored != bounds.end() && *stored == a && stored + 1 != bounds.end() && stored[1] == b) {
            const beam_nodes::node* four = nodes.piece(static_cast<std::size_t>(stored - bounds.begin()));
            for (int k = 0; k < 4; ++k) add(four[k]);
            continue;
        }
        const double width = (b - a) / parts;
        for (int part = 0; part < parts; ++part) {
            const double mid = a + (part + 0.5) * width;
            const double half = 0.5 * width;
            for (int k = 0; k < 4; ++k) add(nodes.make_node(mid + half * gauss4::node[k], half * gauss4::weight[k]));
        }
    }
    for (std::size_t n = 0; n < terms; ++n) {
        p_terms_[n] = {p_re[n], p_im[n]};
        q_terms_[n] = {q_re[n], q_im[n]};
    }
    axis_ = p_terms_.empty() ? 0.0 : p_terms_[0];
    for (std::size_t n = 0; n < terms; ++n) {
        const double sign = n % 2 == 0 ? 1.0 : -1.0;
        p_terms_[n] *= sign * (4.0 * static_cast<double>(n) + 2.0);
        q_terms_[n] *= sign * (4.0 * static_cast<double>(n) + 6.0);
    }
    axis_power_ = std::norm(axis_);
}

dish_beam::fields dish_beam::fields_at_u(double u) const {
    if (!(u > 0.0)) return {axis_, 0.0};
    // The terms whose orders reach orders_beyond past u; the rest are below
    // 1e-16 there.
    const std::size_t terms =
        std::min(p_terms_.size(), static_cast<std::size_t>((std::ceil(u) + orders_beyond) / 2.0) + 1);
    bessel::orders(u, static_cast<int>(2 * terms + 1), orders_);
    fields f;
    for (std::size_t n = 0; n < terms; ++n) {
        f.p += p_terms_[n] * orders_[2 * n + 1];
        f.q += q_terms_[n] * orders_[2 * n + 3];
    }
    f.p /= u;
    f.q /= u;
    return f;
}

double dish_beam::u_of(double psi_rad) const {
    return std::min(u_max_, pi * dish_wl_ * unit_phasor(std::min(std::max(psi_rad, 0.0), reach_rad_)).imag());
}

beam_powers dish_beam::powers_at_u(double u) const {
    beam_powers b;
    if (!has_axis()) return b;
    const fields f = fields_at_u(u);
    const double s = u / (pi * dish_wl_);
    const double o = 0.5 * (1.0 + std::sqrt(std::max(0.0, 1.0 - s * s)));
    const double scale = o * o / axis_power_;
    b.e_plane = std::norm(f.p - f.q) * scale;
    b.h_plane = std::norm(f.p + f.q) * scale;
    b.cross = std::norm(f.q) * scale;
    return b;
}

beam_powers dish_beam::at(double psi_rad) const { return powers_at_u(u_of(psi_rad)); }

beam_figures beam_figures_of(const dish_beam& beam, const field_efficiencies& f, double dish_wl,
                             double aperture_efficiency) {
    beam_figures r;
    r.half_angle_deg = f.half_angle_deg;
    r.f_over_d = f.f_over_d;
    if (aperture_efficiency > 0.0) r.gain_dbi = decibels(pi * dish_wl * pi * dish_wl * aperture_efficiency);
    if (!beam.has_axis()) return r;

    const double degrees = 180.0 / pi;
    const double minimum_reach_u = beam.u_of(sidelobe_reach / dish_wl);
    const double cross_reach_u = beam.u_of(arc_sine(std::min(1.0, cross_polar_reach / dish_wl)));
    const double end_u = beam.u_max_;

    plane_scan e, h;
    double cross_best = 0.0, cross_best_u = 0.0;
    for (int k = 1;; ++k) {
        const double u = std::min(end_u, k * scan_step);
        const beam_powers p = beam.powers_at_u(u);
        e.take(u, p.e_plane, minimum_reach_u);
        h.take(u, p.h_plane, minimum_reach_u);
        if (u <= cross_reach_u && p.cross > cross_best) {
            cross_best = p.cross;
            cross_best_u = u;
        }
        if ((e.done(u, minimum_reach_u) && h.done(u, minimum_reach_u) && u >= cross_reach_u) || u >= end_u) break;
    }

    const auto angle_of_u = [&](double u) { return arc_sine(std::min(1.0, u / (pi * dish_wl))); };
    const auto width = [&](const plane_scan& s, bool e_plane) -> std::optional<double> {
        if (!s.half_found) return std::nullopt;
        const double u = crossing(
            [&](double v) {
                const beam_powers p = beam.powers_at_u(v);
                return (e_plane ? p.e_plane : p.h_plane) - 0.5;
            },
            s.half_lo, s.half_hi);
        return 2.0 * angle_of_u(u) * degrees;
    };
    const auto sidelobe = [&](const plane_scan& s, bool e_plane) -> std::optional<double> {
        if (!s.peak_found) return std::nullopt;
        const double peak = golden_max(
            [&](double v) {
                const beam_powers p = beam.powers_at_u(v);
                return e_plane ? p.e_plane : p.h_plane;
            },
            std::max(0.0, s.peak_u - scan_step), std::min(end_u, s.peak_u + scan_step));
        return decibels(peak);
    };
    r.beamwidth_e_deg = width(e, true);
    r.beamwidth_h_deg = width(h, false);
    r.sidelobe_e_db = sidelobe(e, true);
    r.sidelobe_h_db = sidelobe(h, false);
    if (beam.has_cross_polar()) {
        double peak = cross_best;
        if (cross_best_u > 0.0)
            peak = std::max(peak, golden_max([&](double v) { return beam.powers_at_u(v).cross; },
                                             std::max(0.0, cross_best_u - scan_step),
                                             std::min(cross_reach_u, cross_best_u + scan_step)));
        if (peak > 0.0) r.cross_polar_db = decibels(peak);
    }
    return r;
}
