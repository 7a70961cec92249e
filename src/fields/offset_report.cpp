#include "fields/offset_report.h"

#include <algorithm>
#include <cmath>

#include "base/constants.h"
#include "numeric/elementary.h"
#include "numeric/golden_section.h"

namespace {

constexpr int tilt_reach_deg = 10;  // the rows go this far on either side of the bisector
constexpr int tilt_step_deg = 2;
constexpr int page_intervals = 480;  // the beam page's angles: 481 from 0 to its reach

// The first angle, stepping out from the axis by step up to limit, where
// power(psi) falls to half, found to 1e-12 of the step by bisection.
template <typename Power>
std::optional<double> half_power_angle(Power power, double step, double limit) {
    for (double psi = step; psi <= limit + 1e-12 * step; psi += step) {
        if (power(psi) > 0.5) continue;
        double inside = psi - step, outside = psi;
        while (outside - inside > 1e-12 * step) {
            const double middle = 0.5 * (inside + outside);
            (power(middle) > 0.5 ? inside : outside) = middle;
        }
        return 0.5 * (inside + outside);
    }
    return std::nullopt;
}

// The first sidelobe beyond the angle from: the power falls to a minimum
// (within minimum_limit), then rises to a maximum (within limit), which a
// golden-section search finds; its level relative to the axis, in dB.
template <typename Power>
std::optional<double> first_sidelobe_db(Power power, double from, double step, double minimum_limit, double limit) {
    double psi = from, before = power(from);
    for (;;) {
        psi += step;
        if (psi > minimum_limit) return std::nullopt;
        const double now = power(psi);
        if (now > before) {
            before = now;
            break;
        }
        before = now;
    }
    for (;;) {
        psi += step;
        if (psi > limit) return std::nullopt;
        const double now = power(psi);
        if (now < before) break;
        before = now;
    }
    const double peak =
        numeric::golden_section_max(power, psi - 2.0 * step, psi, 1e-9 * step, numeric::golden_tie::raise_lo)
            .best_value;
    if (!(peak > 0.0)) return std::nullopt;
    return 10.0 * portable::log10(peak);
}

std::optional<double> higher(const std::optional<double>& a, const std::optional<double>& b) {
    if (!a) return b;
    if (!b) return a;
    return std::max(*a, *b);
}

beam_curve page_beam_of(const offset_analysis& analysis, const offset_geometry& g, const offset_figures& row) {
    beam_curve beam;
    beam_figures& f = beam.figures;
    f.half_angle_deg = row.tilt_deg;
    f.f_over_d = g.equivalent_f_over_d;
    if (row.aperture > 0.0) f.gain_dbi = row.gain_dbi;
    if (row.has_cross_polar) f.cross_polar_db = row.cross_polar_db;

    const double reach = g.dish_wl > 8.0 ? std::asin(8.0 / g.dish_wl) : 0.5 * pi;
    const double limit = g.dish_wl > 10.0 ? std::asin(10.0 / g.dish_wl) : 0.5 * pi;
    const double step = reach / page_intervals;
    const offset_far_field field = analysis.far_field(row.tilt_deg);
    for (int k = 0; k <= page_intervals; ++k) {
        const double psi = reach * k / page_intervals;
        const offset_beam_powers p = field.at(psi);
        beam.angle_deg.push_back(psi * 180.0 / pi);
        beam.powers.push_back({p.in_plane, p.across, p.cross});
    }
    if (row.aperture <= 0.0) return beam;

    const auto toward_far_rim = [&field](double psi) { return field.at(psi).in_plane; };
    const auto toward_near_rim = [&field](double psi) { return field.at(-psi).in_plane; };
    const auto across = [&field](double psi) { return field.at(psi).across; };
    const std::optional<double> far_side = half_power_angle(toward_far_rim, step, limit);
    const std::optional<double> near_side = half_power_angle(toward_near_rim, step, limit);
    const std::optional<double> side = half_power_angle(across, step, limit);
    if (far_side && near_side) f.beamwidth_e_deg = (*far_side + *near_side) * 180.0 / pi;
    if (side) f.beamwidth_h_deg = 2.0 * *side * 180.0 / pi;
    if (far_side && near_side)
        f.sidelobe_e_db = higher(first_sidelobe_db(toward_far_rim, *far_side, step, reach, limit),
                                 first_sidelobe_db(toward_near_rim, *near_side, step, reach, limit));
    if (side) f.sidelobe_h_db = first_sidelobe_db(across, *side, step, reach, limit);
    return beam;
}

}  // namespace

offset_report analyse_offset(const aperture_analysis& symmetric, const offset_geometry& g, offset_feed feed,
                             std::optional<double> own_tilt_deg, bool with_csv_rows, bool with_page_beam) {
    offset_report report;
    report.geometry = g;
    report.feed = feed;
    const feed_model& model = symmetric.model();
    report.has_phase = model.has_phase();
    // The phase-centre search starts from the phase centre of the symmetric
    // dish of the same half-angle, which is near for every tilt.
    double start_z = 0.0;
    if (model.has_phase()) start_z = symmetric.at(g.half_angle_deg, g.dish_wl, 0.0).phase_centre_wl;
    const offset_analysis analysis(model, g, feed, start_z);

    std::vector<double> tilts;
    for (int k = -tilt_reach_deg; k <= tilt_reach_deg; k += tilt_step_deg) tilts.push_back(g.bisector_deg + k);
    if (own_tilt_deg) {
        const auto at = std::lower_bound(tilts.begin(), tilts.end(), *own_tilt_deg);
        if (at == tilts.end() || *at != *own_tilt_deg) tilts.insert(at, *own_tilt_deg);
        report.own_row =
            static_cast<std::size_t>(std::lower_bound(tilts.begin(), tilts.end(), *own_tilt_deg) - tilts.begin());
    }
    for (double tilt : tilts) report.rows.push_back(analysis.at(tilt));
    for (std::size_t i = 1; i < report.rows.size(); ++i)
        if (report.rows[i].aperture > report.rows[report.best_row].aperture) report.best_row = i;

    if (with_csv_rows) {
        const double centre = std::round(g.bisector_deg);
        for (int k = -tilt_reach_deg; k <= tilt_reach_deg; ++k) {
            const double tilt = centre + k;
            const auto same = std::find_if(report.rows.begin(), report.rows.end(),
                                           [tilt](const offset_figures& f) { return f.tilt_deg == tilt; });
            report.csv_rows.push_back(same != report.rows.end() ? *same : analysis.at(tilt));
        }
    }
    if (with_page_beam) report.page_beam = page_beam_of(analysis, g, report.rows[report.best_row]);
    return report;
}
