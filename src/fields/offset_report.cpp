#include "fields/offset_report.h"

#include <algorithm>
#include <cmath>

#include "fields/aperture.h"

namespace {

constexpr int tilt_reach_deg = 10;  // the rows go this far on either side of the bisector
constexpr int tilt_step_deg = 2;

}  // namespace

offset_report analyse_offset(const plane_cut& e_plane, const plane_cut& h_plane, const offset_geometry& g,
                             offset_feed feed, std::optional<double> own_tilt_deg, bool with_csv_rows) {
    offset_report report;
    report.geometry = g;
    report.feed = feed;
    const feed_model model(e_plane, h_plane);
    report.has_phase = model.has_phase();
    // The phase-centre search starts from the phase centre of the symmetric
    // dish of the same half-angle, which is near for every tilt.
    double start_z = 0.0;
    if (model.has_phase()) start_z = aperture_analysis(model).at(g.half_angle_deg, g.dish_wl, 0.0).phase_centre_wl;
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
    return report;
}
