// The efficiency of a prime-focus paraboloid from the feed's fields: the
// factors of spillover, cross-polarisation, taper, phase and blockage, and
// the phase centre that makes their product largest.
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <vector>

#include "fields/feed_model.h"

// The dish's own flaws: the rms error of its surface and the struts that
// hold the feed, each running straight from the rim to the feed.
struct dish_flaws {
    std::optional<double> surface_rms_wl;  // wavelengths
    int struts = 0;                        // 0: none
    double strut_width_wl = 0.0;           // wavelengths
};

// Ruze's surface efficiency exp(-(4 pi e)^2) of an rms error e wavelengths.
double surface_efficiency(double rms_wl);

// True when the struts' width is below the radius of a dish of diameter
// dish_wl wavelengths, or there are no struts.
bool strut_fits(const dish_flaws& flaws, double dish_wl);

// The figures of one half-angle, as fractions (1 = 100 %).
struct field_efficiencies {
    double half_angle_deg = 0.0;
    double f_over_d = 0.0;
    double blocked_angle_deg = 0.0;  // 2 atan(d / 4f)
    double spillover = 0.0;
    double polarisation = 0.0;
    double taper = 0.0;
    double phase = 0.0;     // at the phase centre
    double blockage = 0.0;  // with the feed at the phase centre
    double surface = 1.0;   // of the reflector's surface error
    double struts = 1.0;    // of the struts' shadows
    double aperture = 0.0;  // the product of the seven
    // The phase centre, in wavelengths from the files' phase reference along
    // the feed's axis, positive in the direction the feed looks (toward the
    // dish): where the focus must be for the largest aperture efficiency.
    // Known only when the files carry phases; 0 otherwise.
    bool has_phase_centre = false;
    double phase_centre_wl = 0.0;
    double phase_at_reference = 0.0;  // phase efficiency with the reference at the focus
    // The aperture efficiency with the phase reference at a given distance
    // from the focus, when one is asked (aperture_analysis::at_position).
    double aperture_at_position = 0.0;
};

// With A the E-plane field, C the H-plane field, CO = (A + C)/2 and
// XP = (A - C)/2, and theta0 the half-angle (every integral over theta):
//   spillover    = int_0^theta0 (|A|^2 + |C|^2) sin / int_0^pi (|A|^2 + |C|^2) sin
//   polarisation = int_0^theta0 |CO|^2 sin / int_0^theta0 (|CO|^2 + |XP|^2) sin
//   taper        = 2 cot^2(theta0/2) [int_0^theta0 |CO| tan(theta/2)]^2 / int_0^theta0 |CO|^2 sin
//   phase(z)     = |I(0, theta0, z)|^2 / [int_0^theta0 |CO| tan(theta/2)]^2
//   blockage(z)  = |1 - I(0, theta_b, z) / I(0, theta0, z)|^2
// with I(a, b, z) = int_a^b CO exp(-j 2 pi z cos theta) tan(theta/2) and
// theta_b = 2 atan(d / 4f) the angle at which the focus sees the rim of a
// central disc of diameter d. With exp(+j omega t) fields, a feed whose
// phase is +360 delta cos(theta) degrees has its phase centre at z = delta.
//
// The integrals are four-point Gauss-Legendre rules on pieces of at most
// one degree whose ends include every whole degree and every angle of the
// two files, so that each piece lies within one piece of the splines: on
// them the rule is exact to about 1e-12, far below the 0.01 point printed.
// A half-angle or blocked angle inside a piece splits it.
class aperture_analysis {
public:
    explicit aperture_analysis(feed_model model);

    const feed_model& model() const { return model_; }

    // The figures at half-angle half_angle_deg (above 0, at most 180) for a
    // dish of diameter dish_wl and a central disc of diameter block_wl (both
    // in wavelengths; a disc as large as the dish blocks it all).
    field_efficiencies at(double half_angle_deg, double dish_wl, double block_wl) const;

