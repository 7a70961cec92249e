// From the far field of a feed, sampled in directions (theta, phi), to the
// two principal-plane cuts of a feed that looks along +z or -z, in the form
// TALVORIN reads: per angle off the feed's axis, the level in dB below the
// pattern's maximum and the phase of the co-polar field.
//
// The samples may come from any simulator's output; they are taken one at
// a time, in the output's order, and only what the cuts need is kept, so
// the memory does not grow with the number of samples.
#pragma once

#include <complex>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// One far-field component as a simulator writes it.
struct field_component {
    double magnitude = 0.0;  // |E|, any unit, the same for every sample
    double phase_deg = 0.0;  // arg E, degrees
};

// The component of a complex field value.
field_component component_of(std::complex<double> value);

// One direction of the pattern.
struct pattern_sample {
    double theta_deg = 0.0;  // as written: any value, reduced to 0..180
    double phi_deg = 0.0;
    double gain_db = 0.0;  // total power gain (any offset); at or below -999, no power
    bool has_field = false;
    field_component e_theta, e_phi;  // where has_field
};

// One angle of a cut.
struct cut_point {
    double angle_deg = 0.0;  // off the feed's axis, 0 to 180
    double level_db = 0.0;   // below the maximum, 0 to the floor
    double phase_deg = 0.0;  // of the co-polar field, unwrapped along the cut, where the cut has_phase
};

// A plane: the samples at phi = phi_deg and phi_deg + 180.
struct pattern_cut {
    int phi_deg = 0;                // 0 or 90
    std::vector<cut_point> points;  // ascending angles, at least two
    bool has_phase = false;         // every sample of the plane had its field
    // Angles where the two sides' co-polar fields differ by more than 1 dB:
    // their phase is the stronger side's. How many, the first and the last.
    std::size_t one_sided_phases = 0;
    double one_sided_first = 0.0, one_sided_last = 0.0;
    // More than max_angles angles: only the whole degrees are kept.
    bool whole_degrees_kept = false;
    // The angles from floor_from to 180 were added at the floor (a pattern
    // over a ground plane that ends short of 180).
    bool floor_added = false;
    double floor_from = 0.0;
};

struct principal_cuts {
    bool looks_along_minus_z = false;
    pattern_cut e_plane;
    pattern_cut h_plane;
    // On the axis |E(theta)| and |E(phi)| lie within 3 dB of each other.
    bool mixed_polarization = false;
};

// What the conversion is asked for.
struct cut_choice {
    double floor_db = 60.0;    // deepest level written, dB below the maximum
    int e_plane_phi = -1;      // 0 or 90 to name the E-plane; -1 to take it from the fields
    bool over_ground = false;  // the model has a ground plane: nothing radiates below it
    // Make cuts that TALVORIN reads whole: at most max_cut_angles angles,
    // from 0 to 180 (see finish()).
    bool talvorin_limits = true;
};

// True when (theta, phi) lies in the ranges of reduce_direction (below):
// theta in [0, 180], phi in [0, 360), as most tables write it.
inline bool is_reduced_direction(double theta_deg, double phi_deg) {
    return theta_deg >= 0.0 && theta_deg <= 180.0 && phi_deg >= 0.0 && phi_deg < 360.0;
}

// True for a reduced phi of the two planes: 0 and 180, 90 and 270.
inline bool is_plane_phi(double phi_deg) {
    return phi_deg == 0.0 || phi_deg == 90.0 || phi_deg == 180.0 || phi_deg == 270.0;
}

// TALVORIN reads at most this many angles of a cut.
constexpr std::size_t max_cut_angles = 181;

// Takes the samples of one pattern and makes its two cuts.
class cut_builder {
public:
    // Whether add() would use the fields of a sample in this direction: the
    // directions of the two planes. A reader may leave the fields of any
    // other sample unread.
    static bool in_a_plane(double theta_deg, double phi_deg) {
        // Told without a call for most rows, once reduced for the others.
        return is_reduced_direction(theta_deg, phi_deg) ? is_plane_phi(phi_deg)
                                                        : reduced_in_a_plane(theta_deg, phi_deg);
    }

    void add(const pattern_sample& sample);

    // Makes the two cuts. Returns "" and fills cuts, or returns what is
    // wrong, as a phrase that follows the name of the file ("the table
    // holds no power"). Call once, after the last add().
    std::string finish(const cut_choice& choice, principal_cuts& cuts);

private:
    static bool reduced_in_a_plane(double theta_deg, double phi_deg);

    // The samples at one angle off the axis of one plane.
    struct angle_sum {
        double angle_deg = 0.0;
        double power_sum = 0.0;  // sum of 10^(G/10), G in dBi
        // Sum of 10^((G - reference)/10), for gains too large for the first.
        double relative_sum = 0.0;
        double reference_db = -1e300;
        long count = 0;
        // Per side (phi of the plane, and 180 more), the sum of each field
        // component with the sign of the direction's unit vectors as
        // written, and how many samples.
        std::complex<double> theta_sum[2], phi_sum[2];
        long side_count[2] = {0, 0};
    };
    // The angles of one plane, read with one of the two axes: keyed by the
    // angle as it is written, so that angles that print alike are one.
    struct plane_sums {
        std::map<std::string, angle_sum> angles;
        bool whole_degrees_only = false;  // more angles came than are kept
        bool fields_missing = false;
    };
    // The sample of the phi 0 and 180 plane nearest to an axis.
    struct nearest_sample {
        bool found = false;
        double angle_deg = 0.0;
        pattern_sample sample;
    };

    void add_to_plane(plane_sums& plane, double angle, int side, bool flipped, const pattern_sample& sample);

    bool has_beam_ = false;
    pattern_sample beam_;
    plane_sums planes_[2][2];  // [axis: +z, -z][plane: phi 0/180, phi 90/270]
    nearest_sample nearest_[2];
    // How many different angles of a plane are kept before only the whole
    // degrees are (the memory's bound).
    std::size_t kept_angles_ = max_cut_angles;
};

// The direction (theta, phi) of a sample with theta in [0, 180] and phi in
// [0, 360), the same direction as the sample's; flipped tells whether theta
// was mirrored (theta above 180 is 360 - theta at phi + 180), which turns
// both unit vectors theta-hat and phi-hat around.
void reduce_direction(double theta_deg, double phi_deg, double& theta_out, double& phi_out, bool& flipped);
