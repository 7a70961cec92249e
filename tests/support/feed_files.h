// One analytic feed written in the far-field formats of the simulators that
// talvorin-import reads, so that each format's conversion can be held
// against the same closed form.
//
// The feed looks along +z (or, mirrored, along -z), polarised along x:
//   E = A(theta) cos(phi) theta-hat - C(theta) sin(phi) phi-hat,
// with A the E-plane field and C the H-plane field,
//   A = (max(cos theta, 0)^e_power + back) e^(j 2 pi delta cos theta),
//   C = (max(cos theta, 0)^h_power + back) e^(j 2 pi delta cos theta):
// a phase centre delta wavelengths in front of the origin. theta is the
// angle off the axis.
//
// Or circular, of hand s = +1 or -1, in the feed's own frame (theta off
// its axis, and for a feed along -z, the +z feed turned half a turn about
// x, which keeps its hand):
//   E = [A(theta) theta-hat - j s C(theta) phi-hat] e^(-j s phi),
// to which a linear feed's field (the one above, along x) times
// linear_added may be added.
#pragma once

#include <complex>
#include <string>
#include <vector>

struct analytic_feed {
    double e_power = 2.0;     // field exponents: cos^2 in the E-plane
    double h_power = 3.0;     // and cos^3 in the H-plane
    double back = 0.01;       // the field behind the feed, relative to the axis
    double delta = 0.1;       // the phase centre, wavelengths toward the dish
    bool minus_z = false;     // looking along -z: the +z feed mirrored in z = 0
    bool along_y = false;     // polarised along y: the feed turned 90 degrees about z
    double turned_deg = 0.0;  // and then turned this much more about z, from x towards y
    int hand = 0;             // circular, s = +1 or -1; 0 linear
    std::complex<double> linear_added = 0.0;
    double frequency_mhz = 1296.0;
    double step_deg = 5.0;  // of theta and phi in the files

    // |co-polar field| and its phase (degrees) at angle psi off the axis.
    double e_level(double psi_deg) const;
    double h_level(double psi_deg) const;
    double phase_deg(double psi_deg) const;
    // The field components along the spherical unit vectors of the
    // direction (theta, phi) as a file writes it: theta below 0 or above
    // 180 is the direction across the axis.
    void field(double theta_deg, double phi_deg, std::complex<double>& e_theta, std::complex<double>& e_phi) const;
};

// The whole sphere (or, for GRASP, four polar cuts), one file per format.
std::string nec_file(const analytic_feed& feed);
std::string cst_ascii_file(const analytic_feed& feed);
std::string cst_ffs_file(const analytic_feed& feed);
std::string feko_file(const analytic_feed& feed);
// re/im columns in mV (false), or dB and ang_deg columns (true).
std::string hfss_file(const analytic_feed& feed, bool db_and_angle);
// icomp 1: E(theta), E(phi); 3: Ludwig-3 co and cross.
std::string grasp_file(const analytic_feed& feed, int icomp);

// openEMS's NF2FF file at path: f0_real/f0_imag laid out phi by theta as
// openEMS writes it (complex false), or complex compound datasets laid out
// theta by phi (complex true). False when the build has no HDF5.
bool write_openems_file(const analytic_feed& feed, const std::string& path, bool complex_layout);
// An HDF5 file with a /Mesh group and no far field.
bool write_hdf5_without_far_field(const std::string& path);

// A hand-made NF2FF file, each part as a case needs it: the angles and
// their shapes, the frequencies, the form and order of the fields, and the
// parts that make a hostile file. The fields are the feed's at the angles.
struct nf2ff_recipe {
    analytic_feed feed;
    std::vector<double> theta_deg, phi_deg;
    std::vector<unsigned long long> theta_shape;  // empty: one dimension of theta_deg.size()
    std::vector<double> frequencies_hz = {1296e6};
    bool complex_fields = false;  // one complex dataset f0, else f0_real and f0_imag
    // The order of the fields' axes: theta by phi, else phi by theta.
    bool theta_by_phi = false;
    std::vector<unsigned long long> field_shape;  // empty: the two counts in that order
    bool fields_unwritten = false;                // declared (chunked) with no data: all zero
    std::string theta_external;                   // a path: theta's data kept there (external storage)
    std::string theta_virtual;                    // a path: theta a virtual dataset of that file's /theta
    std::string nf2ff_linked;                     // a path: /nf2ff an external link to that file's /nf2ff
    unsigned long long theta_declared = 0;        // >0: theta declared of this many samples, unwritten
};
// Theta 0 to 180 and phi 0 to 360 (less one step) at these steps.
nf2ff_recipe nf2ff_grid(double theta_step_deg, double phi_step_deg);
// The bytes of the recipe's file (built in memory); "" when the build has
// no HDF5.
std::string nf2ff_image(const nf2ff_recipe& recipe);
