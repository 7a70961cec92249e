#include "import/far_field.h"

#include <algorithm>
#include <cmath>

#include "numeric/elementary.h"
#include "text/number_text.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Reduces an angle to [0, 360); -0 becomes 0.
double reduce_turn(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    if (r >= 360.0) r -= 360.0;
    return r + 0.0;
}

// Angles read from single-precision radians come back up to a few
// hundred-thousandths of a degree off the thousandth of a degree they were
// meant as; within that they are taken as meant.
double snap(double deg) {
    const double meant = std::round(deg * 1000.0) / 1000.0;
    return (std::fabs(deg - meant) < 3e-5 ? meant : deg) + 0.0;
}

// The plane (0: phi 0/180, 1: phi 90/270) and side (0: phi 0 or 90, 1:
// phi 180 or 270) of a reduced phi, or plane -1 for other phi.
void plane_of(double phi, int& plane, int& side) {
    constexpr double tolerance = 1e-4;
    static const double planes[5] = {0.0, 90.0, 180.0, 270.0, 360.0};
    plane = -1;
    side = 0;
    for (int i = 0; i < 5; ++i)
        if (std::fabs(phi - planes[i]) <= tolerance) {
            const int k = i % 4;
            plane = k % 2;
            side = k / 2;
        }
}

double power(field_value a, field_value b) { return std::norm(a) + std::norm(b); }

double phase_of(field_value value) { return elementary::atan2(value.imag(), value.real()) * 180.0 / pi; }

// dB below the maximum, within 0 to the floor.
double level_of(double p, double max_power, double floor_db) {
    if (!(p > 0.0)) return floor_db;
    const double level = -10.0 * elementary::log10(p / max_power);
    return std::min(std::max(level, 0.0), floor_db) + 0.0;
}

}  // namespace

void far_field_collector::add(double frequency_mhz, double theta_deg, double phi_deg, field_value e_theta,
                              field_value e_phi) {
    constexpr double largest = 1e150;
    if (!(std::fabs(e_theta.real()) <= largest && std::fabs(e_theta.imag()) <= largest &&
          std::fabs(e_phi.real()) <= largest && std::fabs(e_phi.imag()) <= largest)) {
        overflowed_ = true;
        return;
    }
    if (!std::isfinite(theta_deg) || !std::isfinite(phi_deg) || !std::isfinite(frequency_mhz)) return;
    const bool has_frequency = frequency_mhz > 0.0;
    far_field_block& block = blocks_[has_frequency ? frequency_mhz : -1.0];
    block.has_frequency = has_frequency;
    block.frequency_mhz = has_frequency ? frequency_mhz : 0.0;
    ++block.samples;
    const double p = power(e_theta, e_phi);
    if (p > block.max_power) {
        block.max_power = p;
        block.max_theta_deg = theta_deg;
        block.max_phi_deg = phi_deg;
    }

    // The same direction with theta in [0, 180]: past the axis the spherical
    // unit vectors of (theta, phi) are minus those of (360 - theta, phi + 180).
    double theta = reduce_turn(theta_deg);
    double phi = phi_deg;
    if (theta > 180.0) {
        theta = 360.0 - theta;
        phi += 180.0;
        e_theta = -e_theta;
        e_phi = -e_phi;
    }
    phi = reduce_turn(phi);
    theta = snap(theta);
    int plane = -1, side = 0;
    plane_of(phi, plane, side);
    if (plane < 0) return;
    plane_sample& sample = block.planes[plane][general_text(theta)];
    if (sample.count[0] + sample.count[1] == 0) sample.theta_deg = theta;
    sample.e_theta[side] += e_theta;
    sample.e_phi[side] += e_phi;
    ++sample.count[side];
}

std::vector<const far_field_block*> far_field_collector::blocks() const {
    std::vector<const far_field_block*> list;
    for (const auto& entry : blocks_) list.push_back(&entry.second);
    return list;
}

