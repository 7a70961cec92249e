/*
 * Computes the geometry of an offset dish cut from a parent paraboloid, and the efficiencies,
 * phase centre, cross-polar peak, squint and beam it gives with a feed at its focus. The analysis
 * first lays a fixed grid of rays over the dish, which does not depend on the feed's tilt. For a
 * tilt, focused_terms reflects the feed's field at each grid point into a co-polar and a
 * cross-polar term and removes the phase of the best feed position along the axis. Both far-field
 * routes start from those terms: at() expands them in short series to find peaks near the axis,
 * while far_field keeps them for direct sums at wider angles.
 */
#include "fields/offset.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/constants.h"
#include "fields/phase_centre_search.h"
#include "fields/quadrature.h"
#include "numeric/elementary.h"
#include "numeric/golden_section.h"

namespace {

using vec = std::array<double, 3>;
using cvec = std::array<std::complex<double>, 3>;

double dot(const vec& a, const vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The field is not conjugated, so this projects a complex field on a real direction and keeps its
// phase.
std::complex<double> dot(const vec& a, const cvec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

vec scaled(const vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
vec sum(const vec& a, const vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
// The vector must not be zero, as its length is a divisor.
vec unit(const vec& a) { return scaled(a, 1.0 / std::sqrt(dot(a, a))); }

// The image of v in a mirror of normal n: -v + 2 (n . v) n, which turns an
// incident field into the reflected one on a perfect conductor.
vec image(const vec& v, const vec& n) { return sum(scaled(v, -1.0), scaled(n, 2.0 * dot(n, v))); }

double degrees(double radians) { return radians / radian_per_degree; }

// The largest of |F(x)|^2 o^2 on [lo, hi]: a scan of `points` points, then
// a golden-section search between the best one's neighbours. Leaves the
// place in at.
template <typename Objective>
double maximise(Objective objective, double lo, double hi, int points, double tolerance, double& at) {
    // At least two points are needed, or this divides by zero.
    const double step = (hi - lo) / (points - 1);
    int best_k = 0;
    double best_value = objective(lo);
    for (int k = 1; k < points; ++k) {
        const double value = objective(lo + k * step);
        if (value > best_value) {
            best_value = value;
            best_k = k;
        }
    }
    // The bracket is cut at lo and hi, so a maximum on the border is refined from one side without
    // leaving the range.
    const double a = std::max(lo, lo + (best_k - 1) * step);
    const double b = std::min(hi, lo + (best_k + 1) * step);
    const numeric::golden_bracket bracket = numeric::golden_section_max(objective, a, b, tolerance);
    const double mid = 0.5 * (bracket.lo + bracket.hi);
    const double value = objective(mid);
    // The search assumes a single hump in its bracket. Where that fails, the scan's own best point
    // is returned, so the result never falls below a value already seen.
    if (value >= best_value) {
        at = mid;
        return value;
    }
    at = lo + best_k * step;
    return best_value;
}

// sum_n series[n] (j x)^n by Horner's rule.
template <std::size_t N>
std::complex<double> power_series(const std::array<std::complex<double>, N>& series, std::complex<double> jx) {
    // The factors 1/n! are already in the coefficients that the callers build, so none appear
    // here.
    std::complex<double> value = 0.0;
    for (std::size_t k = N; k-- > 0;) value = value * jx + series[k];
    return value;
}

using phase_centre_search::most_moves;
using phase_centre_search::scan_points;
using phase_centre_search::series_reach;
// The co-polar peak is looked for within 1/D radians of the axis (well
// inside the main beam, whose half-power half-width is about 0.5/D), the
// cross-polar peak within 3/D.
constexpr double co_reach = 1.0;
constexpr double cross_reach = 3.0;
constexpr double angle_tolerance_rad = 1e-10;
// A cross-polar peak more than 240 dB below the co-polar one is rounding:
// there is no cross-polar field.
constexpr double no_cross_polar = 1e-12;

}  // namespace

// A ray from the focus to height x on the paraboloid leaves at 2 atan(x / 2f) and has length f +
// x^2 / 4f. With f = 10, D = 20 and no clearance, the rims lie at 0 and 90 degrees and at
// distances 10 and 20, so the bisector and the half-angle are both 45 degrees. The ray to the
// middle of the aperture is at 2 atan(10/20) = 53.1 degrees, which is why it is kept apart from
// the bisector.
offset_geometry make_offset_geometry(double dish_wl, double focal_wl, double clearance_wl) {
    offset_geometry g;
    g.dish_wl = dish_wl;
    g.focal_wl = focal_wl;
    g.clearance_wl = clearance_wl;
    const double near_rad = 2.0 * elementary::atan2(clearance_wl, 2.0 * focal_wl);
    const double far_rad = 2.0 * elementary::atan2(clearance_wl + dish_wl, 2.0 * focal_wl);
    const double half_rad = 0.5 * (far_rad - near_rad);
    g.near_rim_deg = degrees(near_rad);
    g.far_rim_deg = degrees(far_rad);
    g.bisector_deg = degrees(0.5 * (near_rad + far_rad));
    g.half_angle_deg = degrees(half_rad);
    g.equivalent_f_over_d = 1.0 / (4.0 * elementary::tan(0.5 * half_rad));
    g.centre_deg = degrees(2.0 * elementary::atan2(clearance_wl + 0.5 * dish_wl, 2.0 * focal_wl));
    g.near_rim_distance_wl = focal_wl + clearance_wl * clearance_wl / (4.0 * focal_wl);
    const double far = clearance_wl + dish_wl;
    g.far_rim_distance_wl = focal_wl + far * far / (4.0 * focal_wl);
    return g;
}

// Undoes the angles of make_offset_geometry: f = 10 with bisector and half-angle both 45 degrees
// gives 40 x 0.7071 / 1.4142 = 20.
double diameter_from_angles(double focal_wl, double bisector_deg, double half_angle_deg) {
    const double theta0 = bisector_deg * radian_per_degree;
    const double half = half_angle_deg * radian_per_degree;
    return 4.0 * focal_wl * elementary::sin(half) / (elementary::cos(theta0) + elementary::cos(half));
}

// Subtracting the two rim lengths f + x^2 / 4f gives the clearance from f, and putting that back
// leaves a quadratic in f. For D = 20 and distances 10 and 20 the root is 20 and the denominator
// 5, so f is 10 with clearance 0, or 2 with clearance -8. Inputs that fail the tests return the
// solution as default-constructed, without candidates.
rim_solution solve_rim_distances(double dish_wl, double near_wl, double far_wl) {
    rim_solution s;
    if (!(dish_wl > 0.0) || !(far_wl > near_wl)) return s;
    const double spread = far_wl - near_wl;
    const double discriminant = 4.0 * near_wl * far_wl - dish_wl * dish_wl;
    // Negative when the dish is wider than 2 sqrt(near x far), which no paraboloid can satisfy.
    if (!(discriminant >= 0.0)) return s;
    const double root = std::sqrt(discriminant);
    const double denominator = 4.0 * (1.0 + (spread / dish_wl) * (spread / dish_wl));
    // The larger focal length is tried first. Clearance grows with focal length, so if the first
    // candidate's is negative the second's is too.
    for (double sign : {1.0, -1.0}) {
        const double focal = (near_wl + far_wl + sign * root) / denominator;
        if (!(focal > 0.0)) continue;
        if (!s.candidates.empty() && s.candidates.back().focal_wl == focal) continue;  // a double root
        s.candidates.push_back({focal, 2.0 * focal * spread / dish_wl - 0.5 * dish_wl});
    }
    if (s.candidates.empty()) return s;
    for (const parent_paraboloid& p : s.candidates)
        if (p.clearance_wl >= 0.0) {
            s.dish = p;
            s.result = rim_solution::outcome::one;
            return s;
        }
    // Solutions exist, but in all of them the paraboloid's axis passes inside the rim; they stay
    // in candidates.
    s.result = rim_solution::outcome::none_offset;
    return s;
}

offset_analysis::offset_analysis(const feed_model& model, const offset_geometry& geometry, offset_feed feed,
                                 double start_z_wl, offset_quadrature order)
    : model_(model), geometry_(geometry), feed_(feed), start_z_(start_z_wl) {
    // The feed's power: pi int (|A|^2 + |C|^2) sin theta over 0..180, on
    // pieces that end at every whole degree and every angle of the files.
    gauss4::for_each_point(piece_ends(model_.knots_deg(), 0.0, 180.0), [&](double theta, double weight) {
        // The azimuths are already integrated here: sin^2 and cos^2 average one half over the
        // circle, which leaves the factor pi applied after the loop.
        double a2 = 0.0, c2 = 0.0;
        model_.powers_at(theta, a2, c2);
        feed_power_ += weight * radian_per_degree * (a2 + c2) * elementary::sin(theta * radian_per_degree);
    });
    feed_power_ *= pi;

    // The points of the dish, in cone coordinates about the bisector b:
    // d = cos(alpha) b + sin(alpha) (cos(beta) e1 + sin(beta) e2).
    const double half_angle = geometry_.half_angle_deg;
    // The files' angles are off the feed's axis while alpha is off the bisector, so these ends
    // fall exactly on the curves' joins when the feed is aimed along the bisector.
    std::vector<double> alpha_bounds = {0.0};
    for (double knot : model_.knots_deg())
        if (knot < half_angle) alpha_bounds.push_back(knot);
    alpha_bounds.push_back(half_angle);
    std::sort(alpha_bounds.begin(), alpha_bounds.end());
    alpha_bounds.erase(std::unique(alpha_bounds.begin(), alpha_bounds.end()), alpha_bounds.end());
    std::vector<std::pair<double, double>> alpha_nodes;  // radians, weight
    for (std::size_t p = 0; p + 1 < alpha_bounds.size(); ++p) {
        const double width = alpha_bounds[p + 1] - alpha_bounds[p];
        // Splits a wide piece evenly: a width of 1.2 with a limit of 0.5 makes three parts of 0.4.
        // The 1e-9 keeps a width that rounding has put just above a whole multiple from gaining an
        // extra part.
        const int parts = std::max(1, static_cast<int>(std::ceil(width / order.alpha_piece_deg - 1e-9)));
        for (int part = 0; part < parts; ++part) {
            const double a = alpha_bounds[p] + width * part / parts;
            const double half = 0.5 * width / parts;
            for (int k = 0; k < 4; ++k)
                alpha_nodes.emplace_back((a + half + half * gauss4::node[k]) * radian_per_degree,
                                         half * gauss4::weight[k] * radian_per_degree);
        }
    }
    // z runs from the focus toward the vertex of the paraboloid, x toward the offset side and y
    // across the plane of symmetry. The third cone direction is y itself.
    const double theta0 = geometry_.bisector_deg * radian_per_degree;
    const vec b = {elementary::sin(theta0), 0.0, elementary::cos(theta0)};
    const vec e1 = {elementary::cos(theta0), 0.0, -elementary::sin(theta0)};
    const int beta_points = std::max(4, order.beta_points);
    const double beta_weight = 2.0 * pi / beta_points;
    std::vector<std::pair<double, double>> beta_trig;
    for (int m = 0; m < beta_points; ++m) {
        // Equally spaced midpoints with equal weights suit a periodic integrand. Four points would
        // lie at 45, 135, 225 and 315 degrees, so none falls on the plane of symmetry.
        const double beta = (m + 0.5) * beta_weight;
        beta_trig.emplace_back(elementary::cos(beta), elementary::sin(beta));
    }
    const double focal = geometry_.focal_wl;
    const double half_dish = 0.5 * geometry_.dish_wl;
    points_.reserve(alpha_nodes.size() * beta_trig.size());
    for (const auto& [alpha, alpha_weight] : alpha_nodes) {
        const double ca = elementary::cos(alpha);
        const double sa = elementary::sin(alpha);
        for (const auto& [cb, sb] : beta_trig) {
            point pt;
            pt.d = sum(scaled(b, ca), sum(scaled(e1, sa * cb), vec{0.0, sa * sb, 0.0}));
            // An element of solid angle, sin(alpha) dalpha dbeta, not of aperture area; the
            // distance r is brought in where the terms are summed.
            pt.weight = sa * alpha_weight * beta_weight;
            // The paraboloid seen from its focus: d[2] is the cosine of the angle off its axis, so
            // r equals f at the vertex.
            pt.r = 2.0 * focal / (1.0 + pt.d[2]);
            // The normal halves the angle between the ray and the axis. Its sign does not matter,
            // since the reflection uses it twice.
            pt.n = unit(sum(pt.d, vec{0.0, 0.0, 1.0}));
            // The units differ: y is in half-diameters, so it runs from -1 to 1 as the series in
            // at() expects, while x is in wavelengths from the aperture's centre. far_field turns
            // y back into wavelengths.
            pt.y = pt.r * pt.d[1] / half_dish;
            pt.x = pt.r * pt.d[0] - (geometry_.clearance_wl + half_dish);
            points_.push_back(pt);
        }
    }
}

// Fills the efficiencies, the phase centre and the gain, and leaves in the two vectors one term
// per dish point, already turned to the phase centre. Their plain sums are the fields on the axis.
// The cross-polar peak and the squint are left to at().
offset_figures offset_analysis::focused_terms(double tilt_deg, std::vector<std::complex<double>>& co_terms_at,
                                              std::vector<std::complex<double>>& cross_terms_at) const {
    offset_figures f;
    f.tilt_deg = tilt_deg;
    const double t = tilt_deg * radian_per_degree;
    const double st = elementary::sin(t);
    const double ct = elementary::cos(t);
    // The feed's frame: its axis a, its E-plane direction on the axis ey and
    // its H-plane direction ex, with (ex, ey, a) right-handed.
    const vec a = {st, 0.0, ct};
    const vec across = {0.0, 1.0, 0.0};
    const vec in_plane = {ct, 0.0, -st};
    const vec ey = feed_.e_plane_across ? across : in_plane;
    // The minus sign keeps the frame right-handed when the E-plane lies in the plane of symmetry.
    const vec ex = feed_.e_plane_across ? in_plane : scaled(across, -1.0);
    // Their images by the surface where the axis meets it: the aperture's
    // co-polar and cross-polar directions. A feed looking straight away
    // from the dish has the limit of the normal there.
    const vec axis_sum = sum(a, vec{0.0, 0.0, 1.0});
    const vec axis_normal = dot(axis_sum, axis_sum) > 1e-24 ? unit(axis_sum) : vec{1.0, 0.0, 0.0};
    const vec e_co = image(ey, axis_normal);
    const vec e_h = image(ex, axis_normal);
    const double hand = static_cast<double>(feed_.hand);
    const double root_half = std::sqrt(0.5);
    const std::complex<double> j(0.0, 1.0);

    const std::size_t count = points_.size();
    co_terms_at.assign(count, 0.0);
    cross_terms_at.assign(count, 0.0);
    std::vector<double> cosines(count);
    double dish_power = 0.0, co_power = 0.0, cross_power = 0.0, co_amplitude = 0.0;
    // Both limits start at the opposite end of the cosine's range, so the first point sets them
    // both.
    double cos_lo = 1.0, cos_hi = -1.0;
    for (std::size_t i = 0; i < count; ++i) {
        const point& pt = points_[i];
        const double u = dot(pt.d, ex);
        const double v = dot(pt.d, ey);
        const double c = dot(pt.d, a);
        // On the feed's axis s is 0 and the azimuth has no meaning; 0 is used there to avoid
        // dividing by zero.
        const double s = std::sqrt(u * u + v * v);
        const double cos_phi = s > 0.0 ? u / s : 1.0;
        const double sin_phi = s > 0.0 ? v / s : 0.0;
        std::complex<double> big_a, big_c;
        model_.fields_at(degrees(elementary::atan2(s, c)), big_a, big_c);
        // theta' and phi' unit vectors of the feed's frame.
        const vec radial = sum(scaled(ex, cos_phi), scaled(ey, sin_phi));
        const vec theta_hat = sum(scaled(radial, c), scaled(a, -s));
        const vec phi_hat = sum(scaled(ex, -sin_phi), scaled(ey, cos_phi));
        cvec e;
        for (std::size_t k = 0; k < 3; ++k) {
            // At an azimuth of 90 degrees this leaves A alone, the E-plane, and at 0 degrees C
            // alone, the H-plane.
            const std::complex<double> along_ey = big_a * sin_phi * theta_hat[k] + big_c * cos_phi * phi_hat[k];
            if (feed_.hand == 0) {
                e[k] = along_ey;
            } else {
                // The same feed turned a quarter turn, added in quadrature for circular
                // polarisation. The factor sqrt(1/2) keeps the total power equal to feed_power_,
                // which is computed once for both kinds of feed.
                const std::complex<double> along_ex = big_a * cos_phi * theta_hat[k] - big_c * sin_phi * phi_hat[k];
                e[k] = root_half * (along_ey + hand * j * along_ex);
            }
        }
        const std::complex<double> normal_part = 2.0 * dot(pt.n, e);
        cvec reflected;
        for (std::size_t k = 0; k < 3; ++k) reflected[k] = -e[k] + normal_part * pt.n[k];
        const std::complex<double> q_co = dot(e_co, reflected);
        const std::complex<double> q_h = dot(e_h, reflected);
        std::complex<double> co = q_co, cross = q_h;
        if (feed_.hand != 0) {
            // A perfectly circular field has q_co = sqrt(1/2) and q_h = hand j sqrt(1/2), which
            // gives co = 1 and cross = 0. Swapping the two signs would swap the polarisations.
            co = root_half * (q_co - hand * j * q_h);
            cross = root_half * (q_co + hand * j * q_h);
        }
        // The aperture field falls as 1/r and the aperture's area element is r^2 times the solid
        // angle. Powers therefore need the weight alone, while sums of amplitude need the weight
        // times r.
        const double w = pt.weight;
        dish_power += w * (std::norm(e[0]) + std::norm(e[1]) + std::norm(e[2]));
        co_power += w * std::norm(co);
        cross_power += w * std::norm(cross);
        co_amplitude += w * std::sqrt(std::norm(co)) * pt.r;  // |co|, without hypot's care for overflow
        co_terms_at[i] = (w * pt.r) * co;
        cross_terms_at[i] = (w * pt.r) * cross;
        cosines[i] = c;
        cos_lo = std::min(cos_lo, c);
        cos_hi = std::max(cos_hi, c);
    }

    const double area = 0.25 * pi * geometry_.dish_wl * geometry_.dish_wl;
    f.spillover = efficiency_ratio(dish_power, feed_power_);
    f.polarisation = efficiency_ratio(co_power, co_power + cross_power);
    // Reaches 1 when the co-polar amplitude is uniform over the aperture. Phase is left out of it
    // and counted in f.phase.
    f.taper = efficiency_ratio(co_amplitude * co_amplitude, area * co_power);

    // The phase centre: the z that maximises |int E_co exp(-j 2 pi z cos theta') dA|^2,
    // from the series of that integral in z about z_ref.
    double z = 0.0;
    if (model_.has_phase()) {
        f.has_phase_centre = true;
        // Expanding about the middle cosine keeps the powers small. The common phase this drops
        // does not change the magnitude being maximised.
        const double centre = 0.5 * (cos_lo + cos_hi);
        // The floor keeps the step finite when the points have almost the same cosine.
        const double spread = std::max(0.5 * (cos_hi - cos_lo), 1e-3);
        // At the ends of the scan, scan_points steps out, the exponent 2 pi delta (cos - centre)
        // is at most series_reach, which bounds how far the series is used.
        const double step = series_reach / (2.0 * pi * spread) / scan_points;
        double z_ref = start_z_;
        std::array<std::complex<double>, z_terms> series{};
        // Must run again whenever z_ref changes, because the objective reads the series it leaves
        // behind. The running term carries d^k / k! from one coefficient to the next.
        const auto expand = [&] {
            series.fill(0.0);
            for (std::size_t i = 0; i < count; ++i) {
                const double angle = -2.0 * pi * z_ref * cosines[i];
                std::complex<double> term =
                    co_terms_at[i] * std::complex<double>(elementary::cos(angle), elementary::sin(angle));
                const double d = cosines[i] - centre;
                for (int k = 0; k < z_terms; ++k) {
                    series[static_cast<std::size_t>(k)] += term;
                    term *= d / static_cast<double>(k + 1);
                }
            }
        };
        // exp(-j 2 pi delta (cos - centre)) = sum (-j 2 pi delta)^n (cos - centre)^n / n!.
        const auto objective = [&](double delta) {
            return std::norm(power_series(series, std::complex<double>(0.0, -2.0 * pi * delta)));
        };
        expand();
        double delta = 0.0;
        // A maximum within a step of either end of the scan may belong to a higher one outside, so
        // the series is moved there and the scan repeated, up to most_moves times. The exit comes
        // before z_ref is changed, so delta still belongs to the current z_ref and is added once
        // below.
        for (int move = 0;; ++move) {
            maximise(objective, -scan_points * step, scan_points * step, 2 * scan_points + 1, step, delta);
            if (std::fabs(delta) < (scan_points - 1) * step || move == most_moves) break;
            z_ref += delta;
            expand();
        }
        // The limits are passed by value, so delta can serve both as their centre and as the place
        // that receives the result.
        maximise(objective, delta - step, delta + step, 3, phase_centre_search::tolerance_wl, delta);
        z = z_ref + delta;
        f.phase_centre_wl = z;
        // The cross-polar terms take the same turn as the co-polar ones, since moving the feed
        // changes both alike.
        for (std::size_t i = 0; i < count; ++i) {
            const double angle = -2.0 * pi * z * cosines[i];
            const std::complex<double> turn(elementary::cos(angle), elementary::sin(angle));
            co_terms_at[i] *= turn;
            cross_terms_at[i] *= turn;
        }
    }
    std::complex<double> focused = 0.0;
    for (const std::complex<double>& term : co_terms_at) focused += term;
    // Is 1 when all terms share one phase, since the magnitude of the sum then equals the sum of
    // the magnitudes.
    f.phase = efficiency_ratio(std::norm(focused), co_amplitude * co_amplitude);
    f.aperture = f.spillover * f.polarisation * f.taper * f.phase;
    const double lit = pi * geometry_.dish_wl;
    // With D = 20 and an aperture efficiency of 0.6, (20 pi)^2 x 0.6 is about 2369, or 33.7 dBi.
    // An efficiency of 0 gives minus infinity instead of taking its logarithm.
    f.gain_dbi = f.aperture > 0.0 ? 10.0 * elementary::log10(lit * lit * f.aperture) : -HUGE_VAL;
    return f;
}

offset_figures offset_analysis::at(double tilt_deg) const {
    std::vector<std::complex<double>> co_terms_at, cross_terms_at;
    offset_figures f = focused_terms(tilt_deg, co_terms_at, cross_terms_at);
    const std::size_t count = points_.size();

    // The far field in the plane across the plane of symmetry, at psi off
    // the aperture's axis toward +y: (1 + cos psi)/2 int E exp(j pi D y sin psi) dA,
    // y in units of D/2, from the series in sin(psi).
    std::array<std::complex<double>, co_terms> co_series{};
    std::array<std::complex<double>, cross_terms> cross_series{};
    for (std::size_t i = 0; i < count; ++i) {
        const double y = points_[i].y;
        std::complex<double> co = co_terms_at[i], cross = cross_terms_at[i];
        // Collects the sums of term times y^k / k!, after which any angle costs one short
        // polynomial instead of a pass over the points. co_terms must not exceed cross_terms, or
        // the last co-polar coefficients would stay 0. The cross-polar range is three times as
        // wide, so its argument reaches 3 pi against pi.
        for (std::size_t k = 0; k < cross_series.size(); ++k) {
            if (k < co_series.size()) {
                co_series[k] += co;
                co *= y / static_cast<double>(k + 1);
            }
            cross_series[k] += cross;
            cross *= y / static_cast<double>(k + 1);
        }
    }
    const double beam_scale = pi * geometry_.dish_wl;
    const auto power_at = [&](const auto& series, double psi) {
        const double obliquity = 0.5 * (1.0 + elementary::cos(psi));
        const std::complex<double> jx(0.0, beam_scale * elementary::sin(psi));
        return std::norm(power_series(series, jx)) * obliquity * obliquity;
    };
    const double unit_angle = 1.0 / geometry_.dish_wl;
    double co_at = 0.0, cross_at = 0.0;
    // Both scans step by 0.05/D: 2/D in 40 steps here and 6/D in 120 for the cross-polar field.
    // The co-polar peak is searched for rather than taken on the axis because circular
    // polarisation can move it.
    const double co_peak = maximise([&](double psi) { return power_at(co_series, psi); }, -co_reach * unit_angle,
                                    co_reach * unit_angle, 41, angle_tolerance_rad, co_at);
    const double cross_peak =
        maximise([&](double psi) { return power_at(cross_series, psi); }, -cross_reach * unit_angle,
                 cross_reach * unit_angle, 121, angle_tolerance_rad, cross_at);
    // The limit is an amplitude ratio and the peaks are powers, hence its square.
    if (co_peak > 0.0 && cross_peak > no_cross_polar * no_cross_polar * co_peak) {
        f.has_cross_polar = true;
        f.cross_polar_db = 10.0 * elementary::log10(cross_peak / co_peak);
    }
    if (feed_.hand != 0) {
        f.has_squint = true;
        // Positive toward +y, the direction in which psi is counted.
        f.squint_deg = degrees(co_at);
    }
    return f;
}

// Keeps the terms and places in the same order, so index i means the same dish point in all four
// vectors. The figures that focused_terms returns are not needed here.
offset_far_field offset_analysis::far_field(double tilt_deg) const {
    offset_far_field field;
    focused_terms(tilt_deg, field.co_, field.cross_);
    std::complex<double> axis = 0.0;
    for (const std::complex<double>& term : field.co_) axis += term;
    field.axis_power_ = std::norm(axis);
    const double half_dish = 0.5 * geometry_.dish_wl;
    for (const point& p : points_) {
        field.x_wl_.push_back(p.x);
        field.y_wl_.push_back(p.y * half_dish);
    }
    return field;
}

// Sums the field over the dish points at each call, without the series, so psi is not held to the
// neighbourhood of the axis. Both co-polar cuts are 1 at psi = 0, where the obliquity is 1 and the
// sum is the axis field. The cross-polar value belongs to the cut across the plane of symmetry.
// Without power on the axis there is nothing to scale by, and a default result is returned.
offset_beam_powers offset_far_field::at(double psi_rad) const {
    if (!(axis_power_ > 0.0)) return {};
    const double u = elementary::sin(psi_rad);
    const double obliquity = 0.5 * (1.0 + elementary::cos(psi_rad));
    std::complex<double> in_plane = 0.0, across = 0.0, cross = 0.0;
    for (std::size_t i = 0; i < co_.size(); ++i) {
        const double x_phase = 2.0 * pi * x_wl_[i] * u;
        const double y_phase = 2.0 * pi * y_wl_[i] * u;
        in_plane += co_[i] * std::complex<double>(elementary::cos(x_phase), elementary::sin(x_phase));
        const std::complex<double> turn(elementary::cos(y_phase), elementary::sin(y_phase));
        across += co_[i] * turn;
        cross += cross_[i] * turn;
    }
    const double scale = obliquity * obliquity / axis_power_;
    return {std::norm(in_plane) * scale, std::norm(across) * scale, std::norm(cross) * scale};
}

// Works out the terms once for the tilt and reuses them for all the angles; the results keep the
// order of psi_rad.
std::vector<offset_beam_powers> offset_analysis::beam(double tilt_deg, const std::vector<double>& psi_rad) const {
    const offset_far_field field = far_field(tilt_deg);
    std::vector<offset_beam_powers> powers;
    powers.reserve(psi_rad.size());
    for (double psi : psi_rad) powers.push_back(field.at(psi));
    return powers;
}
