// From the far field of a feed, sampled in directions (theta, phi), to the
// two principal-plane cuts of a feed that looks along +z or -z, in the form
// TALVORIN reads: per angle off the feed's axis, the level in dB below the
// pattern's maximum and the phase of the co-polar field.
//
// Every reader (NEC-2 output, openEMS, CST, FEKO, HFSS, GRASP) only turns
// its file into samples; one cut_builder makes the cuts of every one, under
// one set of rules (doc/simulators.md). The samples are taken one at a
// time, in the file's order, and only what the cuts need is kept, so the
// memory does not grow with the number of samples.
#pragma once

#include <complex>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/constants.h"

using field_value = std::complex<double>;

// One far-field component, as its file gives it: the complex value and its
// magnitude (kept as written where the file writes magnitude and phase).
struct field_component {
    field_value value;
    double magnitude = 0.0;

    // From |E| (any unit) and arg E in degrees.
    static field_component polar(double magnitude, double phase_deg);
    static field_component of(field_value value) { return {value, std::abs(value)}; }
};

// One direction of the pattern.
struct far_field_sample {
    double theta_deg = 0.0;  // as written: any value, reduced to 0..180
    double phi_deg = 0.0;
    // The file's own total power gain in dB (any offset), as NEC-2 writes it:
    // at or below -999, no power. Without it the power is that of the fields.
    bool has_gain = false;
    double gain_db = 0.0;
    bool has_field = false;
    field_component e_theta, e_phi;  // along the unit vectors of (theta, phi), where has_field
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
    // More than max_cut_angles angles: only the whole degrees are kept.
    bool whole_degrees_kept = false;
    // The angles from floor_from to 180 were added at the floor (a pattern
    // over a ground plane that ends short of 180).
    bool floor_added = false;
    double floor_from = 0.0;
};

// How the feed is polarised, as the cuts were made.
enum class polarization { from_fields, circular, linear };

struct principal_cuts {
    bool looks_along_minus_z = false;
    // Linear: the two principal planes. Circular: e_plane holds A(theta)
    // and h_plane C(theta), the two fields of the feed's own hand (see
    // doc/simulators.md), both with phi_deg 0.
    pattern_cut e_plane;
    pattern_cut h_plane;
    bool circular = false;
    // The hand: +1 when the field on the axis turns from theta-hat to
    // phi-hat with the time factor e^(+j omega t), -1 the other way.
    int hand = 0;
    // The axial ratio in dB where the decision was taken (on the axis, or
    // over the main beam).
    double axial_ratio_db = 0.0;
    // Circular: the largest power, at an angle, of the field that the two
    // fields leave out, in dB relative to the larger maximum of |A|^2 and
    // |C|^2 (the 0 dB of the files); -inf for none.
    double departure_db = 0.0;
    double departure_at_deg = 0.0;
    // Written as linear, a circular feed whose |E(theta)| and |E(phi)| on
    // the axis lie within 3 dB of each other.
    bool mixed_polarization = false;
    // A linear feed whose E-plane on the axis is more than a degree from
    // both phi 0 and phi 90: at e_plane_angle_deg, 0 to 180 from phi 0
    // towards phi 90.
    bool slant = false;
    double e_plane_angle_deg = 0.0;
};

// What the conversion is asked for, and what the file says of itself.
struct cut_choice {
    double floor_db = 60.0;                           // deepest level written, dB below the maximum
    int e_plane_phi = -1;                             // 0 or 90 to name the E-plane; -1 to take it from the fields
    bool over_ground = false;                         // the model has a ground plane: nothing radiates below it
    polarization wanted = polarization::from_fields;  // --circular or --linear
};

