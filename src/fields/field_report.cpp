#include "fields/field_report.h"

#include <algorithm>
#include <cmath>

#include "base/constants.h"
#include "numeric/elementary.h"

namespace {

constexpr int first_half_angle = 20;
constexpr int last_half_angle = 90;

noise_figures noise_at(const ground_pickup& pickup, const noise_scene& scene, double half_angle_deg, double aperture,
                       double dish_wl) {
    noise_figures n;
    n.antenna_k = antenna_temperature(pickup, scene, half_angle_deg);
    n.ground_k = scene.ground_k * pickup.ground_share(half_angle_deg);
    n.has_g_over_t = g_over_t_db(aperture, dish_wl, n.antenna_k + scene.receiver_k, n.g_over_t_db);
    return n;
}

// Points of the beam page's curves.
constexpr int curve_points = 481;

beam_curve curve_of(const dish_beam& beam, const beam_figures& figures, double dish_wl) {
    beam_curve curve;
    curve.figures = figures;
    // asin(8/D), through the arc tangent that gives the same bits with
    // every C library.
    const double s = std::min(1.0, 8.0 / dish_wl);
    const double end = portable::atan2(s, std::sqrt(1.0 - s * s));
    for (int i = 0; i < curve_points; ++i) {
        const double psi = end * i / (curve_points - 1);
        curve.angle_deg.push_back(psi * (180.0 / pi));
        curve.powers.push_back(beam.at(psi));
    }
    return curve;
}

// The beam's figures at every row's half-angle and the user's f/D, and the
// beam page's beam: the one place that chooses its half-angle.
void add_beam(field_report& report, const feed_model& model, double dish_wl, double feed_wl) {
    report.with_beam = true;
    const beam_nodes nodes(model);
    double best = 0.0;
    for (const field_efficiencies& f : report.rows) {
        const dish_beam beam(nodes, f, dish_wl, feed_wl);
        report.beam_rows.push_back(beam_figures_of(beam, f, dish_wl, f.aperture));
        const beam_figures& b = report.beam_rows.back();
        if (b.gain_dbi && (report.best_gain_deg == 0 || *b.gain_dbi > best)) {
            best = *b.gain_dbi;
            report.best_gain_deg = static_cast<int>(std::lround(f.half_angle_deg));
        }
    }
    if (report.own_dish) {
        const dish_beam beam(nodes, *report.own_dish, dish_wl, feed_wl);
        report.own_dish_beam = beam_figures_of(beam, *report.own_dish, dish_wl, report.own_dish->aperture);
        report.page_beam = curve_of(beam, *report.own_dish_beam, dish_wl);
    } else {
        const int deg = report.best_gain_deg == 0 ? report.best_half_angle_deg : report.best_gain_deg;
        const std::size_t row = static_cast<std::size_t>(deg - first_half_angle);
        const field_efficiencies& f = report.rows[row];
        report.page_beam = curve_of(dish_beam(nodes, f, dish_wl, feed_wl), report.beam_rows[row], dish_wl);
    }
}

}  // namespace

plane_cut plane_cut_of(const pattern_points& points) {
    const std::size_t n = static_cast<std::size_t>(points.count);
    plane_cut cut;
    cut.angle_deg.assign(points.angle_deg.begin(), points.angle_deg.begin() + static_cast<std::ptrdiff_t>(n));
    cut.level_db.assign(points.level_db.begin(), points.level_db.begin() + static_cast<std::ptrdiff_t>(n));
    if (points.has_phase)
        cut.phase_deg.assign(points.phase_deg.begin(), points.phase_deg.begin() + static_cast<std::ptrdiff_t>(n));
    return cut;
}

field_report analyse_fields(const aperture_analysis& analysis, double dish_wl, double feed_wl,
                            const field_request& request) {
    field_report report;
    report.has_phase = analysis.model().has_phase();
    double best = 0.0;
    report.flaws = request.flaws;
    report.feed_position_wl = request.feed_position_wl;
    report.wavelength_m = request.wavelength_m;
    report.receiver_given = request.receiver_given;
    report.dish_wl = dish_wl;
    // The figures of one half-angle, with the flaws and the feed's position.
    const auto figures_at = [&](double half_angle_deg) {
        field_efficiencies f = analysis.at(half_angle_deg, dish_wl, feed_wl);
        analysis.add_flaws(f, dish_wl, request.flaws);
        if (request.feed_position_wl)
            f.aperture_at_position = analysis.at_position(f, dish_wl, request.flaws, *request.feed_position_wl);
        return f;
    };
    for (int deg = first_half_angle; deg <= last_half_angle; ++deg) {
        report.rows.push_back(figures_at(deg));
        if (report.best_half_angle_deg == 0 || report.rows.back().aperture > best) {
            best = report.rows.back().aperture;
            report.best_half_angle_deg = deg;
        }
    }
    double own_half_angle = 0.0;
    if (request.f_over_d) {
        // tan(theta0 / 2) = 1 / (4 f/D).
        own_half_angle = 2.0 * elementary::atan2(1.0, 4.0 * *request.f_over_d) * (180.0 / pi);
        report.own_dish = figures_at(own_half_angle);
        report.own_f_over_d = request.f_over_d;
    }
    if (request.beam) add_beam(report, analysis.model(), dish_wl, feed_wl);
    report.with_noise = request.noise;
    report.scene = request.scene;
    if (request.noise) {
        const ground_pickup pickup(analysis.model(), request.scene.elevation_deg);
        double best_g_over_t = 0.0;
        for (int deg = first_half_angle; deg <= last_half_angle; ++deg) {
            const field_efficiencies& f = report.rows[static_cast<std::size_t>(deg - first_half_angle)];
            report.noise_rows.push_back(noise_at(pickup, request.scene, deg, f.aperture, dish_wl));
            const noise_figures& n = report.noise_rows.back();
            if (n.has_g_over_t && (report.best_g_over_t_deg == 0 || n.g_over_t_db > best_g_over_t)) {
                best_g_over_t = n.g_over_t_db;
                report.best_g_over_t_deg = deg;
            }
        }
        if (report.own_dish)
            report.own_dish_noise = noise_at(pickup, request.scene, own_half_angle, report.own_dish->aperture, dish_wl);
    }
    return report;
}

degree_values aperture_by_half_angle(const field_report& report) {
    degree_values aperture{};
    for (int deg = first_half_angle; deg <= last_half_angle; ++deg) aperture[deg] = report.row(deg).aperture;
    return aperture;
}
