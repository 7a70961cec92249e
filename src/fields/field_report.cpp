#include "fields/field_report.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "numeric/elementary.h"
#include "text/number_text.h"
#include "text/shortest.h"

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

// A stream for one table's text, with the console's number output.
std::ostringstream text_stream() {
    std::ostringstream s;
    s.imbue(fast_number_locale());
    s.setf(std::ios::fixed, std::ios::floatfield);
    return s;
}

std::string fixed(double value, int decimals) {
    std::ostringstream s = text_stream();
    // No minus sign on a value that shows as zero.
    const double scale = std::pow(10.0, decimals);
    if (std::fabs(value) * scale < 0.5) value = 0.0;
    s << std::setprecision(decimals) << value;
    return s.str();
}

std::string percent(double fraction) { return fixed(100.0 * fraction, 2) + "%"; }

std::string right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The start of a row: half-angle and f/D, as the first table writes them.
std::string row_start(double half_angle_deg, double f_over_d) {
    return "  " + fixed(half_angle_deg, 0) + "    " + fixed(f_over_d, 3);
}

std::string phase_centre_text(const field_efficiencies& f) {
    return f.has_phase_centre ? fixed(f.phase_centre_wl, 3) + " wl" : "-";
}

std::string g_over_t_text(const noise_figures& n) { return n.has_g_over_t ? fixed(n.g_over_t_db, 2) : "-"; }

std::string optional_fixed(const std::optional<double>& value, int decimals) {
    return value ? fixed(*value, decimals) : "-";
}

std::string optional_shortest(const std::optional<double>& value) { return value ? shortest_text(*value) : ""; }

constexpr std::size_t column = 10;  // width of each efficiency column
constexpr std::size_t centre_column = 12;
constexpr std::size_t noise_column = 12;

// Points of the beam page's curves.
constexpr int curve_points = 481;

beam_curve curve_of(const dish_beam& beam, const field_efficiencies& f, double dish_wl) {
    beam_curve curve;
    curve.half_angle_deg = f.half_angle_deg;
    curve.f_over_d = f.f_over_d;
    const double end = std::asin(std::min(1.0, 8.0 / dish_wl));
    for (int i = 0; i < curve_points; ++i) {
        const double psi = end * i / (curve_points - 1);
        curve.angle_deg.push_back(psi * (180.0 / 3.14159265358979323846));
        curve.powers.push_back(beam.at(psi));
    }
    return curve;
}

// The beam's figures at every row's half-angle and the user's f/D, and the
// curve of the page's half-angle.
void add_beam(field_report& report, const feed_model& model, double dish_wl) {
    report.with_beam = true;
    report.dish_wl = dish_wl;
    double best = 0.0;
    for (const field_efficiencies& f : report.rows) {
        const dish_beam beam(model, f, dish_wl);
        report.beam_rows.push_back(beam_figures_of(beam, f, dish_wl, f.aperture));
        const beam_figures& b = report.beam_rows.back();
        if (b.gain_dbi && (report.best_gain_deg == 0 || *b.gain_dbi > best)) {
            best = *b.gain_dbi;
            report.best_gain_deg = static_cast<int>(std::lround(f.half_angle_deg));
        }
    }
    if (report.own_dish) {
        const dish_beam beam(model, *report.own_dish, dish_wl);
        report.own_dish_beam = beam_figures_of(beam, *report.own_dish, dish_wl, report.own_dish->aperture);
        report.page_beam = curve_of(beam, *report.own_dish, dish_wl);
    } else {
        const int deg = report.best_gain_deg == 0 ? report.best_half_angle_deg : report.best_gain_deg;
        const field_efficiencies& f = report.rows[static_cast<std::size_t>(deg - first_half_angle)];
        report.page_beam = curve_of(dish_beam(model, f, dish_wl), f, dish_wl);
    }
}

constexpr std::size_t beam_column = 10;

// The words said where a best line's half-angle is the first or the last
// the table looks at, with the semicolon that joins them to the line: the
// best may then lie beyond the table.
std::string beyond_table_note(int best_deg) {
    return best_deg == first_half_angle || best_deg == last_half_angle ? "; the optimum may lie beyond the table" : "";
}

// The gain and both beamwidths of a best line or the your-dish line.
std::string gain_and_widths(const beam_figures& b) {
    return "gain " + optional_fixed(b.gain_dbi, 2) + " dBi, beamwidth " + optional_fixed(b.beamwidth_e_deg, 3) +
           " degrees in the E-plane and " + optional_fixed(b.beamwidth_h_deg, 3) + " in the H-plane";
}

