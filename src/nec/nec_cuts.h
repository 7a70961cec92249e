// From one radiation-pattern table to the two principal-plane cuts of a feed
// that looks along +z or -z, in the levels TALVORIN reads: dB below the
// pattern's maximum at each angle off the feed's axis.
#pragma once

#include <string>
#include <vector>

#include "nec/nec_output.h"
#include "text/number_text.h"  // general_text, for the angles of messages and the fuzz checks

// One angle of a cut.
struct cut_point {
    double angle_deg = 0.0;  // off the feed's axis, 0 to 180
    double level_db = 0.0;   // below the maximum, 0 to the floor
};

// A plane: the rows at phi = phi_deg and phi_deg + 180.
struct nec_cut {
    int phi_deg = 0;                // 0 or 90
    std::vector<cut_point> points;  // ascending angles, at least two
};

struct nec_cuts {
    bool looks_along_minus_z = false;
    nec_cut e_plane;
    nec_cut h_plane;
    // On the axis |E(theta)| and |E(phi)| lie within 3 dB of each other.
    bool mixed_polarization = false;
};

// What the conversion is asked for.
struct cut_choice {
    double floor_db = 60.0;  // deepest level written, dB below the maximum
    int e_plane_phi = -1;    // 0 or 90 to name the E-plane; -1 to take it from the fields
};

// Makes the two cuts of table. Returns "" and fills cuts, or returns what is
// wrong, as a phrase that follows the file's name ("the table holds no
// power").
std::string make_cuts(const nec_table& table, const cut_choice& choice, nec_cuts& cuts);

// The direction (theta, phi) of a row with theta in [0, 180] and phi in
// [0, 360), the same direction as the row's.
void reduce_direction(double theta_deg, double phi_deg, double& theta_out, double& phi_out);
