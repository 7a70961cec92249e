// An offset dish: a section of a paraboloid that lies to one side of its
// axis, fed from the focus by a feed tilted toward it. Its geometry, the
// parent paraboloid found from two distances measured from the focus to the
// rim, and the aperture figures of a feed at any tilt, by geometrical
// optics over the projected aperture.
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <vector>

#include "fields/feed_model.h"

// The dish's geometry, every length in wavelengths, every angle in degrees
// from the parent paraboloid's axis, with the focus at the origin. A ray
// leaving the focus at theta meets the paraboloid r = 2F / (1 + cos theta)
// from it and lands in the aperture plane rho = 2F tan(theta / 2) from the
// axis.
struct offset_geometry {
    double dish_wl = 0.0;               // D: the projected aperture's diameter
    double focal_wl = 0.0;              // F: the parent paraboloid's focal length
    double clearance_wl = 0.0;          // H: parent axis to near rim, in the aperture plane
    double near_rim_deg = 0.0;          // theta1 = 2 atan(H / 2F)
    double far_rim_deg = 0.0;           // theta2 = 2 atan((H + D) / 2F)
    double bisector_deg = 0.0;          // theta0 = (theta1 + theta2) / 2
    double half_angle_deg = 0.0;        // theta* = (theta2 - theta1) / 2
    double equivalent_f_over_d = 0.0;   // 1 / (4 tan(theta* / 2))
    double centre_deg = 0.0;            // 2 atan((H + D/2) / 2F): the aperture centre's direction
    double near_rim_distance_wl = 0.0;  // F + H^2 / 4F, focus to near rim
    double far_rim_distance_wl = 0.0;   // F + (H + D)^2 / 4F, focus to far rim
};

// The geometry of the dish of diameter dish_wl cut from the paraboloid of
// focal length focal_wl (above 0) with clearance clearance_wl (any sign;
// -D/2 is the symmetric dish).
offset_geometry make_offset_geometry(double dish_wl, double focal_wl, double clearance_wl);

// D = 4F sin(theta*) / (cos theta0 + cos theta*), from the angles alone: the
// check that the rim, seen from the focus, is a cone of half-angle theta*
// about the bisector.
double diameter_from_angles(double focal_wl, double bisector_deg, double half_angle_deg);

// A parent paraboloid: focal length and clearance.
struct parent_paraboloid {
    double focal_wl = 0.0;
    double clearance_wl = 0.0;
};

// The parents of a dish of diameter dish_wl whose rim lies near_wl and
// far_wl from the focus at its nearest and farthest points. With
// r = F + rho^2 / 4F at rho = H and rho = H + D the two equations give
//   H = 2 F (R2 - R1) / D - D / 2,
//   F = [(R1 + R2) +- sqrt(4 R1 R2 - D^2)] / (4 (1 + ((R2 - R1) / D)^2)),
// two parents in general: a shallow dish and a deep one. The deep one never
// has H >= 0 too: H >= 0 needs F >= D^2 / (4 (R2 - R1)), and the product of
// the two roots, D^4 / (16 (D^2 + (R2 - R1)^2)), is below the square of
// that; so the tape always tells an offset dish from the other parent.
struct rim_solution {
    enum class outcome {
        one,          // the parent with H >= 0: it is the dish
        none_offset,  // neither parent has H >= 0
        impossible,   // no paraboloid of focal length above 0 has such a rim
    };
    outcome result = outcome::impossible;
    parent_paraboloid dish;                     // with outcome::one
    std::vector<parent_paraboloid> candidates;  // every parent found, shallow first
};
rim_solution solve_rim_distances(double dish_wl, double near_wl, double far_wl);

// How the feed is polarised and turned.
struct offset_feed {
    // Linear feeds: the E-plane across the plane of symmetry instead of in it.
    bool e_plane_across = false;
    // Circular feeds: +1 or -1 for the two hands, 0 for a linear feed. The
    // feed of hand s is (E_y + s j E_x) / sqrt 2, E_y the BOR1 feed of the
    // files polarised along the E-plane, E_x the same turned 90 degrees.
    int hand = 0;
};

// The figures of one feed tilt, as fractions (1 = 100 %) where a share.
struct offset_figures {
    double tilt_deg = 0.0;
    double spillover = 0.0;
    double polarisation = 0.0;
    double taper = 0.0;
    double phase = 0.0;             // with the feed at its phase centre
    double aperture = 0.0;          // the product of the four
    double gain_dbi = 0.0;          // 10 log10((pi D)^2 aperture)
    bool has_phase_centre = false;  // only for files with phases
    double phase_centre_wl = 0.0;   // along the feed's axis, positive toward the dish
    bool has_cross_polar = false;   // false when there is no cross-polar field
    double cross_polar_db = 0.0;    // peak, relative to the co-polar peak
    bool has_squint = false;        // circular feeds
    double squint_deg = 0.0;        // signed, toward +y
};

