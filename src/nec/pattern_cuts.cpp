#include "nec/pattern_cuts.h"

#include <algorithm>
#include <cmath>

#include "numeric/elementary.h"
#include "text/number_text.h"

namespace {

// A total gain at or below this is NEC's mark for no power (-999.99).
constexpr double no_power_db = -999.0;

constexpr double pi = 3.14159265358979323846;

// Reduces an angle to [0, 360); -0 becomes 0.
double reduce_turn(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    if (r >= 360.0) r -= 360.0;  // a tiny negative remainder plus 360 can round to 360
    return r + 0.0;
}

// The plane of a reduced phi: 0 for phi 0 and 180, 1 for 90 and 270, -1
// for none; side 0 is phi 0 or 90, side 1 the far side.
int plane_of(double phi, int& side) {
    if (!is_plane_phi(phi)) return -1;
    side = (phi == 180.0 || phi == 270.0) ? 1 : 0;
    return (phi == 0.0 || phi == 180.0) ? 0 : 1;
}

std::complex<double> complex_of(const field_component& c) {
    const double radians = c.phase_deg * (pi / 180.0);
    return {c.magnitude * std::cos(radians), c.magnitude * std::sin(radians)};
}

// True when text is a whole number of degrees as written: digits only.
bool is_whole_text(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The RP card that asks nec2c for theta 0 to 180 at phi 0 and 90 in steps
// of step degrees, or of 1 degree where step does not divide 180 or is
// finer than that.
std::string rp_card(double step) {
    double count = 180.0 / step;
    if (!(step >= 1.0 && step <= 180.0) || std::fabs(count - std::round(count)) > 1e-9) {
        step = 1.0;
        count = 180.0;
    }
    return "RP 0 " + std::to_string(static_cast<long>(std::round(count)) + 1) + " 2 1000 0 0 " + general_text(step) +
           " 90";
}

// Unwraps the phases along the cut: each within 180 degrees of the one
// before, so that there is no jump of 360. A point without a phase (NaN, a
// null) takes the phase of the point before it, or of the first point with
// one.
void unwrap_phases(std::vector<cut_point>& points) {
    double previous = 0.0;
    bool started = false;
    for (cut_point& point : points) {
        if (std::isnan(point.phase_deg)) continue;
        if (started) point.phase_deg += 360.0 * std::floor((180.0 + previous - point.phase_deg) / 360.0);
        previous = point.phase_deg;
        started = true;
    }
    double carried = 0.0;
    for (const cut_point& point : points)
        if (!std::isnan(point.phase_deg)) {
            carried = point.phase_deg;
            break;
        }
    for (cut_point& point : points) {
        if (std::isnan(point.phase_deg))
            point.phase_deg = carried;
        else
            carried = point.phase_deg;
    }
}

// Makes cut one that TALVORIN reads whole: angles from 0 (or a little
// after, which TALVORIN extrapolates) to 180, at most max_cut_angles.
// Returns "" or what is wrong.
std::string fit_for_talvorin(pattern_cut& cut, const cut_choice& choice, const std::string& plane) {
    std::vector<cut_point>& points = cut.points;
    const double last = points.back().angle_deg;
    const double step = last - points[points.size() - 2].angle_deg;
    // The angle as written is what talvorin reads: 179.9999999 is 180.
    const std::string end_text = "180";
    if (last < 180.0 && general_text(last) != end_text) {
        if (!choice.over_ground)
            return plane + " cut ends at " + general_text(last) +
                   " degrees off the axis, and the model is in free space: talvorin needs the cut to 180 "
                   "degrees; ask for theta 0 to 180, as with the card " +
                   rp_card(step);
        // Nothing radiates below the ground: the floor from the last angle
        // to 180, at the table's step; at whole degrees where that step
        // would give more angles than TALVORIN reads.
        cut.floor_added = true;
        double fill_step = step;
        const double steps = (180.0 - last) / step;
        if (!(steps < 100000.0) || points.size() + static_cast<std::size_t>(std::ceil(steps)) > max_cut_angles)
            fill_step = 0.0;
        cut_point point = points.back();
        point.level_db = choice.floor_db;
        if (fill_step > 0.0) {
            std::string previous = general_text(last);
            for (long k = 1;; ++k) {
                point.angle_deg = last + static_cast<double>(k) * fill_step;
                if (!(point.angle_deg < 180.0 - fill_step / 2.0)) break;
                // Angles written alike would be one angle to talvorin.
                const std::string text = general_text(point.angle_deg);
                if (text == end_text || text == previous) break;
                previous = text;
                points.push_back(point);
            }
        } else {
            for (double degree = std::floor(last) + 1.0; degree < 180.0; degree += 1.0) {
                point.angle_deg = degree;
                points.push_back(point);
            }
        }
        point.angle_deg = 180.0;
        points.push_back(point);
    }
    if (points.size() > max_cut_angles || cut.whole_degrees_kept) {
        std::vector<cut_point> whole;
        for (const cut_point& point : points)
            if (is_whole_text(general_text(point.angle_deg))) whole.push_back(point);
        if (whole.size() > max_cut_angles || whole.size() < 2 || whole.front().angle_deg != 0.0 ||
            whole.back().angle_deg != 180.0)
            return plane + " cut has more angles than the " + std::to_string(max_cut_angles) +
                   " that talvorin reads, and its whole degrees do not run from 0 to 180; ask for steps of 1 "
                   "degree or more, as with the card " +
                   rp_card(1.0);
        points.swap(whole);
        cut.whole_degrees_kept = true;
    }
    if (cut.floor_added)
        for (const cut_point& point : points)
            if (point.angle_deg > last) {
                cut.floor_from = point.angle_deg;
                break;
            }
    return "";
}

}  // namespace

field_component component_of(std::complex<double> value) {
    field_component c;
    c.magnitude = std::abs(value);
    c.phase_deg = std::arg(value) * (180.0 / pi);
    return c;
}

void reduce_direction(double theta_deg, double phi_deg, double& theta_out, double& phi_out, bool& flipped) {
    // Most directions are reduced already.
    if (is_reduced_direction(theta_deg, phi_deg)) {
        theta_out = theta_deg + 0.0;
        phi_out = phi_deg + 0.0;
        flipped = false;
        return;
    }
    double theta = reduce_turn(theta_deg);
    double phi = phi_deg;
    flipped = theta > 180.0;
    if (flipped) {
        theta = 360.0 - theta;
        phi += 180.0;
    }
    theta_out = theta;
    phi_out = reduce_turn(phi);
}

bool cut_builder::reduced_in_a_plane(double theta_deg, double phi_deg) {
    double theta = 0.0, phi = 0.0;
    bool flipped = false;
    reduce_direction(theta_deg, phi_deg, theta, phi, flipped);
    return is_plane_phi(phi);
}

void cut_builder::add(const pattern_sample& sample) {
    // The beam: the first sample of the largest total gain.
    if (!has_beam_ || sample.gain_db > beam_.gain_db) {
        beam_ = sample;
        has_beam_ = true;
    }
    double theta = 0.0, phi = 0.0;
    bool flipped = false;
    reduce_direction(sample.theta_deg, sample.phi_deg, theta, phi, flipped);
    int side = 0;
    const int plane = plane_of(phi, side);
    if (plane < 0) return;
    for (int axis = 0; axis < 2; ++axis) {
        const double angle = (axis == 1 ? 180.0 - theta : theta) + 0.0;
        if (plane == 0 && (!nearest_[axis].found || angle < nearest_[axis].angle_deg)) {
            nearest_[axis].found = true;
            nearest_[axis].angle_deg = angle;
            nearest_[axis].sample = sample;
        }
        add_to_plane(planes_[axis][plane], angle, side, flipped, sample);
    }
}

void cut_builder::add_to_plane(plane_sums& plane, double angle, int side, bool flipped, const pattern_sample& sample) {
    const std::string key = general_text(angle);
    auto found = plane.angles.find(key);
    if (found == plane.angles.end()) {
        if (plane.whole_degrees_only && !is_whole_text(key)) return;
        if (plane.angles.size() >= kept_angles_) {
            // From here on only the whole degrees: at most 181 of them.
            plane.whole_degrees_only = true;
            for (auto it = plane.angles.begin(); it != plane.angles.end();)
                it = is_whole_text(it->first) ? std::next(it) : plane.angles.erase(it);
            if (!is_whole_text(key)) return;
        }
        found = plane.angles.emplace(key, angle_sum()).first;
        found->second.angle_deg = angle;
    }
    angle_sum& sum = found->second;
    if (sample.gain_db > no_power_db) {
        sum.power_sum += elementary::pow10(sample.gain_db / 10.0);
        if (sample.gain_db > sum.reference_db) {
            if (sum.relative_sum > 0.0)
                sum.relative_sum *= elementary::pow10((sum.reference_db - sample.gain_db) / 10.0);
            sum.reference_db = sample.gain_db;
        }
        sum.relative_sum += elementary::pow10((sample.gain_db - sum.reference_db) / 10.0);
    }
    ++sum.count;
    if (!sample.has_field) {
        plane.fields_missing = true;
        return;
    }
    const double sign = flipped ? -1.0 : 1.0;
    sum.theta_sum[side] += sign * complex_of(sample.e_theta);
    sum.phi_sum[side] += sign * complex_of(sample.e_phi);
    ++sum.side_count[side];
}

std::string cut_builder::finish(const cut_choice& choice, principal_cuts& cuts) {
    if (!has_beam_ || beam_.gain_db <= no_power_db)
        return "the table holds no power (every total gain is -999 dB or lower)";
    const double g_max = beam_.gain_db;
    double beam_theta = 0.0, beam_phi = 0.0;
    bool flipped = false;
    reduce_direction(beam_.theta_deg, beam_.phi_deg, beam_theta, beam_phi, flipped);
    if (beam_theta > 45.0 && beam_theta < 135.0)
        return "the beam points at theta " + general_text(beam_.theta_deg) + ", phi " + general_text(beam_.phi_deg) +
               ", not along z; model the feed looking along +z or -z";
    cuts.looks_along_minus_z = beam_theta >= 135.0;
    const int axis = cuts.looks_along_minus_z ? 1 : 0;
    plane_sums* planes = planes_[axis];

    static const char* const plane_names[2] = {"phi 0 and 180", "phi 90 and 270"};
    for (int plane = 0; plane < 2; ++plane)
        if (planes[plane].angles.size() < 2)
            return std::string("the table has fewer than two angles off the axis at ") + plane_names[plane];

    // The E-plane: the plane of the field on the axis.
    const nearest_sample& nearest = nearest_[axis];
    const bool has_fields = nearest.found && nearest.sample.has_field;
    const double e_theta = has_fields ? nearest.sample.e_theta.magnitude : 0.0;
    const double e_phi = has_fields ? nearest.sample.e_phi.magnitude : 0.0;
    int e_plane = has_fields && e_phi > e_theta ? 1 : 0;
    if (choice.e_plane_phi == 0) e_plane = 0;
    if (choice.e_plane_phi == 90) e_plane = 1;
    cuts.mixed_polarization = false;
    if (has_fields && e_theta > 0.0 && e_phi > 0.0) {
        const double ratio_db = 20.0 * elementary::log10(e_theta / e_phi);
        cuts.mixed_polarization = std::fabs(ratio_db) <= 3.0;
    }

    for (int plane = 0; plane < 2; ++plane) {
        const bool is_e_plane = plane == e_plane;
        pattern_cut& cut = is_e_plane ? cuts.e_plane : cuts.h_plane;
        cut = pattern_cut();
        cut.phi_deg = plane == 0 ? 0 : 90;
        cut.has_phase = !planes[plane].fields_missing;
        cut.whole_degrees_kept = planes[plane].whole_degrees_only;
        // The co-polar field: E(theta) in the E-plane, E(phi) in the
        // H-plane, each with the sign that makes it one field through the
        // axis. On the far side (phi + 180) theta-hat and phi-hat point the
        // other way. In the H-plane the sign makes its field on the axis
        // the E-plane's: phi-hat at phi 90 is -x, theta-hat at phi 0 is +x
        // on the +z axis and -x on the -z axis.
        double near_sign = 1.0;
        if (!is_e_plane) near_sign = (plane == 1 ? -1.0 : 1.0) * (cuts.looks_along_minus_z ? -1.0 : 1.0);
        for (const auto& entry : planes[plane].angles) {
            const angle_sum& sum = entry.second;
            cut_point point;
            point.angle_deg = sum.angle_deg;
            if (sum.power_sum > 0.0) {
                // Mean power of the samples at this angle, then dB below the
                // maximum; relative to the maximum where 10^(G/10) overflows
                // (G above 3000 dBi).
                const double mean = sum.power_sum / static_cast<double>(sum.count);
                const double level =
                    std::isfinite(mean)
                        ? g_max - 10.0 * elementary::log10(mean)
                        : -10.0 * elementary::log10(sum.relative_sum *
                                                    elementary::pow10((sum.reference_db - g_max) / 10.0) /
                                                    static_cast<double>(sum.count));
                point.level_db = std::min(std::max(level, 0.0), choice.floor_db);
            } else {
                point.level_db = choice.floor_db;
            }
            // The phase: of the sum of the two sides' fields, or of the
            // stronger side where they differ by more than 1 dB.
            std::complex<double> side[2];
            for (int s = 0; s < 2; ++s)
                if (sum.side_count[s] > 0)
                    side[s] = (is_e_plane ? sum.theta_sum[s] : sum.phi_sum[s]) *
                              ((s == 0 ? near_sign : -near_sign) / static_cast<double>(sum.side_count[s]));
            std::complex<double> field = side[0] + side[1];
            const double a = std::abs(side[0]), b = std::abs(side[1]);
            if (sum.side_count[0] > 0 && sum.side_count[1] > 0 && (a > 0.0 || b > 0.0)) {
                const bool one_sided = a == 0.0 || b == 0.0 || std::fabs(20.0 * std::log10(a / b)) > 1.0;
                if (one_sided) {
                    field = a >= b ? side[0] : side[1];
                    if (cut.one_sided_phases == 0 || point.angle_deg < cut.one_sided_first)
                        cut.one_sided_first = point.angle_deg;
                    if (cut.one_sided_phases == 0 || point.angle_deg > cut.one_sided_last)
                        cut.one_sided_last = point.angle_deg;
                    ++cut.one_sided_phases;
                }
            }
            // A null has no phase of its own: it takes its neighbour's.
            point.phase_deg = std::abs(field) > 0.0 ? std::arg(field) * (180.0 / pi) : std::nan("");
            cut.points.push_back(point);
        }
        std::sort(cut.points.begin(), cut.points.end(),
                  [](const cut_point& p, const cut_point& q) { return p.angle_deg < q.angle_deg; });
        unwrap_phases(cut.points);
        if (choice.talvorin_limits) {
            const std::string wrong = fit_for_talvorin(cut, choice, is_e_plane ? "the E-plane" : "the H-plane");
            if (!wrong.empty()) return wrong;
        }
    }
    return "";
}
