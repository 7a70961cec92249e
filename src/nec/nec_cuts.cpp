#include "nec/nec_cuts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "numeric/elementary.h"

namespace {

// A total gain at or below this is NEC's mark for no power (-999.99).
constexpr double no_power_db = -999.0;

// Reduces an angle to [0, 360); -0 becomes 0.
double reduce_turn(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    if (r >= 360.0) r -= 360.0;  // a tiny negative remainder plus 360 can round to 360
    return r + 0.0;
}

// The rows of both sides of one plane at one angle off the axis.
struct angle_sum {
    double angle_deg = 0.0;
    double power_sum = 0.0;     // sum of 10^(G/10), G in dBi
    double relative_sum = 0.0;  // sum of 10^((G - G_max)/10), for gains too large for the first
    int count = 0;
};

}  // namespace

void reduce_direction(double theta_deg, double phi_deg, double& theta_out, double& phi_out) {
    double theta = reduce_turn(theta_deg);
    double phi = phi_deg;
    if (theta > 180.0) {
        theta = 360.0 - theta;
        phi += 180.0;
    }
    theta_out = theta;
    phi_out = reduce_turn(phi);
}

std::string make_cuts(const nec_table& table, const cut_choice& choice, nec_cuts& cuts) {
    // The axis: the first row with the largest total gain.
    const nec_row* beam = &table.rows.front();
    for (const nec_row& row : table.rows)
        if (row.total_db > beam->total_db) beam = &row;
    const double g_max = beam->total_db;
    if (g_max <= no_power_db) return "the table holds no power (every total gain is -999 dB or lower)";
    double beam_theta = 0.0, beam_phi = 0.0;
    reduce_direction(beam->theta_deg, beam->phi_deg, beam_theta, beam_phi);
    if (beam_theta > 45.0 && beam_theta < 135.0)
        return "the beam points at theta " + general_text(beam->theta_deg) + ", phi " + general_text(beam->phi_deg) +
               ", not along z; model the feed looking along +z or -z";
    cuts.looks_along_minus_z = beam_theta >= 135.0;

    // Both planes, keyed by the angle off the axis as written: angles that
    // print alike are one angle, so the written angles strictly ascend.
    std::map<std::string, angle_sum> planes[2];  // phi 0/180, phi 90/270
    const nec_row* nearest = nullptr;            // of the phi 0/180 plane, to the axis
    double nearest_angle = 0.0;
    for (const nec_row& row : table.rows) {
        double theta = 0.0, phi = 0.0;
        reduce_direction(row.theta_deg, row.phi_deg, theta, phi);
        int plane = -1;
        if (phi == 0.0 || phi == 180.0) plane = 0;
        if (phi == 90.0 || phi == 270.0) plane = 1;
        if (plane < 0) continue;
        const double angle = (cuts.looks_along_minus_z ? 180.0 - theta : theta) + 0.0;
        if (plane == 0 && (nearest == nullptr || angle < nearest_angle)) {
            nearest = &row;
            nearest_angle = angle;
        }
        angle_sum& sum = planes[plane][general_text(angle)];
        if (sum.count == 0) sum.angle_deg = angle;
        if (row.total_db > no_power_db) {
            sum.power_sum += elementary::pow10(row.total_db / 10.0);
            sum.relative_sum += elementary::pow10((row.total_db - g_max) / 10.0);
        }
        ++sum.count;
    }
    static const char* const plane_names[2] = {"phi 0 and 180", "phi 90 and 270"};
    for (int plane = 0; plane < 2; ++plane)
        if (planes[plane].size() < 2)
            return std::string("the table has fewer than two angles off the axis at ") + plane_names[plane];

    int e_plane = 0;
    if (nearest->has_e_theta && nearest->has_e_phi && nearest->e_phi > nearest->e_theta) e_plane = 1;
    if (choice.e_plane_phi == 0) e_plane = 0;
    if (choice.e_plane_phi == 90) e_plane = 1;
    cuts.mixed_polarization = false;
    if (nearest->has_e_theta && nearest->has_e_phi && nearest->e_theta > 0.0 && nearest->e_phi > 0.0) {
        const double ratio_db = 20.0 * elementary::log10(nearest->e_theta / nearest->e_phi);
        cuts.mixed_polarization = std::fabs(ratio_db) <= 3.0;
    }

    for (int plane = 0; plane < 2; ++plane) {
        nec_cut& cut = (plane == e_plane) ? cuts.e_plane : cuts.h_plane;
        cut.phi_deg = plane == 0 ? 0 : 90;
        cut.points.clear();
        for (const auto& entry : planes[plane]) {
            const angle_sum& sum = entry.second;
            cut_point point;
            point.angle_deg = sum.angle_deg;
            if (sum.power_sum > 0.0) {
                // Mean power of the rows at this angle, then dB below the maximum;
                // relative to the maximum where 10^(G/10) overflows (G above 3000 dBi).
                const double mean = sum.power_sum / sum.count;
                const double level = std::isfinite(mean) ? g_max - 10.0 * elementary::log10(mean)
                                                         : -10.0 * elementary::log10(sum.relative_sum / sum.count);
                point.level_db = std::min(std::max(level, 0.0), choice.floor_db);
            } else {
                point.level_db = choice.floor_db;
            }
            cut.points.push_back(point);
        }
        std::sort(cut.points.begin(), cut.points.end(),
                  [](const cut_point& a, const cut_point& b) { return a.angle_deg < b.angle_deg; });
    }
    return "";
}