namespace {

// talvorin reads at most this many angles of a cut.
constexpr std::size_t max_cut_angles = 181;

// Makes cut one that talvorin reads whole (see make_field_cuts), or says
// why it cannot be.
std::string fit_for_talvorin(const std::string& plane, field_cut& cut) {
    if (cut.points.size() > max_cut_angles) {
        std::vector<field_point> whole;
        for (const field_point& point : cut.points)
            if (point.angle_deg == std::floor(point.angle_deg)) whole.push_back(point);
        if (whole.size() > max_cut_angles || whole.size() < 2 || whole.front().angle_deg != 0.0 ||
            whole.back().angle_deg != 180.0)
            return plane + " cut has " + std::to_string(cut.points.size()) + " angles, more than the " +
                   std::to_string(max_cut_angles) +
                   " that talvorin reads; export the far field at a step of 1 degree "
                   "or coarser";
        // The phase stays unwrapped along the thinned cut.
        for (std::size_t i = 1; i < whole.size(); ++i)
            whole[i].phase_deg += 360.0 * std::round((whole[i - 1].phase_deg - whole[i].phase_deg) / 360.0);
        cut.points = whole;
        cut.whole_degrees_kept = true;
    }
    if (cut.points.back().angle_deg < 180.0)
        return plane + " cut ends at " + general_text(cut.points.back().angle_deg) +
               " degrees off the axis: talvorin needs the cut to 180 degrees; export the far field with theta from 0 "
               "to 180";
    return "";
}

}  // namespace

