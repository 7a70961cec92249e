// The figures of the field analysis and the noise model for one run. Their
// console tables and CSV columns are written in writers/.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fields/aperture.h"
#include "fields/beam.h"
#include "fields/feed_model.h"
#include "fields/noise.h"
#include "numeric/pattern.h"

// Millimetres of a length of wavelengths at a wavelength of wavelength_m
// metres.
inline double to_millimetres(double wavelengths, double wavelength_m) { return wavelengths * wavelength_m * 1000.0; }

// What the command line asks of the field analysis.
struct field_request {
    std::optional<double> f_over_d;  // the user's own dish
    bool noise = false;              // the third table and its CSV columns
    noise_scene scene;               // elevation and temperatures
    bool receiver_given = false;     // the receiver's temperature given, not the default
    dish_flaws flaws;                // surface error and struts
    // The distance from the focus to the pattern's phase reference,
    // positive toward the dish (wavelengths), where the feed is mounted.
    std::optional<double> feed_position_wl;
    // The wavelength in metres, when the frequency is known: the phase
    // centre and the focal length are then given in millimetres too.
    std::optional<double> wavelength_m;
    bool beam = false;  // the beam table and its CSV columns
};

// The noise figures of one half-angle.
struct noise_figures {
    double ground_k = 0.0;   // the part of the antenna temperature from the ground
    double antenna_k = 0.0;  // T_A
    bool has_g_over_t = false;
    double g_over_t_db = 0.0;  // dB/K, when T_A + T_receiver is above 0
};

struct field_report {
    bool has_phase = false;
    bool with_noise = false;
    noise_scene scene;
    bool receiver_given = false;  // --receiver-k, rather than the default
    dish_flaws flaws;
    std::optional<double> feed_position_wl;  // as the request has them
    std::optional<double> wavelength_m;
    double dish_wl = 0.0;
    // Every whole-degree half-angle from 20 to 90 (index = half-angle - 20).
    std::vector<field_efficiencies> rows;
    std::vector<noise_figures> noise_rows;  // empty without the noise model
    std::optional<field_efficiencies> own_dish;
    std::optional<noise_figures> own_dish_noise;
    std::optional<double> own_f_over_d;  // as given
    int best_half_angle_deg = 0;         // largest aperture efficiency
    int best_g_over_t_deg = 0;           // largest G/T; 0 where no row has one
    // With the beam: its figures at every whole-degree half-angle from 20
    // to 90 and at the user's f/D, the half-angle of the largest gain (0
    // where no row has a gain), and the beam page's beam with its figures:
    // at the user's f/D when given, else at the half-angle of the largest
    // gain (or of the largest aperture efficiency, where no row has a gain).
    bool with_beam = false;
    std::vector<beam_figures> beam_rows;
    std::optional<beam_figures> own_dish_beam;
    int best_gain_deg = 0;
    beam_curve page_beam;

    // The figures of a whole-degree half-angle, 20..90.
    const field_efficiencies& row(int half_angle_deg) const {
        return rows[static_cast<std::size_t>(half_angle_deg - 20)];
    }
    const noise_figures& noise_row(int half_angle_deg) const {
        return noise_rows[static_cast<std::size_t>(half_angle_deg - 20)];
    }
    const beam_figures& beam_row(int half_angle_deg) const {
        return beam_rows[static_cast<std::size_t>(half_angle_deg - 20)];
    }
    // Millimetres of a length of wavelengths, when the wavelength is known.
    double millimetres(double wavelengths) const { return to_millimetres(wavelengths, *wavelength_m); }
};

// The cut of a pattern file's points: angles, levels, and phases when the
// file has them.
plane_cut plane_cut_of(const pattern_points& points);

// The figures of a dish of diameter dish_wl with a central disc of
// diameter feed_wl (wavelengths) fed by the feed of the analysis.
field_report analyse_fields(const aperture_analysis& analysis, double dish_wl, double feed_wl,
                            const field_request& request);

// The aperture efficiency of every whole-degree half-angle, index =
// half-angle, filled at 20..90 and 0.0 elsewhere: the curve the page draws.
degree_values aperture_by_half_angle(const field_report& report);
