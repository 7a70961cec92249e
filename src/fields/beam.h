// The dish's own far field: its gain on the axis, the beamwidths and first
// sidelobes of the two principal planes, and the cross-polar peak of the
// 45-degree plane, from the feed's fields as the field analysis holds them.
#pragma once

#include <complex>
#include <optional>
#include <vector>

#include "fields/aperture.h"
#include "fields/feed_model.h"

// The figures of one half-angle. A figure that does not exist (no first
// minimum within 8/D radians of the axis, no cross-polar field, no field on
// the axis at all) is left empty.
struct beam_figures {
    double half_angle_deg = 0.0;
    double f_over_d = 0.0;
    std::optional<double> gain_dbi;         // 10 log10((pi D)^2 aperture efficiency)
    std::optional<double> beamwidth_e_deg;  // full width at half power, E-plane
    std::optional<double> beamwidth_h_deg;
    std::optional<double> sidelobe_e_db;  // first sidelobe relative to the axis (negative)
    std::optional<double> sidelobe_h_db;
    std::optional<double> cross_polar_db;  // 45-degree plane's cross-polar peak relative to the co-polar axis
};

// The feed's fields at the quadrature points of the field analysis's pieces
// (every whole degree and every angle of the files) from 0 to 90 degrees,
// found once for every half-angle's beam, each through the program's own
// elementary functions, so that the beam is the same to the last bit with
// every standard library.
class beam_nodes {
public:
    explicit beam_nodes(const feed_model& model);

    struct node {
        double theta_deg = 0.0;
        double weight_rad = 0.0;  // of the four-point rule
        double tan_half = 0.0;    // tan(theta/2)
        std::complex<double> co, xp;
    };
    const feed_model& model() const { return model_; }
    // The pieces' ends, 0 to 90 degrees, and tan(theta/2) at each.
    const std::vector<double>& bounds_deg() const { return bounds_; }
    const std::vector<double>& bound_tans() const { return bound_tans_; }
    // The four nodes of piece p (bounds p to p + 1).
    const node* piece(std::size_t p) const { return &nodes_[4 * p]; }
    // A node anywhere, found the same way.
    node make_node(double theta_deg, double weight_deg) const;

private:
    const feed_model& model_;
    std::vector<double> bounds_, bound_tans_;
    std::vector<node> nodes_;
};

// The powers of the dish's far field at one angle off its axis, relative to
// the co-polar power on the axis.
struct beam_powers {
    double e_plane = 0.0;  // co-polar, E-plane
    double h_plane = 0.0;  // co-polar, H-plane
    double cross = 0.0;    // cross-polar, 45-degree plane
};

// With the field analysis's notation (A, C, CO = (A+C)/2, XP = (A-C)/2,
// theta0 the half-angle, theta_b the blocked angle, z the phase centre, D
// the dish's diameter in wavelengths), the aperture point lit by the ray at
// theta lies at rho = (D/2) tan(theta/2) / tan(theta0/2); at psi off the
// dish's axis, with x = 2 pi rho sin(psi),
//   P(psi) = int_theta_b^theta0 CO exp(-j 2 pi z cos theta) J0(x) tan(theta/2)
//   Q(psi) = int_theta_b^theta0 XP exp(-j 2 pi z cos theta) J2(x) tan(theta/2)
// and the fields are (P - Q) o in the E-plane, (P + Q) o in the H-plane and
// Q o cross-polar in the 45-degree plane, o = (1 + cos psi)/2.
//
// Both integrals are written in u = pi D sin(psi), with t = 2 rho / D in
// [0, 1]: J0(u t) and J2(u t) expand in Zernike's radial polynomials,
//   J0(u t) = sum_k (4k+2) (-1)^k J_(2k+1)(u)/u R_2k^0(t),
//   J2(u t) = sum_k (4k+6) (-1)^k J_(2k+3)(u)/u R_(2k+2)^2(t),
// so that each integral is a short sum of Bessel functions of u whose
// coefficients, the integrals of the fields against the polynomials, are
// found once. One angle then costs one backward recurrence, whatever the
// number of points the integrals take. The integrals are four-point
// Gauss-Legendre rules on the field analysis's pieces (every whole degree
// and every angle of the files), each split until the phase of J0(u t)
// moves by at most two radians across a part at the largest u used.
class dish_beam {
public:
    // The beam of a dish of diameter dish_wl wavelengths with a central
    // disc of diameter block_wl at the half-angle and phase centre of f (the
    // blocked angle found again, by the program's own arc tangent).
    dish_beam(const beam_nodes& nodes, const field_efficiencies& f, double dish_wl, double block_wl);
    dish_beam(const feed_model& model, const field_efficiencies& f, double dish_wl, double block_wl)
        : dish_beam(beam_nodes(model), f, dish_wl, block_wl) {}

    // Whether the co-polar field on the axis is other than zero; without it
    // no power can be relative to it.
    bool has_axis() const { return axis_power_ > 0.0; }
    // Whether the feed has a cross-polar field over the dish (A and C differ).
    bool has_cross_polar() const { return has_cross_; }
    // |P(0)|^2, the co-polar power on the axis.
    double axis_power() const { return axis_power_; }
    // The largest angle off the axis the beam is known to, in radians:
    // 10/D radians, or 90 degrees for a dish of 6.4 wavelengths or less.
    double reach_rad() const { return reach_rad_; }
    // The powers at psi radians off the axis (0 .. reach_rad()), relative to
    // the co-polar power on the axis; all 0 without a field on the axis.
    beam_powers at(double psi_rad) const;

private:
    struct fields {
        std::complex<double> p, q;
    };
    fields fields_at_u(double u) const;
    beam_powers powers_at_u(double u) const;
    double u_of(double psi_rad) const;

    friend beam_figures beam_figures_of(const dish_beam& beam, const field_efficiencies& f, double dish_wl,
                                        double aperture_efficiency);

    double dish_wl_ = 0.0;
    double reach_rad_ = 0.0;
    double u_max_ = 0.0;
    std::vector<std::complex<double>> p_terms_;  // (4k+2) (-1)^k int g R_2k^0
    std::vector<std::complex<double>> q_terms_;  // (4k+6) (-1)^k int h R_(2k+2)^2
    std::complex<double> axis_{};
    double axis_power_ = 0.0;
    bool has_cross_ = false;
    mutable std::vector<double> orders_;  // scratch of the recurrence
};

// A dish's beam for the beam page: the figures the page writes, and the
// angles off the axis from 0 to asin(8/D) (90 degrees for a dish of 8
// wavelengths or less) with the powers there, relative to the co-polar
// power on the axis.
struct beam_curve {
    beam_figures figures;
    std::vector<double> angle_deg;
    std::vector<beam_powers> powers;
};

// The figures of the beam: the gain from the aperture efficiency of the
// second table (with every loss it counts), the beamwidths, first sidelobes
// and cross-polar peak from the beam's shape.
// - Beamwidth: twice the angle where the plane's co-polar power first falls
//   to half its value on the axis.
// - First sidelobe: the first maximum after the first minimum, which must lie
//   within 8/D radians of the axis.
// - Cross-polar peak: the largest cross-polar power within asin(3/D) of the
//   axis (90 degrees for a dish of 3 wavelengths or less).
beam_figures beam_figures_of(const dish_beam& beam, const field_efficiencies& f, double dish_wl,
                             double aperture_efficiency);