// Why the samples give no two cuts that TALVORIN reads. The texts are the
// reader's (a NEC-2 table and a simulator's far field are named apart).
enum class cut_fault {
    none,
    no_power,                 // every sample is without power
    beam_off_axis,            // the beam is 45 to 135 degrees off z: at angle_deg, phi_deg
    too_few_angles,           // plane (0: phi 0/180, 1: 90/270) has fewer than two angles
    ends_short,               // the cut of plane ends at angle_deg, in free space; step_deg its last step
    too_many_angles,          // the cut of plane has more than 181 angles, and no 0 to 180 of whole degrees
    circular_without_fields,  // circular asked for, and samples without their fields
    // A circular feed, whose two fields need the samples of every
    // direction, from a builder that took only the planes': give it the
    // samples again with take_every_direction(true).
    read_every_direction,
};

struct cut_problem {
    cut_fault fault = cut_fault::none;
    bool e_plane = false;  // the cut at fault is the E-plane's (else the H-plane's)
    int plane = 0;         // too_few_angles: 0 for phi 0 and 180, 1 for 90 and 270
    double angle_deg = 0.0, phi_deg = 0.0, step_deg = 0.0;
};

// True when (theta, phi) lies in the ranges of reduce_direction (below):
// theta in [0, 180], phi in [0, 360), as most tables write it.
inline bool is_reduced_direction(double theta_deg, double phi_deg) {
    return theta_deg >= 0.0 && theta_deg <= 180.0 && phi_deg >= 0.0 && phi_deg < 360.0;
}

// The plane (0: phi 0/180, 1: phi 90/270) and side (0: phi 0 or 90, 1: phi
// 180 or 270) of a reduced phi within 1e-4 degree of one of the four, or -1
// for any other phi (side then 0).
int plane_of_phi(double phi_deg, int& side);

// TALVORIN reads at most this many angles of a cut.
constexpr std::size_t max_cut_angles = static_cast<std::size_t>(whole_degrees);

// Takes the samples of one pattern and makes its two cuts.
class cut_builder {
public:
    // Whether add() would use the fields of a sample in this direction
    // while the builder takes only the planes: the directions of the two
    // planes. A reader may leave the fields of any other sample unread.
    static bool in_a_plane(double theta_deg, double phi_deg);
    // Whether the builder takes the fields of every direction (the
    // default), which a circular feed needs, or only the planes'.
    void take_every_direction(bool every) { every_direction_ = every; }

    void add(const far_field_sample& sample);

    // Makes the two cuts, each one that TALVORIN reads whole: at most
    // max_cut_angles angles, from 0 to 180. Returns a problem of fault none
    // and fills cuts, or says what is wrong; after the last add().
    cut_problem finish(const cut_choice& choice, principal_cuts& cuts) const;

private:
    // The samples at one angle off the axis of one plane.
    struct angle_sum {
        double angle_deg = 0.0;
        double power_sum = 0.0;  // sum of 10^(G/10), G the power in dB
        // Sum of 10^((G - reference)/10), for powers too large for the first.
        double relative_sum = 0.0;
        double reference_db = -1e300;
        long count = 0;
        // Per side (phi of the plane, and 180 more), the sum of each field
        // component with the sign of the direction's unit vectors as
        // written, and how many samples.
        field_value theta_sum[2], phi_sum[2];
        long side_count[2] = {0, 0};
        // Of the samples with fields: their power and its circular part,
        // 2 Im(E(theta) E(phi)*), for the axial ratio.
        double field_power = 0.0, circular = 0.0;
        long field_count = 0;
    };
    // The angles of one plane, read with one of the two axes: keyed by the
    // angle as it is written, so that angles that print alike are one.
    struct plane_sums {
        std::map<std::string, angle_sum> angles;
        bool whole_degrees_only = false;  // more angles came than are kept
        bool fields_missing = false;
    };
    // The samples at one theta, from +z, of every phi: for the fields of
    // a circular feed, the sums of E(theta) and E(phi) times e^(+j phi)
    // and e^(-j phi) ([0] and [1]), with the sign of the direction's unit
    // vectors as written; the power and the sum of 2 Im(E(theta)
    // E(phi)*), the circular part of the power (turned to a feed along -z
    // by a proper rotation, which keeps it).
    struct ring_sum {
        double theta_deg = 0.0;
        long count = 0;
        double power_sum = 0.0;
        double circular_sum = 0.0;
        field_value theta_turn[2], phi_turn[2];
        // The first and the last phi taken, reduced: a phi that comes
        // again next to one of them (0 and 360, -180 and 180) is not taken
        // twice.
        double first_phi = 0.0, last_phi = 0.0;
    };
    struct ring_sums {
        std::map<std::string, ring_sum> angles;  // keyed by theta as written
        bool whole_degrees_only = false;
        bool fields_missing = false;
        double largest = 0.0;  // the largest |E|^2 of a sample
    };
    // The sample of the phi 0 and 180 plane nearest to an axis.
    struct nearest_sample {
        bool found = false;
        double angle_deg = 0.0;
        far_field_sample sample;
    };