// The dish's far field at one angle off the aperture's axis, relative to
// the co-polar power on the axis.
struct offset_beam_powers {
    double in_plane = 0.0;  // co-polar, in the plane of symmetry
    double across = 0.0;    // co-polar, across it
    double cross = 0.0;     // cross-polar, across it
};

// The dish's far field at one feed tilt, its aperture terms summed once,
// for the beam at any angle psi off the aperture's axis.
class offset_far_field {
public:
    // The powers at psi radians, as offset_analysis::beam gives them.
    offset_beam_powers at(double psi_rad) const;

private:
    friend class offset_analysis;
    std::vector<double> x_wl_;  // aperture coordinate in the plane of symmetry, wavelengths
    std::vector<double> y_wl_;  // across it, wavelengths
    std::vector<std::complex<double>> co_, cross_;
    double axis_power_ = 0.0;
};

// The quadrature over the dish, in cone coordinates about the bisector:
// alpha from 0 to theta* in pieces of at most alpha_piece_deg (ending also
// at every angle of the files), each with the
// four-point Gauss-Legendre rule; beta around the cone by the trapezoid
// rule (exact for a periodic trigonometric polynomial below its order).
struct offset_quadrature {
    double alpha_piece_deg = 5.0;
    int beta_points = 48;
};

// The aperture of an offset dish fed by the feed of the two files.
//
// The feed's field: E = A(theta') sin(phi') theta' + C(theta') cos(phi') phi'
// in its own frame (its axis z', the E-plane at phi' = 90 degrees), turned
// to its tilt. On the surface the reflected field is
// E_r = -E + 2 (n . E) n, n the surface's normal, and the aperture field is
// E_r / r with the feed's phase (every ray's path to the aperture plane is
// the same). The co-polar and cross-polar directions are the images of the
// feed's E-plane and H-plane directions on its axis (for a circular feed,
// the two hands). With A_ap = pi D^2 / 4, P the feed's power and
// dA = r^2 dOmega:
//   spillover    = int_dish |E|^2 dOmega / P
//   polarisation = int |E_co|^2 dA / int (|E_co|^2 + |E_x|^2) dA
//   taper        = |int |E_co| dA|^2 / (A_ap int |E_co|^2 dA)
//   phase        = |int E_co dA|^2 / |int |E_co| dA|^2
// and their product |int E_co dA|^2 / (A_ap P), a uniform aperture's 1.
class offset_analysis {
public:
    // start_z_wl: where the phase-centre search starts (the symmetric
    // analysis's phase centre is a good start).
    offset_analysis(const feed_model& model, const offset_geometry& geometry, offset_feed feed, double start_z_wl = 0.0,
                    offset_quadrature order = {});

    offset_figures at(double tilt_deg) const;

    // The dish's far field with the feed at tilt_deg and at its phase centre,
    // at each psi radians off the aperture's axis: the co-polar power in the
    // plane of symmetry (toward the far rim for psi > 0) and across it, and
    // the cross-polar power across it (toward +y), each with the factor
    // ((1 + cos psi)/2)^2 and relative to the co-polar power on the axis;
    // all 0 when there is none. Direct sums over the dish's points.
    std::vector<offset_beam_powers> beam(double tilt_deg, const std::vector<double>& psi_rad) const;
    // The same far field, to be asked at any angle.
    offset_far_field far_field(double tilt_deg) const;

    // Number of terms of the series in z and in sin(psi): the co-polar
    // series is used within 1/D of the axis (pi D |y sin psi| <= pi, with
    // |y| <= 1 in units of D/2), the cross-polar one within 3/D (3 pi);
    // each leaves a remainder below 1e-9 of the largest term.
    static constexpr int z_terms = 32;
    static constexpr int co_terms = 24;
    static constexpr int cross_terms = 40;

private:
    struct point {
        std::array<double, 3> d;  // unit direction from the focus
        double weight;            // sin(alpha) dalpha dbeta
        double r;                 // distance to the surface
        std::array<double, 3> n;  // unit normal of the surface
        double y;                 // aperture coordinate across the plane of symmetry, / (D/2)
        double x;                 // aperture coordinate in it, from the aperture's centre, wavelengths
    };
    // The figures but for the far field's, and the terms w r E_co and w r E_x
    // of every point with the feed at its phase centre.
    offset_figures focused_terms(double tilt_deg, std::vector<std::complex<double>>& co_terms_at,
                                 std::vector<std::complex<double>>& cross_terms_at) const;
    feed_model model_;
    offset_geometry geometry_;
    offset_feed feed_;
    double start_z_ = 0.0;
    double feed_power_ = 0.0;  // int (|E_theta|^2 + |E_phi|^2) dOmega over the sphere
    std::vector<point> points_;
};
