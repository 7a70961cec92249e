#include "writers/console_tables.h"

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "text/number_text.h"

namespace {

constexpr int first_row = 20;  // the half-angles of the tables' rows, every fifth
constexpr int last_row = 90;

// value in fixed-point with that many decimals, as printf's %.*f.
std::string fixed_digits(double value, int decimals) {
    char text[340];
    return std::string(text, write_fixed(text, value, decimals));
}

std::string percent(double fraction) { return fixed_text(100.0 * fraction, 2) + "%"; }

std::string right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The start of a row: half-angle and f/D, as the first table writes them.
std::string row_start(double half_angle_deg, double f_over_d) {
    return "  " + fixed_text(half_angle_deg, 0) + "    " + fixed_text(f_over_d, 3);
}

// The phase centre of a row of the field table or the offset block, or "-"
// where the files carry no phase.
template <typename Figures>
std::string phase_centre_text(const Figures& f) {
    return f.has_phase_centre ? fixed_text(f.phase_centre_wl, 3) + " wl" : "-";
}

std::string g_over_t_text(const noise_figures& n) { return n.has_g_over_t ? fixed_text(n.g_over_t_db, 2) : "-"; }

// A length in wavelengths, and in millimetres when the wavelength is known.
std::string length_text(const field_report& report, double wavelengths) {
    std::string text = fixed_text(wavelengths, 3) + " wavelengths";
    if (report.wavelength_m) text += " (" + fixed_text(report.millimetres(wavelengths), 1) + " mm)";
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
        text += ", focal length " + fixed_text(report.millimetres(f.f_over_d * report.dish_wl), 1) + " mm";
    return text;
}

// Where the feed goes, in one sentence, when the phase centre and the
// wavelength are known: the focus lies z from the phase reference toward
// the dish, so the reference is z from the focus away from it.
std::string mounting_sentence(const field_report& report, const field_efficiencies& f) {
    if (!f.has_phase_centre || !report.wavelength_m) return "";
    const std::string mm = fixed_text(std::fabs(report.millimetres(f.phase_centre_wl)), 1);
    if (mm == "0.0") return " Mount the feed with its phase reference at the focus.";
    return " Mount the feed with its phase reference " + mm + " mm from the focus, " +
           (f.phase_centre_wl > 0.0 ? "away from" : "toward") + " the dish.";
}

constexpr std::size_t column = 10;  // width of each efficiency column
constexpr std::size_t centre_column = 12;
constexpr std::size_t noise_column = 12;
constexpr std::size_t tilt_column = 7;
constexpr std::size_t offset_figure_column = 8;  // gain, cross-polar peak, squint

constexpr std::size_t beam_column = 10;

// The gain and both beamwidths of a best line or the your-dish line.
std::string gain_and_widths(const beam_figures& b) {
    return "gain " + optional_fixed_text(b.gain_dbi, 2) + " dBi, beamwidth " +
           optional_fixed_text(b.beamwidth_e_deg, 3) + " degrees in the E-plane and " +
           optional_fixed_text(b.beamwidth_h_deg, 3) + " in the H-plane";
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
    for (int deg = first_row; deg <= last_row; deg += 5) {
        const beam_figures& b = report.beam_row(deg);
        text += row_start(deg, b.f_over_d);
        text += right(optional_fixed_text(b.gain_dbi, 2), beam_column);
        text += right(optional_fixed_text(b.beamwidth_e_deg, 3), beam_column);
        text += right(optional_fixed_text(b.beamwidth_h_deg, 3), beam_column);
        text += right(optional_fixed_text(b.sidelobe_e_db, 2), beam_column);
        text += right(optional_fixed_text(b.sidelobe_h_db, 2), beam_column);
        text += right(optional_fixed_text(b.cross_polar_db, 2), beam_column) + "\n";
    }
    text += "\n";
    if (report.best_gain_deg == 0) {
        text += " No half-angle has a gain: the aperture efficiency is 0% at every one.\n";
    } else {
        const beam_figures& best = report.beam_row(report.best_gain_deg);
        text += " Best gain: half-angle " + std::to_string(report.best_gain_deg) + " degrees (f/D " +
                fixed_text(best.f_over_d, 3) + "), " + gain_and_widths(best) + "." +
                table_edge_note(report.best_gain_deg) + "\n";
    }
    if (report.own_dish_beam) {
        const beam_figures& own = *report.own_dish_beam;
        text += " Your dish, f/D " + general_text(*report.own_f_over_d) + " (half-angle " +
                fixed_text(own.half_angle_deg, 2) + " degrees): " + gain_and_widths(own) + ".\n";
    }
    text += " Sidelobes and the 45-degree plane's cross-polar peak in dB relative to the co-polar axis.\n";
    return text;
}

}  // namespace

