// The feed's far field between and beyond the points of its two pattern
// files: smooth curves through the levels (and phases), evaluated at any
// angle off the feed's axis.
#pragma once

#include <complex>
#include <vector>

// One plane of the feed as its pattern file gives it: angles in degrees off
// the axis, strictly increasing; levels in dB below the maximum; phases in
// degrees, one for each angle, or none at all.
struct plane_cut {
    std::vector<double> angle_deg;
    std::vector<double> level_db;
    std::vector<double> phase_deg;
};

// A piecewise cubic through (x, y) that keeps the shape of the points: each
// piece is monotone where its two points and their neighbours are, and no
// piece goes beyond its two points' values where the points turn (the
// monotone cubic of Fritsch and Carlson, with Fritsch and Butland's slopes).
// A large step, such as a floor level written past the last lobe, therefore
// rings nowhere. Held at its end values outside x[0]..x[n-1]. An end at 0
// or 180 degrees has zero slope, as every field of a feed has on its axis
// and straight behind it (the field is even in the angle there).
class shape_cubic {
public:
    shape_cubic() = default;
    shape_cubic(std::vector<double> x, std::vector<double> y);
    double operator()(double x) const;

private:
    std::vector<double> x_, y_, slope_;
};

// The co-polar fields of the two principal planes, A(theta) in the E-plane
// and C(theta) in the H-plane, as smooth functions of theta (degrees):
// - the level is a shape-keeping cubic of the file's dB values, the phase
//   one of its phases, unwrapped along the cut so that no step between
//   neighbouring points exceeds 180 degrees;
// - before a file's first angle the field keeps its first level and phase,
//   past its last angle its last level and phase: a pattern is never
//   extrapolated into lobes the file does not show, and a file that stops
//   short of 180 degrees is taken to spill at its last level from there on;
// - the fields are complex only when both files carry phases; otherwise
//   both are real and positive (the planes in phase).
// The amplitudes are scaled so that the strongest point of either file is
// 1, which keeps every power integral far from underflow.
//
// Phases are those of fields with time dependence exp(+j omega t), as
// NEC-2 writes them: a feed whose phase centre lies z wavelengths from the
// phase reference along the axis, toward the dish, has phase
// +360 z cos(theta) degrees.
class feed_model {
public:
    feed_model(const plane_cut& e_plane, const plane_cut& h_plane);

    bool has_phase() const { return has_phase_; }
    // A and C at theta degrees off the axis.
    void fields_at(double theta_deg, std::complex<double>& a, std::complex<double>& c) const;
    // A and C as fields_at gives them, through the program's own power of ten
    // and unit_phasor on every build, for sums whose every digit the
    // browser's build must share with the console's (the struts' and the
    // feed position's, and the dish's beam, which sums thousands).
    void portable_fields_at(double theta_deg, std::complex<double>& a, std::complex<double>& c) const;
    // Both powers |A|^2 and |C|^2 at theta degrees.
    void powers_at(double theta_deg, double& a2, double& c2) const;
    // The angles of both files between 0 and 180 degrees (exclusive), sorted:
    // where the curves join their pieces.
    const std::vector<double>& knots_deg() const { return knots_; }

private:
    struct plane {
        shape_cubic level_db;  // dB below the strongest point of both files
        shape_cubic phase_rad;
    };
    static plane make_plane(const plane_cut& cut, double reference_db, bool with_phase);
    static double amplitude(const plane& p, double theta_deg);

    plane e_, h_;
    bool has_phase_ = false;
    std::vector<double> knots_;
};