std::string make_field_cuts(const far_field_block& block, const field_choice& choice, field_cuts& cuts) {
    if (!(block.max_power > 0.0)) return "the far field is zero everywhere";
    double beam_theta = reduce_turn(block.max_theta_deg);
    if (beam_theta > 180.0) beam_theta = 360.0 - beam_theta;
    if (beam_theta > 45.0 && beam_theta < 135.0)
        return "the beam points at theta " + general_text(block.max_theta_deg) + ", phi " +
               general_text(block.max_phi_deg) + ", not along z; model the feed looking along +z or -z";
    const bool minus_z = beam_theta >= 135.0;
    cuts.looks_along_minus_z = minus_z;

    // Each plane keyed by the angle off the axis as it prints: angles that
    // print alike are one angle.
    std::map<std::string, plane_sample> planes[2];
    for (int plane = 0; plane < 2; ++plane)
        for (const auto& entry : block.planes[plane]) {
            const plane_sample& from = entry.second;
            const double angle = snap(minus_z ? 180.0 - from.theta_deg : from.theta_deg);
            plane_sample& to = planes[plane][general_text(angle)];
            if (to.count[0] + to.count[1] == 0) to.theta_deg = angle;  // here: the angle off the axis
            for (int side = 0; side < 2; ++side) {
                to.e_theta[side] += from.e_theta[side];
                to.e_phi[side] += from.e_phi[side];
                to.count[side] += from.count[side];
            }
        }
    static const char* const plane_names[2] = {"phi 0 and 180", "phi 90 and 270"};
    for (int plane = 0; plane < 2; ++plane)
        if (planes[plane].size() < 2)
            return std::string("the far field has fewer than two angles off the axis at ") + plane_names[plane];

    // The polarisation on the axis: the sample of the phi 0/180 plane
    // nearest to it.
    const plane_sample* nearest = nullptr;
    for (const auto& entry : planes[0])
        if (nearest == nullptr || entry.second.theta_deg < nearest->theta_deg) nearest = &entry.second;
    const int near_side = nearest->count[0] > 0 ? 0 : 1;
    const double axis_theta = std::abs(nearest->e_theta[near_side]);
    const double axis_phi = std::abs(nearest->e_phi[near_side]);
    int e_plane = axis_phi > axis_theta ? 1 : 0;
    if (choice.e_plane_phi == 0) e_plane = 0;
    if (choice.e_plane_phi == 90) e_plane = 1;
    cuts.mixed_polarization =
        axis_theta > 0.0 && axis_phi > 0.0 && std::fabs(20.0 * elementary::log10(axis_theta / axis_phi)) <= 3.0;

    for (int plane = 0; plane < 2; ++plane) {
        const bool is_e = plane == e_plane;
        field_cut& cut = is_e ? cuts.e_plane : cuts.h_plane;
        cut.phi_deg = plane == 0 ? 0 : 90;
        cut.points.clear();
        cut.uneven_angles = 0;
        // The co-polar field, as talvorin-nec takes it: on the axis, the
        // component along theta-hat of the E-plane there, which is the
        // feed's polarisation p (x for an E-plane at phi 0, y at phi 90) on
        // the +z axis and -p on the -z axis; both planes carry that same
        // field on the axis, and it runs on smoothly through it. So the
        // E-plane takes E(theta), and the H-plane E(phi) turned round on
        // the side phi_E + 90, where phi-hat is -p, and turned round again
        // on the -z axis. On the far side of the axis both unit vectors
        // turn round, so the sign does too.
        double sign[2];
        if (is_e) {
            sign[0] = 1.0;
        } else {
            // phi_E + 90 is side 0 of the phi 90/270 plane, side 1 of the
            // phi 0/180 plane.
            sign[0] = (plane == 1 ? -1.0 : 1.0) * (minus_z ? -1.0 : 1.0);
        }
        sign[1] = -sign[0];

        struct angle_field {
            double angle;
            const plane_sample* sample;
        };
        std::vector<angle_field> order;
        for (const auto& entry : planes[plane]) order.push_back({entry.second.theta_deg, &entry.second});
        std::sort(order.begin(), order.end(),
                  [](const angle_field& a, const angle_field& b) { return a.angle < b.angle; });

        bool has_phase = false;
        double previous_phase = 0.0;
        for (const angle_field& item : order) {
            const plane_sample& s = *item.sample;
            field_value e_theta[2], e_phi[2], co[2];
            double side_power[2] = {0.0, 0.0};
            for (int side = 0; side < 2; ++side) {
                if (s.count[side] == 0) continue;
                e_theta[side] = s.e_theta[side] / static_cast<double>(s.count[side]);
                e_phi[side] = s.e_phi[side] / static_cast<double>(s.count[side]);
                co[side] = sign[side] * (is_e ? e_theta[side] : e_phi[side]);
                side_power[side] = power(e_theta[side], e_phi[side]);
            }
            double p = 0.0;
            field_value copolar;
            if (s.count[0] > 0 && s.count[1] > 0) {
                const double high = std::max(side_power[0], side_power[1]);
                const double low = std::min(side_power[0], side_power[1]);
                const bool uneven = high > 0.0 && !(low * 1.2589254117941673 >= high);  // 1 dB
                if (uneven) {
                    p = (side_power[0] + side_power[1]) / 2.0;
                    copolar = side_power[0] >= side_power[1] ? co[0] : co[1];
                    if (cut.uneven_angles == 0) cut.uneven_from_deg = item.angle;
                    cut.uneven_to_deg = item.angle;
                    ++cut.uneven_angles;
                } else {
                    // Both sides as fields: each component signed as the
                    // co-polar one, which turns both round on the far side.
                    p = power((e_theta[0] - e_theta[1]) / 2.0, (e_phi[0] - e_phi[1]) / 2.0);
                    copolar = (co[0] + co[1]) / 2.0;
                }
            } else {
                const int side = s.count[0] > 0 ? 0 : 1;
                p = side_power[side];
                copolar = co[side];
            }
            field_point point;
            point.angle_deg = item.angle;
            point.level_db = level_of(p, block.max_power, choice.floor_db);
            // No field, no phase: the cut keeps the phase it had.
            double phase = previous_phase;
            if (std::abs(copolar) > 0.0) {
                phase = phase_of(copolar);
                if (has_phase) phase += 360.0 * std::round((previous_phase - phase) / 360.0);
                has_phase = true;
            }
            point.phase_deg = phase + 0.0;
            previous_phase = phase;
            cut.points.push_back(point);
        }
        const std::string wrong = fit_for_talvorin(is_e ? "the E-plane" : "the H-plane", cut);
        if (!wrong.empty()) return wrong;
    }
    return "";
}
