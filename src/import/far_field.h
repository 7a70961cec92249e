// A feed's far field as simulators write it, sample by sample, and the two
// principal-plane cuts made from it: levels in dB below the maximum and the
// phase of the co-polar field, at angles off the feed's axis.
//
// The readers hand every sample to a far_field_collector, which keeps only
// what the cuts need (the largest field of each frequency and the samples in
// the planes phi 0/180 and 90/270), so a whole-sphere file of any size is
// read in memory of the size of its cuts.
#pragma once

#include <complex>
#include <map>
#include <string>
#include <vector>

using field_value = std::complex<double>;

// The samples of one frequency that lie in one plane, at one angle theta
// (0 to 180): the fields on each side of the axis, summed, to be averaged.
struct plane_sample {
    double theta_deg = 0.0;
    field_value e_theta[2];  // [0]: at phi 0 or 90; [1]: at phi 180 or 270
    field_value e_phi[2];
    int count[2] = {0, 0};
};

// What one frequency of the file holds.
struct far_field_block {
    bool has_frequency = false;
    double frequency_mhz = 0.0;
    long samples = 0;
    // The first sample of the largest |E(theta)|^2 + |E(phi)|^2, as written.
    double max_power = -1.0;
    double max_theta_deg = 0.0, max_phi_deg = 0.0;
    // Planes phi 0/180 and 90/270, keyed by theta as it prints.
    std::map<std::string, plane_sample> planes[2];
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
    std::vector<const far_field_block*> blocks() const;
    bool empty() const { return blocks_.empty(); }
    // True once a sample had a part of a component beyond 1e150 in
    // magnitude, or one that is not a number: no real field is so large, and
    // its power would overflow. Such samples are not added.
    bool overflowed() const { return overflowed_; }

private:
    std::map<double, far_field_block> blocks_;  // keyed by MHz; -1 for no frequency
    bool overflowed_ = false;
};

// One angle of a cut.
struct field_point {
    double angle_deg = 0.0;  // off the feed's axis, 0 to 180
    double level_db = 0.0;   // below the maximum, 0 to the floor
    double phase_deg = 0.0;  // of the co-polar field, unwrapped along the cut
};

struct field_cut {
    int phi_deg = 0;  // 0 or 90
    std::vector<field_point> points;
    // Angles where the two sides of the plane differ by more than 1 dB.
    int uneven_angles = 0;
    double uneven_from_deg = 0.0, uneven_to_deg = 0.0;
    // The cut had more angles than talvorin reads; its whole degrees are
    // kept.
    bool whole_degrees_kept = false;
};

struct field_cuts {
    bool looks_along_minus_z = false;
    field_cut e_plane;
    field_cut h_plane;
    bool mixed_polarization = false;  // on the axis |E(theta)| and |E(phi)| within 3 dB
};

struct field_choice {
    double floor_db = 60.0;
    int e_plane_phi = -1;  // 0 or 90, or -1 to take it from the field on the axis
};

// Makes the two cuts of block, as files that talvorin reads: a cut of more
// than 181 angles keeps its whole degrees where they are at most 181 and
// reach 0 and 180; a cut with more, or one that ends short of 180 degrees
// off the axis, is refused. Returns "" and fills cuts, or what is wrong, as
// a phrase that follows the file's name.
std::string make_field_cuts(const far_field_block& block, const field_choice& choice, field_cuts& cuts);