    void add_to_plane(plane_sums& plane, double angle, int side, bool flipped, bool powered, double power_db,
                      const far_field_sample& sample);
    void add_to_rings(double theta, double phi, bool flipped, const far_field_sample& sample);
    // The polarisation on the axis of the cuts (or over the main beam),
    // and the two fields of a circular feed.
    void measure_polarization(int axis, principal_cuts& cuts) const;
    cut_problem finish_circular(const cut_choice& choice, int axis, principal_cuts& cuts) const;

    bool every_direction_ = true;
    bool has_beam_ = false;
    bool beam_powered_ = false;
    double beam_db_ = 0.0;
    double beam_theta_ = 0.0, beam_phi_ = 0.0;  // as written
    plane_sums planes_[2][2];                   // [axis: +z, -z][plane: phi 0/180, phi 90/270]
    nearest_sample nearest_[2];
    ring_sums rings_;
    // Every sample goes to a ring: the ring of each theta as a number, and
    // e^(j phi) of each phi, are remembered (a few thousand at most) so
    // that a sample needs no text and no sine.
    std::unordered_map<double, ring_sum*> ring_of_theta_;
    std::unordered_map<double, field_value> turn_of_phi_;
    // How many different angles of a plane are kept before only the whole
    // degrees are (the memory's bound).
    std::size_t kept_angles_ = max_cut_angles;
};

// The direction (theta, phi) of a sample with theta in [0, 180] and phi in
// [0, 360), the same direction as the sample's; flipped tells whether theta
// was mirrored (theta above 180 is 360 - theta at phi + 180), which turns
// both unit vectors theta-hat and phi-hat around.
void reduce_direction(double theta_deg, double phi_deg, double& theta_out, double& phi_out, bool& flipped);

// The samples of a file with several frequencies, one cut_builder a
// frequency, as the simulators' readers hand them over.
struct far_field_block {
    bool has_frequency = false;
    double frequency_mhz = 0.0;
    cut_builder builder;
};

class far_field_collector {
public:
    // Adds one sample: the direction as the file writes it (theta and phi in
    // degrees, any turn; theta below 0 or above 180 is the direction on the
    // other side of the axis) and the complex field components along the
    // spherical unit vectors of that direction. frequency_mhz <= 0 is a
    // file that gives no frequency.
    void add(double frequency_mhz, double theta_deg, double phi_deg, field_value e_theta, field_value e_phi);
    // The blocks in ascending frequency; one without a frequency comes first.
    std::vector<far_field_block*> blocks();
    bool empty() const { return blocks_.empty(); }
    // True once a sample had a part of a component beyond 1e150 in
    // magnitude, or one that is not a number: no real field is so large, and
    // its power would overflow. Such samples are not added.
    bool overflowed() const { return overflowed_; }

private:
    std::map<double, far_field_block> blocks_;  // keyed by MHz; -1 for no frequency
    bool overflowed_ = false;
};