// The beam table with the lines under it, starting with two empty lines.
std::string beam_table_text(const field_report& report) {
    std::string text = "\n\n  Half   f/D ";
    for (const char* label : {"Gain", "Beamwidth", "Beamwidth", "Sidelobe", "Sidelobe", "X-pol"})
        text += right(label, beam_column);
    text += "\n Angle       ";
    for (const char* label : {"dBi", "E, deg", "H, deg", "E, dB", "H, dB", "peak, dB"})
        text += right(label, beam_column);
    text += "\n\n";
    for (int deg = first_half_angle; deg <= last_half_angle; deg += 5) {
        const beam_figures& b = report.beam_rows[static_cast<std::size_t>(deg - first_half_angle)];
        text += row_start(deg, b.f_over_d);
        text += right(optional_fixed(b.gain_dbi, 2), beam_column);
        text += right(optional_fixed(b.beamwidth_e_deg, 3), beam_column);
        text += right(optional_fixed(b.beamwidth_h_deg, 3), beam_column);
        text += right(optional_fixed(b.sidelobe_e_db, 2), beam_column);
        text += right(optional_fixed(b.sidelobe_h_db, 2), beam_column);
        text += right(optional_fixed(b.cross_polar_db, 2), beam_column) + "\n";
    }
    text += "\n";
    if (report.best_gain_deg == 0) {
        text += " No half-angle has a gain: the aperture efficiency is 0% at every one.\n";
    } else {
        const beam_figures& best = report.beam_rows[static_cast<std::size_t>(report.best_gain_deg - first_half_angle)];
        text += " Best gain: half-angle " + std::to_string(report.best_gain_deg) + " degrees (f/D " +
                fixed(best.f_over_d, 3) + "), " + gain_and_widths(best) + beyond_table_note(report.best_gain_deg) +
                ".\n";
    }
    if (report.own_dish_beam) {
        const beam_figures& own = *report.own_dish_beam;
        text += " Your dish, f/D " + general_text(*report.own_f_over_d) + " (half-angle " +
                fixed(own.half_angle_deg, 2) + " degrees): " + gain_and_widths(own) + ".\n";
    }
    text += " Sidelobes and the 45-degree plane's cross-polar peak in dB relative to the co-polar axis.\n";
    return text;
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

field_report analyse_fields(const plane_cut& e_plane, const plane_cut& h_plane, double dish_wl, double feed_wl,
                            const field_request& request) {
    field_report report;
    const aperture_analysis analysis{feed_model(e_plane, h_plane)};
    report.has_phase = analysis.model().has_phase();
    double best = 0.0;
    for (int deg = first_half_angle; deg <= last_half_angle; ++deg) {
        report.rows.push_back(analysis.at(deg, dish_wl, feed_wl));
        if (report.best_half_angle_deg == 0 || report.rows.back().aperture > best) {
            best = report.rows.back().aperture;
            report.best_half_angle_deg = deg;
        }
    }
    double own_half_angle = 0.0;
    if (request.f_over_d) {
        // tan(theta0 / 2) = 1 / (4 f/D).
        own_half_angle = 2.0 * elementary::atan2(1.0, 4.0 * *request.f_over_d) * (180.0 / 3.14159265358979323846);
        report.own_dish = analysis.at(own_half_angle, dish_wl, feed_wl);
        report.own_f_over_d = request.f_over_d;
    }
    if (request.beam) add_beam(report, analysis.model(), dish_wl);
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

void write_field_tables(std::ostream& out, const field_report& report) {
    std::string text = "\n\n";
    // Columns end where the rows' numbers end; the dashes span the six
    // efficiencies.
    text += "  Half   f/D  " + std::string(19, '-') + "FIELD EFFICIENCIES" + std::string(22, '-') +
            right("Phase", centre_column) + "\n";
    text += " Angle       ";
    for (const char* label : {"Spillover", "X-pol", "Taper", "Phase", "Blockage", "APERTURE"})
        text += right(label, column);
    text += right("centre", centre_column) + "\n\n";
    for (int deg = first_half_angle; deg <= last_half_angle; deg += 5) {
        const field_efficiencies& f = report.rows[static_cast<std::size_t>(deg - first_half_angle)];
        text += row_start(deg, f.f_over_d);
        for (double value : {f.spillover, f.polarisation, f.taper, f.phase, f.blockage, f.aperture})
            text += right(percent(value), column);
        text += right(phase_centre_text(f), centre_column) + "\n";
    }
    if (!report.has_phase)
        text +=
            "\n The pattern files carry no phase: the phase efficiency is taken as 100%, and the phase centre"
            " is unknown.\n";
    const field_efficiencies& best =
        report.rows[static_cast<std::size_t>(report.best_half_angle_deg - first_half_angle)];
    text += "\n Best aperture efficiency: " + percent(best.aperture) + " at half-angle " +
            std::to_string(report.best_half_angle_deg) + " degrees (f/D " + fixed(best.f_over_d, 3) + ")";
    if (best.has_phase_centre) text += ", phase centre " + fixed(best.phase_centre_wl, 3) + " wavelengths";
    text += ".\n";
    if (report.own_dish) {
        const field_efficiencies& own = *report.own_dish;
        text += " Your dish, f/D " + general_text(*report.own_f_over_d) + " (half-angle " +
                fixed(own.half_angle_deg, 2) + " degrees): aperture efficiency " + percent(own.aperture);
        if (own.has_phase_centre) text += ", phase centre " + fixed(own.phase_centre_wl, 3) + " wavelengths";
        if (report.own_dish_noise) {
            text += ", antenna temperature " + fixed(report.own_dish_noise->antenna_k, 2) + " K";
            if (report.own_dish_noise->has_g_over_t)
                text += ", G/T " + fixed(report.own_dish_noise->g_over_t_db, 2) + " dB/K";
        }
        text += ".\n";
    }

    if (report.with_noise) {
        text += "\n\n";
        text += "  Half   f/D " + right("Spillover", noise_column) + right("Antenna", noise_column) +
                right("G/T", noise_column) + "\n";
        text += " Angle       " + right("temp., K", noise_column) + right("temp., K", noise_column) +
                right("dB/K", noise_column) + "\n\n";
        for (int deg = first_half_angle; deg <= last_half_angle; deg += 5) {
            const std::size_t i = static_cast<std::size_t>(deg - first_half_angle);
            const noise_figures& n = report.noise_rows[i];
            text += row_start(deg, report.rows[i].f_over_d) + right(fixed(n.ground_k, 2), noise_column) +
                    right(fixed(n.antenna_k, 2), noise_column) + right(g_over_t_text(n), noise_column) + "\n";
        }
        text += "\n";
        if (report.best_g_over_t_deg == 0) {
            text += " No half-angle has a G/T: the antenna and receiver temperatures add up to 0 K.\n";
        } else {
            const std::size_t i = static_cast<std::size_t>(report.best_g_over_t_deg - first_half_angle);
            text += " Best G/T: " + fixed(report.noise_rows[i].g_over_t_db, 2) + " dB/K at half-angle " +
                    std::to_string(report.best_g_over_t_deg) + " degrees (f/D " + fixed(report.rows[i].f_over_d, 3) +
                    ")";
            if (report.best_g_over_t_deg != report.best_half_angle_deg)
                text += "; the best for aperture efficiency is " + std::to_string(report.best_half_angle_deg) +
                        " degrees (f/D " + fixed(best.f_over_d, 3) + ")";
            text += ".\n";
        }
        text += " Elevation " + general_text(report.scene.elevation_deg) + " degrees; sky " +
                general_text(report.scene.sky_k) + " K, ground " + general_text(report.scene.ground_k) +
                " K, receiver " + general_text(report.scene.receiver_k) + " K.\n";
    }
    if (report.with_beam) text += beam_table_text(report);
    out << text;
}

std::string field_csv_header(const field_report& report) {
    std::string header =
        ",field_spillover_pct,polarisation_pct,taper_pct,phase_pct,field_blockage_pct,aperture_pct,"
        "phase_centre_wl,phase_at_reference_pct";
    if (report.with_noise) header += ",antenna_temperature_K,g_over_t_dB_per_K";
    if (report.with_beam)
        header += ",gain_dBi,beamwidth_e_deg,beamwidth_h_deg,sidelobe_e_dB,sidelobe_h_dB,cross_polar_peak_dB";
    return header;
}

std::string field_csv_cells(const field_report& report, int half_angle_deg) {
    const std::size_t i = static_cast<std::size_t>(half_angle_deg - first_half_angle);
    const field_efficiencies& f = report.rows[i];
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
        const noise_figures& n = report.noise_rows[i];
        cells += ',';
        cells += shortest_text(n.antenna_k);
        cells += ',';
        if (n.has_g_over_t) cells += shortest_text(n.g_over_t_db);
    }
    if (report.with_beam) {
        const beam_figures& b = report.beam_rows[i];
        for (const std::optional<double>* value : {&b.gain_dbi, &b.beamwidth_e_deg, &b.beamwidth_h_deg,
                                                   &b.sidelobe_e_db, &b.sidelobe_h_db, &b.cross_polar_db}) {
            cells += ',';
            cells += optional_shortest(*value);
        }
    }
    return cells;
}