void print_efficiency_table(const efficiency_results& r, std::ostream& out) {
    std::string text = "\n\n";
    text += "  Half   f/D       Edge     --------EFFICIENCIES-------------\n";
    text += " Angle            Illum     TOTAL    Illum     Spillover  Blockage\n";
    text += "\n";
    for (int ang = 20; ang <= 90; ang += 5) {
        text += "  " + std::to_string(ang) + "    " + fixed_digits(r.f_over_D[ang], 3) + "   " +
                fixed_digits(r.edge_illum_db[ang], 2) + " dB    " + fixed_digits(100.0 * r.efficiency[ang], 2) +
                "%   " + fixed_digits(100.0 * r.illum_eff[ang], 2) + "%     " +
                fixed_digits(100.0 * r.spill_eff[ang], 2) + "%    " + fixed_digits(100.0 * r.blockage_eff[ang], 2) +
                "%\n";
    }
    out << text;
}

std::string table_edge_note(int half_angle_deg) {
    if (half_angle_deg == first_row) return " That is the table's first row: the optimum may lie beyond the table.";
    if (half_angle_deg == last_row) return " That is the table's last row: the optimum may lie beyond the table.";
    return "";
}

void write_field_tables(std::ostream& out, const field_report& report, int circular_hand) {
    const bool circular = circular_hand != 0;
    // The flaws' columns stand between the blockage and the aperture; a
    // circular feed's cross-polar column is the loss to the other hand.
    std::vector<const char*> labels = {"Spillover", circular ? "Cross-pol" : "X-pol", "Taper", "Phase", "Blockage"};
    if (report.flaws.surface_rms_wl) labels.push_back("Surface");
    if (report.flaws.struts > 0) labels.push_back("Struts");
    labels.push_back("APERTURE");
    const std::size_t more = labels.size() - 6;
    std::string text = "\n\n";
    // Columns end where the rows' numbers end; the dashes span the
    // efficiencies.
    text +=
        "  Half   f/D  " +
        (circular ? std::string(15 + 5 * more, '-') + "CIRCULAR FIELD EFFICIENCIES" + std::string(17 + 5 * more, '-')
                  : std::string(19 + 5 * more, '-') + "FIELD EFFICIENCIES" + std::string(22 + 5 * more, '-')) +
        right("Phase", centre_column) + "\n";
    text += " Angle       ";
    for (const char* label : labels) text += right(label, column);
    text += right("centre", centre_column) + "\n\n";
    for (int deg = first_row; deg <= last_row; deg += 5) {
        const field_efficiencies& f = report.row(deg);
        text += row_start(deg, f.f_over_d);
        for (double value : {f.spillover, f.polarisation, f.taper, f.phase, f.blockage})
            text += right(percent(value), column);
        if (report.flaws.surface_rms_wl) text += right(percent(f.surface), column);
        if (report.flaws.struts > 0) text += right(percent(f.struts), column);
        text += right(percent(f.aperture), column);
        text += right(phase_centre_text(f), centre_column) + "\n";
    }
    if (circular) {
        const char* feed = circular_hand > 0 ? "right-hand" : "left-hand";
        const char* dish = circular_hand > 0 ? "left-hand" : "right-hand";
        text += std::string("\n The feed is ") + feed + " circular; Cross-pol is the loss to the other hand.\n" +
                " The dish's beam has the opposite hand: it sends and receives " + dish + ".\n";
    }
    if (!report.has_phase)
        text +=
            "\n The pattern files carry no phase: the phase efficiency is taken as 100%, and the phase centre"
            " is unknown.\n";
    const field_efficiencies& best = report.row(report.best_half_angle_deg);
    text += "\n Best aperture efficiency: " + percent(best.aperture) + " at half-angle " +
            std::to_string(report.best_half_angle_deg) + " degrees (f/D " + fixed_text(best.f_over_d, 3) + ")" +
            where_the_feed_goes(report, best) + ".";
    text += table_edge_note(report.best_half_angle_deg) + mounting_sentence(report, best) + "\n";
    if (report.own_dish) {
        const field_efficiencies& own = *report.own_dish;
        text += " Your dish, f/D " + general_text(*report.own_f_over_d) + " (half-angle " +
                fixed_text(own.half_angle_deg, 2) + " degrees): aperture efficiency " + percent(own.aperture) +
                where_the_feed_goes(report, own);
        if (report.own_dish_noise) {
            text += ", antenna temperature " + fixed_text(report.own_dish_noise->antenna_k, 2) + " K";
            if (report.own_dish_noise->has_g_over_t)
                text += ", G/T " + fixed_text(report.own_dish_noise->g_over_t_db, 2) + " dB/K";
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
        for (int deg = first_row; deg <= last_row; deg += 5) {
            const noise_figures& n = report.noise_row(deg);
            text += row_start(deg, report.row(deg).f_over_d) + right(fixed_text(n.ground_k, 2), noise_column) +
                    right(fixed_text(n.antenna_k, 2), noise_column) + right(g_over_t_text(n), noise_column) + "\n";
        }
        text += "\n";
        if (report.best_g_over_t_deg == 0) {
            text += " No half-angle has a G/T: the antenna and receiver temperatures add up to 0 K.\n";
        } else {
            const int at = report.best_g_over_t_deg;
            text += " Best G/T: " + fixed_text(report.noise_row(at).g_over_t_db, 2) + " dB/K at half-angle " +
                    std::to_string(at) + " degrees (f/D " + fixed_text(report.row(at).f_over_d, 3) + ")";
            if (report.best_g_over_t_deg != report.best_half_angle_deg)
                text += "; the best for aperture efficiency is " + std::to_string(report.best_half_angle_deg) +
                        " degrees (f/D " + fixed_text(best.f_over_d, 3) + ")";
            text += "." + table_edge_note(at) + "\n";
        }
        text += " Elevation " + general_text(report.scene.elevation_deg) + " degrees; sky " +
                general_text(report.scene.sky_k) + " K, ground " + general_text(report.scene.ground_k) +
                " K, receiver " + general_text(report.scene.receiver_k) + " K";
        if (!report.receiver_given && report.scene.receiver_k == noise_scene{}.receiver_k)
            text += " (by default: a good low-noise amplifier at 1 to 3 GHz, noise figure about 0.55 dB)";
        text += ".\n";
    }
    if (report.with_beam) text += beam_table_text(report);
    out << text;
}

void write_offset_block(std::ostream& out, const offset_report& report) {
    const offset_geometry& g = report.geometry;
    std::string text =
        " The table above, and the page, are for a symmetric prime-focus dish of these diameters; the offset dish"
        " follows.\n\n\n";
    text += " Offset dish: diameter " + fixed_text(g.dish_wl, 3) + ", focal length " + fixed_text(g.focal_wl, 3) +
            ", clearance " + fixed_text(g.clearance_wl, 3) + " wavelengths.\n";
    text += " Rim from the parent axis: near " + fixed_text(g.near_rim_deg, 2) + ", far " +
            fixed_text(g.far_rim_deg, 2) + " degrees; bisector " + fixed_text(g.bisector_deg, 2) + ", half-angle " +
            fixed_text(g.half_angle_deg, 2) + " degrees.\n";
    text += " Equivalent f/D " + fixed_text(g.equivalent_f_over_d, 3) + "; aperture centre at " +
            fixed_text(g.centre_deg, 2) + " degrees from the parent axis.\n";
    if (report.wavelength_m) {
        const auto mm = [&](double wavelengths) {
            return fixed_text(to_millimetres(wavelengths, *report.wavelength_m), 1);
        };
        text += " In millimetres: focal length " + mm(g.focal_wl) + ", clearance " + mm(g.clearance_wl) +
                "; from the focus to the near rim " + mm(g.near_rim_distance_wl) + ", to the far rim " +
                mm(g.far_rim_distance_wl) + ".\n";
    }
    if (report.feed.hand == 0)
        text += report.feed.e_plane_across ? " The feed's E-plane lies across the plane of symmetry.\n"
                                           : " The feed's E-plane lies in the plane of symmetry.\n";
    text += "\n";
    // Columns end where the rows' numbers end; the dashes span the five
    // efficiencies.
    text += right("Feed", tilt_column) + "  " + std::string(14, '-') + "OFFSET EFFICIENCIES" + std::string(15, '-') +
            right("Phase", centre_column) + right("Gain", offset_figure_column) + right("X-pol", offset_figure_column) +
            right("Squint", offset_figure_column) + "\n";
    text += right("tilt", tilt_column);
    for (const char* label : {"Spillover", "X-pol", "Taper", "Phase", "APERTURE"}) text += right(label, column);
    text += right("centre", centre_column) + right("dBi", offset_figure_column) +
            right("peak dB", offset_figure_column) + right("deg", offset_figure_column) + "\n\n";
    for (const offset_figures& f : report.rows) {
        text += right(fixed_text(f.tilt_deg, 2), tilt_column);
        for (double value : {f.spillover, f.polarisation, f.taper, f.phase, f.aperture})
            text += right(percent(value), column);
        text += right(phase_centre_text(f), centre_column) +
                right(f.aperture > 0.0 ? fixed_text(f.gain_dbi, 2) : "-", offset_figure_column) +
                right(f.has_cross_polar ? fixed_text(f.cross_polar_db, 1) : "-", offset_figure_column) +
                right(f.has_squint ? fixed_text(f.squint_deg, 3) : "-", offset_figure_column) + "\n";
    }
    if (!report.has_phase)
        text +=
            "\n The pattern files carry no phase: the feed is taken to radiate in phase from the focus, and the"
            " phase centre is unknown.\n";
    const offset_figures& best = report.rows[report.best_row];
    text += "\n Best aperture efficiency: " + percent(best.aperture) + " at a feed tilt of " +
            fixed_text(best.tilt_deg, 2) + " degrees";
    if (best.aperture > 0.0) text += ", gain " + fixed_text(best.gain_dbi, 2) + " dBi";
    if (best.has_phase_centre) text += ", phase centre " + fixed_text(best.phase_centre_wl, 3) + " wavelengths";
    text += ".\n";
    out << text;
}
