#include "writers/results_csv.h"

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "text/number_text.h"
#include "text/shortest.h"

const char results_csv_header[] =
    "half_angle_deg,f_over_D,edge_illumination_dB,total_pct,illumination_pct,spillover_pct,"
    "blockage_pct\n";

void write_results_csv(const efficiency_results& r, std::ostream& out, const field_report* fields,
                       std::optional<double> dish_mm) {
    if (fields == nullptr && !dish_mm) {
        out << results_csv_header;
    } else {
        const std::string header(results_csv_header);
        out << header.substr(0, header.size() - 1);
        if (fields != nullptr) out << field_csv_header(*fields);
        if (dish_mm) out << units_csv_header(fields);
        out << '\n';
    }
    for (std::size_t ang = 20; ang <= 90; ++ang) {
        // The table's own expressions, so that each value is the one it
        // rounds.
        std::string row = std::to_string(ang);
        for (double value : {r.f_over_D[ang], r.edge_illum_db[ang], 100.0 * r.efficiency[ang], 100.0 * r.illum_eff[ang],
                             100.0 * r.spill_eff[ang], 100.0 * r.blockage_eff[ang]}) {
            row += ',';
            row += shortest_text(value);
        }
        if (fields != nullptr) row += field_csv_cells(*fields, static_cast<int>(ang));
        if (dish_mm) row += units_csv_cells(fields, static_cast<int>(ang), r.f_over_D[ang] * *dish_mm);
        row += '\n';
        out << row;
    }
}

std::string field_csv_header(const field_report& report) {
    std::string header =
        ",field_spillover_pct,polarisation_pct,taper_pct,phase_pct,field_blockage_pct,aperture_pct,"
        "phase_centre_wl,phase_at_reference_pct";
    if (report.with_noise) header += ",antenna_temperature_K,g_over_t_dB_per_K";
    if (report.flaws.surface_rms_wl) header += ",surface_pct";
    if (report.flaws.struts > 0) header += ",strut_pct";
    if (report.feed_position_wl) header += ",aperture_at_position_pct";
    if (report.with_beam)
        header += ",gain_dBi,beamwidth_e_deg,beamwidth_h_deg,sidelobe_e_dB,sidelobe_h_dB,cross_polar_peak_dB";
    return header;
}

std::string field_csv_cells(const field_report& report, int half_angle_deg) {
    const field_efficiencies& f = report.row(half_angle_deg);
    std::string cells;
    for (double value : {f.spillover, f.polarisation, f.taper, f.phase, f.blockage, f.aperture}) {
        cells += ',';
        cells += shortest_text(100.0 * value);
    }
    cells += ',';
    if (f.has_phase_centre) cells += shortest_text(f.phase_centre_wl);
    cells += ',';
    cells += shortest_text(100.0 * f.phase_at_reference);
    if (report.with_noise) {
        const noise_figures& n = report.noise_row(half_angle_deg);
        cells += ',';
        cells += shortest_text(n.antenna_k);
        cells += ',';
        if (n.has_g_over_t) cells += shortest_text(n.g_over_t_db);
    }
    if (report.flaws.surface_rms_wl) cells += ',' + shortest_text(100.0 * f.surface);
    if (report.flaws.struts > 0) cells += ',' + shortest_text(100.0 * f.struts);
    if (report.feed_position_wl) cells += ',' + shortest_text(100.0 * f.aperture_at_position);
    if (report.with_beam) {
        const beam_figures& b = report.beam_row(half_angle_deg);
        for (const std::optional<double>* value : {&b.gain_dbi, &b.beamwidth_e_deg, &b.beamwidth_h_deg,
                                                   &b.sidelobe_e_db, &b.sidelobe_h_db, &b.cross_polar_db}) {
            cells += ',';
            if (*value) cells += shortest_text(**value);
        }
    }
    return cells;
}

std::string units_csv_header(const field_report* report) {
    std::string header = ",focal_length_mm";
    if (report != nullptr) header += ",phase_centre_mm";
    return header;
}

std::string units_csv_cells(const field_report* report, int half_angle_deg, double focal_length_mm) {
    std::string cells = ',' + shortest_text(focal_length_mm);
    if (report != nullptr) {
        cells += ',';
        const field_efficiencies& f = report->row(half_angle_deg);
        if (f.has_phase_centre) cells += shortest_text(report->millimetres(f.phase_centre_wl));
    }
    return cells;
}

const char offset_csv_header[] =
    "tilt_deg,spillover_pct,polarisation_pct,taper_pct,phase_pct,aperture_pct,phase_centre_wl,gain_dBi,"
    "cross_polar_peak_dB,squint_deg\n";

namespace {

// A figure of the offset dish with six decimals: far beyond what the
// figures are good to, and short of the last bits, in which the builds'
// elementary functions (the C library's or the program's own) may leave
// the sums over the dish's thousands of points apart.
std::string six_decimals(double value) {
    if (std::fabs(value) < 5e-7) value = 0.0;  // no "-0.000000"
    char text[340];
    return std::string(text, write_fixed(text, value, 6));
}

}  // namespace

void write_offset_csv(const offset_report& report, std::ostream& out) {
    out << offset_csv_header;
    for (const offset_figures& f : report.csv_rows) {
        std::string row = shortest_text(f.tilt_deg);
        for (double value : {f.spillover, f.polarisation, f.taper, f.phase, f.aperture}) {
            row += ',';
            row += six_decimals(100.0 * value);
        }
        row += ',';
        if (f.has_phase_centre) row += six_decimals(f.phase_centre_wl);
        row += ',';
        if (f.aperture > 0.0) row += six_decimals(f.gain_dbi);
        row += ',';
        if (f.has_cross_polar) row += six_decimals(f.cross_polar_db);
        row += ',';
        if (f.has_squint) row += six_decimals(f.squint_deg);
        row += '\n';
        out << row;
    }
}
