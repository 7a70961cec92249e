#include "fields/field_report.h"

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

// Millimetres of a length of wavelengths, at the report's wavelength.
double millimetres(const field_report& report, double wavelengths) {
    return wavelengths * *report.wavelength_m * 1000.0;
}

// A length in wavelengths, and in millimetres when the wavelength is known.
std::string length_text(const field_report& report, double wavelengths) {
    std::string text = fixed(wavelengths, 3) + " wavelengths";
    if (report.wavelength_m) text += " (" + fixed(millimetres(report, wavelengths), 1) + " mm)";
    return text;
}

// Where the phase reference is, p wavelengths from the focus toward the
// dish: "at the focus", or how far from it, toward or away from the dish.
std::string position_text(const field_report& report, double p) {
    if (p == 0.0) return "at the focus";
    return length_text(report, std::fabs(p)) + " from the focus, " + (p > 0.0 ? "toward" : "away from") + " the dish";
}

// The phase centre of a best line or the your-dish line and, with the
// wavelength, the focal length: ", phase centre ... wavelengths (... mm),
// focal length ... mm".
std::string where_the_feed_goes(const field_report& report, const field_efficiencies& f) {
    std::string text;
    if (f.has_phase_centre) text += ", phase centre " + length_text(report, f.phase_centre_wl);
    if (report.wavelength_m)
        text += ", focal length " + fixed(millimetres(report, f.f_over_d * report.dish_wl), 1) + " mm";
    return text;
}

// Where the feed goes, in one sentence, when the phase centre and the
// wavelength are known: the focus lies z from the phase reference toward
// the dish, so the reference is z from the focus away from it.
std::string mounting_sentence(const field_report& report, const field_efficiencies& f) {
    if (!f.has_phase_centre || !report.wavelength_m) return "";
    const std::string mm = fixed(std::fabs(millimetres(report, f.phase_centre_wl)), 1);
    if (mm == "0.0") return " Mount the feed with its phase reference at the focus.";
    return " Mount the feed with its phase reference " + mm + " mm from the focus, " +
           (f.phase_centre_wl > 0.0 ? "away from" : "toward") + " the dish.";
}

constexpr std::size_t column = 10;  // width of each efficiency column
constexpr std::size_t centre_column = 12;
constexpr std::size_t noise_column = 12;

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
        own_half_angle = 2.0 * elementary::atan2(1.0, 4.0 * *request.f_over_d) * (180.0 / 3.14159265358979323846);
        report.own_dish = figures_at(own_half_angle);
        report.own_f_over_d = request.f_over_d;
    }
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

std::string table_edge_note(int half_angle_deg) {
    if (half_angle_deg == first_half_angle)
        return " That is the table's first row: the optimum may lie beyond the table.";
    if (half_angle_deg == last_half_angle)
        return " That is the table's last row: the optimum may lie beyond the table.";
    return "";
}

void write_field_tables(std::ostream& out, const field_report& report) {
    // The flaws' columns stand between the blockage and the aperture.
    std::vector<const char*> labels = {"Spillover", "X-pol", "Taper", "Phase", "Blockage"};
    if (report.flaws.surface_rms_wl) labels.push_back("Surface");
    if (report.flaws.struts > 0) labels.push_back("Struts");
    labels.push_back("APERTURE");
    const std::size_t more = labels.size() - 6;
    std::string text = "\n\n";
    // Columns end where the rows' numbers end; the dashes span the
    // efficiencies.
    text += "  Half   f/D  " + std::string(19 + 5 * more, '-') + "FIELD EFFICIENCIES" +
            std::string(22 + 5 * more, '-') + right("Phase", centre_column) + "\n";
    text += " Angle       ";
    for (const char* label : labels) text += right(label, column);
    text += right("centre", centre_column) + "\n\n";
    for (int deg = first_half_angle; deg <= last_half_angle; deg += 5) {
        const field_efficiencies& f = report.rows[static_cast<std::size_t>(deg - first_half_angle)];
        text += row_start(deg, f.f_over_d);
        for (double value : {f.spillover, f.polarisation, f.taper, f.phase, f.blockage})
            text += right(percent(value), column);
        if (report.flaws.surface_rms_wl) text += right(percent(f.surface), column);
        if (report.flaws.struts > 0) text += right(percent(f.struts), column);
        text += right(percent(f.aperture), column);
        text += right(phase_centre_text(f), centre_column) + "\n";
    }
    if (!report.has_phase)
        text +=
            "\n The pattern files carry no phase: the phase efficiency is taken as 100%, and the phase centre"
            " is unknown.\n";
    const field_efficiencies& best =
        report.rows[static_cast<std::size_t>(report.best_half_angle_deg - first_half_angle)];
    text += "\n Best aperture efficiency: " + percent(best.aperture) + " at half-angle " +
            std::to_string(report.best_half_angle_deg) + " degrees (f/D " + fixed(best.f_over_d, 3) + ")" +
            where_the_feed_goes(report, best) + ".";
    text += table_edge_note(report.best_half_angle_deg) + mounting_sentence(report, best) + "\n";
    if (report.own_dish) {
        const field_efficiencies& own = *report.own_dish;
        text += " Your dish, f/D " + general_text(*report.own_f_over_d) + " (half-angle " +
                fixed(own.half_angle_deg, 2) + " degrees): aperture efficiency " + percent(own.aperture) +
                where_the_feed_goes(report, own);
        if (report.own_dish_noise) {
            text += ", antenna temperature " + fixed(report.own_dish_noise->antenna_k, 2) + " K";
            if (report.own_dish_noise->has_g_over_t)
                text += ", G/T " + fixed(report.own_dish_noise->g_over_t_db, 2) + " dB/K";
        }
        if (report.feed_position_wl)
            text += "; with the feed's phase reference " + position_text(report, *report.feed_position_wl) +
                    ": aperture efficiency " + percent(own.aperture_at_position);
        text += "." + mounting_sentence(report, own) + "\n";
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
            text += "." + table_edge_note(report.best_g_over_t_deg) + "\n";
        }
        text += " Elevation " + general_text(report.scene.elevation_deg) + " degrees; sky " +
                general_text(report.scene.sky_k) + " K, ground " + general_text(report.scene.ground_k) +
                " K, receiver " + general_text(report.scene.receiver_k) + " K";
        if (!report.receiver_given)
            text += " (by default: a good low-noise amplifier at 1 to 3 GHz, noise figure about 0.55 dB)";
        text += ".\n";
    }
    out << text;
}

std::string field_csv_header(const field_report& report) {
    std::string header =
        ",field_spillover_pct,polarisation_pct,taper_pct,phase_pct,field_blockage_pct,aperture_pct,"
        "phase_centre_wl,phase_at_reference_pct";
    if (report.with_noise) header += ",antenna_temperature_K,g_over_t_dB_per_K";
    if (report.flaws.surface_rms_wl) header += ",surface_pct";
    if (report.flaws.struts > 0) header += ",strut_pct";
    if (report.feed_position_wl) header += ",aperture_at_position_pct";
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
    if (report.flaws.surface_rms_wl) cells += ',' + shortest_text(100.0 * f.surface);
    if (report.flaws.struts > 0) cells += ',' + shortest_text(100.0 * f.struts);
    if (report.feed_position_wl) cells += ',' + shortest_text(100.0 * f.aperture_at_position);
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
        const field_efficiencies& f = report->rows[static_cast<std::size_t>(half_angle_deg - first_half_angle)];
        if (f.has_phase_centre) cells += shortest_text(millimetres(*report, f.phase_centre_wl));
    }
    return cells;
}