    // With the flaws: the surface and strut efficiencies of r (figures of
    // at() for the same diameters) and its aperture efficiency their
    // product with the five. The struts' shadows in the aperture are strips
    // of width W from the blocked disc to the rim; with f = D f/D, z the
    // phase centre (0 without phases) and every integral from theta_b to
    // theta0:
    //   F - B = int CO exp(-j 2 pi z cos theta) tan(theta/2)
    //   S     = N W / (4 pi f) int CO exp(-j 2 pi z cos theta)
    //   struts = |F - B - S|^2 / |F - B|^2,
    // and 0 where the struts' share takes all of F - B (Re S/(F - B) >= 1),
    // where strips that would cover more than the whole lit area leave
    // nothing.
    void add_flaws(field_efficiencies& r, double dish_wl, const dish_flaws& flaws) const;

    // r's aperture efficiency with the pattern's phase reference p
    // wavelengths from the focus, toward the dish: the phase, blockage and
    // strut factors taken at z = -p, the others as in r.
    double at_position(const field_efficiencies& r, double dish_wl, const dish_flaws& flaws, double p) const;

    // Number of terms of the series in z kept for every piece boundary.
    static constexpr int terms = 32;

private:
    struct node {
        double cos_theta;
        double total;            // w (|A|^2 + |C|^2) sin theta
        double co_power;         // w |CO|^2 sin theta
        double cross_power;      // w |XP|^2 sin theta
        double co_amplitude;     // w |CO| tan(theta/2)
        std::complex<double> g;  // w CO tan(theta/2)
        std::complex<double> h;  // w CO
    };
    // int CO exp(-j 2 pi z cos theta) tan(theta/2) and
    // int CO exp(-j 2 pi z cos theta) from from_deg to to_deg, summed node by
    // node.
    void phased_integrals(double from_deg, double to_deg, double z, std::complex<double>& with_tan,
                          std::complex<double>& plain) const;
    // The strut efficiency of r's dish (add_flaws) from the two integrals of
    // phased_integrals over its unblocked angles at one z.
    double strut_factor(const field_efficiencies& r, double dish_wl, const dish_flaws& flaws,
                        const std::complex<double>& open, const std::complex<double>& plain) const;
    // Every integral from 0 to one angle, and the series of
    // int CO exp(-j 2 pi z cos theta) tan(theta/2) in powers of (z - z_ref):
    // series[n] = sum of g exp(-j 2 pi z_ref cos) (cos - centre)^n / n!,
    // kept only for fields with phases.
    struct sums {
        double total = 0.0, co_power = 0.0, cross_power = 0.0, co_amplitude = 0.0;
        std::complex<double> at_reference = 0.0;
        std::array<std::complex<double>, terms> series{};
        void add(const node& n, double z_ref, bool with_series);
        void add(const sums& s);
        void subtract(const sums& s);
    };

    // own_functions: with the program's own elementary functions on every
    // build (the sums of the flaws and the position), from
    // portable_nodes_ instead of nodes_.
    node make_node(double theta_deg, double weight_deg, bool own_functions = false) const;
    template <typename Visit>
    void for_each_node(double from_deg, double to_deg, Visit visit, bool own_functions = false) const;
    sums sums_to(double theta_deg) const;
    sums sums_between(double from_deg, double to_deg, double z_ref) const;
    double phase_centre_start() const;
    // The z (wavelengths) that maximises |series of blocked-out part|^2, and
    // the two series about that z's expansion point.
    double best_z(double blocked_deg, double half_angle_deg, const sums& whole, const sums& blocked,
                  double& whole_power, double& unblocked_power) const;

    feed_model model_;
    std::vector<double> bounds_;  // piece ends, degrees, 0 .. 180
    std::vector<node> nodes_;     // four for each piece
    // The same nodes made with the program's own functions, when the flaws
    // or the position first need them (the one cache of an analysis).
    mutable std::vector<node> portable_nodes_;
    std::vector<sums> prefix_;  // sums from 0 to each piece end
    double z_ref_ = 0.0;        // expansion point of the series in prefix_
};
