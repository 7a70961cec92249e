#include <algorithm>
#include <cmath>
#include <limits>

#include "base/constants.h"
#include "convert/far_field.h"
#include "numeric/elementary.h"
#include "text/number_text.h"

namespace {

// A phi within this many degrees of 0, 90, 180 or 270 lies in that plane:
// angles read from single-precision radians come back a few
// hundred-thousandths of a degree off.
constexpr double phi_tolerance = 1e-4;

// Reduces an angle to [0, 360); -0 becomes 0.
double reduce_turn(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    if (r >= 360.0) r -= 360.0;  // a tiny negative remainder plus 360 can round to 360
    return r + 0.0;
}

// Angles read from single-precision radians come back up to a few
// hundred-thousandths of a degree off the thousandth of a degree they were
// meant as; within that they are taken as meant. An angle written with at
// most three decimals is its own.
double snap(double deg) {
    const double meant = std::round(deg * 1000.0) / 1000.0;
    return (std::fabs(deg - meant) < 3e-5 ? meant : deg) + 0.0;
}

// True when text is a whole number of degrees as written: digits only.
bool is_whole_text(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a new angle, written key, is kept among the angles of sums (a
// plane's or the rings'): past kept different angles only the whole
// degrees are, at most 181 of them, and the first angle past them drops
// the others, after let_go() has forgotten every pointer to them.
template <typename Sums, typename LetGo>
bool keeps_new_angle(Sums& sums, const std::string& key, std::size_t kept, LetGo let_go) {
    if (sums.whole_degrees_only && !is_whole_text(key)) return false;
    if (sums.angles.size() >= kept) {
        sums.whole_degrees_only = true;
        let_go();
        for (auto it = sums.angles.begin(); it != sums.angles.end();)
            it = is_whole_text(it->first) ? std::next(it) : sums.angles.erase(it);
        if (!is_whole_text(key)) return false;
    }
    return true;
}

// Unwraps the phases along the cut: each within 180 degrees of the one
// before (a step of exactly 180 goes up), so that there is no jump of 360.
// A point without a phase (NaN, a null) takes the phase of the point
// before it, or of the first point with one.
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
// Returns a problem of fault none, or what is wrong.
cut_problem fit_for_talvorin(pattern_cut& cut, const cut_choice& choice, bool is_e_plane) {
    cut_problem problem;
    problem.e_plane = is_e_plane;
    std::vector<cut_point>& points = cut.points;
    const double last = points.back().angle_deg;
    const double step = last - points[points.size() - 2].angle_deg;
    // The angle as written is what talvorin reads: 179.9999999 is 180.
    const std::string end_text = "180";
    if (last < 180.0 && general_text(last) != end_text) {
        if (!choice.over_ground) {
            problem.fault = cut_fault::ends_short;
            problem.angle_deg = last;
            problem.step_deg = step;
            return problem;
        }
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
        // The whole degrees keep the phases unwrapped along the whole cut.
        std::vector<cut_point> whole;
        for (const cut_point& point : points)
            if (is_whole_text(general_text(point.angle_deg))) whole.push_back(point);
        if (whole.size() > max_cut_angles || whole.size() < 2 || whole.front().angle_deg != 0.0 ||
            whole.back().angle_deg != 180.0) {
            problem.fault = cut_fault::too_many_angles;
            return problem;
        }
        points.swap(whole);
        cut.whole_degrees_kept = true;
    }
    if (cut.floor_added)
        for (const cut_point& point : points)
            if (point.angle_deg > last) {
                cut.floor_from = point.angle_deg;
                break;
            }
    return problem;
}

// The last steps of every cut: its points in ascending angles, the phases
// unwrapped along it, and the cut made one that TALVORIN reads whole.
cut_problem finish_cut(pattern_cut& cut, const cut_choice& choice, bool is_e_plane) {
    std::sort(cut.points.begin(), cut.points.end(),
              [](const cut_point& p, const cut_point& q) { return p.angle_deg < q.angle_deg; });
    unwrap_phases(cut.points);
    return fit_for_talvorin(cut, choice, is_e_plane);
}

}  // namespace

field_component field_component::polar(double magnitude, double phase_deg) {
    const double radians = phase_deg * (pi / 180.0);
    return {{magnitude * std::cos(radians), magnitude * std::sin(radians)}, magnitude};
}

int plane_of_phi(double phi_deg, int& side) {
    static const double planes[5] = {0.0, 90.0, 180.0, 270.0, 360.0};
    side = 0;
    for (int i = 0; i < 5; ++i)
        if (std::fabs(phi_deg - planes[i]) <= phi_tolerance) {
            side = (i % 4) / 2;
            return i % 2;
        }
    return -1;
}

bool cut_builder::in_a_plane(double theta_deg, double phi_deg) {
    double theta = 0.0, phi = 0.0;
    bool flipped = false;
    reduce_direction(theta_deg, phi_deg, theta, phi, flipped);
    int side = 0;
    return plane_of_phi(phi, side) >= 0;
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

void cut_builder::add(const far_field_sample& sample) {
    // The power in dB: the file's own gain, where it gives one (NEC-2's mark
    // for no power is -999.99), else that of the fields.
    bool powered = false;
    double power_db = -std::numeric_limits<double>::infinity();
    if (sample.has_gain) {
        power_db = sample.gain_db;
        powered = power_db > -999.0;
    } else {
        const double power = std::norm(sample.e_theta.value) + std::norm(sample.e_phi.value);
        powered = power > 0.0;
        if (powered) power_db = 10.0 * elementary::log10(power);
    }
    // The beam: the first sample of the largest power.
    if (!has_beam_ || power_db > beam_db_) {
        has_beam_ = true;
        beam_powered_ = powered;
        beam_db_ = power_db;
        beam_theta_ = sample.theta_deg;
        beam_phi_ = sample.phi_deg;
    }
    double theta = 0.0, phi = 0.0;
    bool flipped = false;
    reduce_direction(sample.theta_deg, sample.phi_deg, theta, phi, flipped);
    int side = 0;
    const int plane = plane_of_phi(phi, side);
    theta = snap(theta);
    if (every_direction_) add_to_rings(theta, phi, flipped, sample);
    if (plane < 0) return;
    for (int axis = 0; axis < 2; ++axis) {
        const double angle = axis == 1 ? snap(180.0 - theta) : theta;
        if (plane == 0 && (!nearest_[axis].found || angle < nearest_[axis].angle_deg)) {
            nearest_[axis].found = true;
            nearest_[axis].angle_deg = angle;
            nearest_[axis].sample = sample;
        }
        add_to_plane(planes_[axis][plane], angle, side, flipped, powered, power_db, sample);
    }
}

void cut_builder::add_to_plane(plane_sums& plane, double angle, int side, bool flipped, bool powered, double power_db,
                               const far_field_sample& sample) {
    const std::string key = general_text(angle);
    auto found = plane.angles.find(key);
    if (found == plane.angles.end()) {
        if (!keeps_new_angle(plane, key, kept_angles_, [] {})) return;
        found = plane.angles.emplace(key, angle_sum()).first;
        found->second.angle_deg = angle;
    }
    angle_sum& sum = found->second;
    if (powered) {
        sum.power_sum += elementary::pow10(power_db / 10.0);
        if (power_db > sum.reference_db) {
            if (sum.relative_sum > 0.0) sum.relative_sum *= elementary::pow10((sum.reference_db - power_db) / 10.0);
            sum.reference_db = power_db;
        }
        sum.relative_sum += elementary::pow10((power_db - sum.reference_db) / 10.0);
    }
    ++sum.count;
    if (!sample.has_field) {
        plane.fields_missing = true;
        return;
    }
    const double sign = flipped ? -1.0 : 1.0;
    sum.theta_sum[side] += sign * sample.e_theta.value;
    sum.phi_sum[side] += sign * sample.e_phi.value;
    ++sum.side_count[side];
    sum.field_power += std::norm(sample.e_theta.value) + std::norm(sample.e_phi.value);
    sum.circular += 2.0 * (sample.e_theta.value * std::conj(sample.e_phi.value)).imag();
    ++sum.field_count;
}

void cut_builder::add_to_rings(double theta, double phi, bool flipped, const far_field_sample& sample) {
    if (!sample.has_field) {
        rings_.fields_missing = true;
        return;
    }
    constexpr std::size_t remembered = 4096;
    ring_sum* ring_found = nullptr;
    const auto known = ring_of_theta_.find(theta);
    if (known != ring_of_theta_.end()) {
        ring_found = known->second;
    } else {
        const std::string key = general_text(theta);
        auto found = rings_.angles.find(key);
        if (found == rings_.angles.end()) {
            if (!keeps_new_angle(rings_, key, kept_angles_, [this] { ring_of_theta_.clear(); })) return;
            found = rings_.angles.emplace(key, ring_sum()).first;
            found->second.theta_deg = theta;
        }
        ring_found = &found->second;
        if (ring_of_theta_.size() >= remembered) ring_of_theta_.clear();
        ring_of_theta_.emplace(theta, ring_found);
    }
    ring_sum& ring = *ring_found;
    if (ring.count > 0 && (phi == ring.first_phi || phi == ring.last_phi)) return;
    if (ring.count == 0) ring.first_phi = phi;
    ring.last_phi = phi;
    field_value turn;
    const auto turned = turn_of_phi_.find(phi);
    if (turned != turn_of_phi_.end()) {
        turn = turned->second;
    } else {
        const double radians = phi * (pi / 180.0);
        turn = field_value(elementary::cos(radians), elementary::sin(radians));
        if (turn_of_phi_.size() >= remembered) turn_of_phi_.clear();
        turn_of_phi_.emplace(phi, turn);
    }
    const double sign = flipped ? -1.0 : 1.0;
    const field_value e_theta = sign * sample.e_theta.value, e_phi = sign * sample.e_phi.value;
    ring.theta_turn[0] += e_theta * turn;
    ring.theta_turn[1] += e_theta * std::conj(turn);
    ring.phi_turn[0] += e_phi * turn;
    ring.phi_turn[1] += e_phi * std::conj(turn);
    const double power = std::norm(e_theta) + std::norm(e_phi);
    ring.power_sum += power;
    rings_.largest = std::max(rings_.largest, power);
    ring.circular_sum += 2.0 * (e_theta * std::conj(e_phi)).imag();
    ++ring.count;
}

namespace {

// The axial ratio in dB of a field whose circular part of the power is
// circular of the whole power: 0 for circular, infinite for linear.
double axial_ratio_db(double circular, double power) {
    if (!(power > 0.0)) return std::numeric_limits<double>::infinity();
    const double s = std::min(1.0, std::fabs(circular) / power);
    const double t = std::tan(0.5 * std::asin(s));  // minor over major axis
    return t > 0.0 ? -20.0 * elementary::log10(t) : std::numeric_limits<double>::infinity();
}

}  // namespace

void cut_builder::measure_polarization(int axis, principal_cuts& cuts) const {
    // The angles of both planes off the axis of the cuts: the nearest, and
    // the strongest mean power of the fields.
    const angle_sum* nearest[2] = {nullptr, nullptr};
    double strongest = 0.0;
    for (int plane = 0; plane < 2; ++plane)
        for (const auto& entry : planes_[axis][plane].angles) {
            const angle_sum& sum = entry.second;
            if (sum.field_count == 0) continue;
            if (nearest[plane] == nullptr || sum.angle_deg < nearest[plane]->angle_deg) nearest[plane] = &sum;
            strongest = std::max(strongest, sum.field_power / static_cast<double>(sum.field_count));
        }
    cuts.hand = 0;
    cuts.axial_ratio_db = std::numeric_limits<double>::infinity();
    if (!(strongest > 0.0)) return;
    // The axis: the samples of the two planes at the angle nearest it.
    double circular = 0.0, power = 0.0;
    long count = 0;
    double nearest_angle = std::numeric_limits<double>::infinity();
    for (const angle_sum* sum : nearest)
        if (sum != nullptr) nearest_angle = std::min(nearest_angle, sum->angle_deg);
    for (const angle_sum* sum : nearest)
        if (sum != nullptr && sum->angle_deg == nearest_angle) {
            circular += sum->circular;
            power += sum->field_power;
            count += sum->field_count;
        }
    if (!(count > 0 && power / static_cast<double>(count) >= strongest / 10.0)) {
        // No power to speak of on the axis: the main beam's, every angle
        // within 10 dB of the strongest, by its power.
        circular = 0.0;
        power = 0.0;
        for (int plane = 0; plane < 2; ++plane)
            for (const auto& entry : planes_[axis][plane].angles) {
                const angle_sum& sum = entry.second;
                if (sum.field_count == 0) continue;
                const double n = static_cast<double>(sum.field_count);
                if (sum.field_power / n < strongest / 10.0) continue;
                circular += sum.circular / n;
                power += sum.field_power / n;
            }
    }
    cuts.axial_ratio_db = axial_ratio_db(circular, power);
    cuts.hand = circular < 0.0 ? -1 : 1;
}

cut_problem cut_builder::finish_circular(const cut_choice& choice, int axis, principal_cuts& cuts) const {
    cut_problem problem;
    // Without the fields, or with no field anywhere to tell the hand by,
    // there are no A and C to write.
    if (rings_.fields_missing || cuts.hand == 0) {
        problem.fault = cut_fault::circular_without_fields;
        return problem;
    }
    cuts.circular = true;
    const int s = cuts.hand;
    // In the feed's own frame (for -z, turned half a turn about x): phi
    // becomes -phi and both unit vectors turn around, which is one sign for
    // both fields, a constant phase left out. A(theta) is the mean of
    // E(theta) e^(j s phi) and C(theta) of j s E(phi) e^(j s phi).
    const int turn = (axis == 1 ? -s : s) > 0 ? 0 : 1;
    struct ring_fields {
        double angle = 0.0;
        field_value a, c;
        double rest = 0.0;
    };
    // The rings by the angle off the axis as it is written: two that print
    // alike (theta 1e-7 and 0 seen from -z) are one angle.
    std::map<std::string, ring_sum> by_angle;
    for (const auto& entry : rings_.angles) {
        const ring_sum& ring = entry.second;
        if (ring.count == 0) continue;
        const double angle = axis == 1 ? snap(180.0 - ring.theta_deg) : ring.theta_deg;
        ring_sum& sum = by_angle[general_text(angle)];
        if (sum.count == 0) sum.theta_deg = angle;
        sum.count += ring.count;
        sum.power_sum += ring.power_sum;
        for (int k = 0; k < 2; ++k) {
            sum.theta_turn[k] += ring.theta_turn[k];
            sum.phi_turn[k] += ring.phi_turn[k];
        }
    }
    std::vector<ring_fields> fields;
    double largest = 0.0, largest_rest = 0.0, rest_at = 0.0;
    for (const auto& entry : by_angle) {
        const ring_sum& ring = entry.second;
        const double n = static_cast<double>(ring.count);
        ring_fields f;
        f.angle = ring.theta_deg;
        f.a = ring.theta_turn[turn] / n;
        f.c = field_value(0.0, static_cast<double>(s)) * ring.phi_turn[turn] / n;
        f.rest = std::max(0.0, ring.power_sum / n - std::norm(f.a) - std::norm(f.c));
        largest = std::max({largest, std::norm(f.a), std::norm(f.c)});
        fields.push_back(f);
    }
    // Small rests are the rounding of the file's numbers.
    for (const ring_fields& f : fields)
        if (f.rest > largest_rest) {
            largest_rest = f.rest;
            rest_at = f.angle;
        }
    cuts.departure_db = largest > 0.0 && largest_rest > 0.0 ? 10.0 * elementary::log10(largest_rest / largest)
                                                            : -std::numeric_limits<double>::infinity();
    cuts.departure_at_deg = rest_at;
    if (!(largest > 0.0)) {
        problem.fault = cut_fault::no_power;
        return problem;
    }
    for (int k = 0; k < 2; ++k) {
        pattern_cut& cut = k == 0 ? cuts.e_plane : cuts.h_plane;
        cut = pattern_cut();
        cut.phi_deg = 0;
        cut.has_phase = true;
        cut.whole_degrees_kept = rings_.whole_degrees_only;
        for (const ring_fields& f : fields) {
            const field_value value = k == 0 ? f.a : f.c;
            cut_point point;
            point.angle_deg = f.angle;
            const double power = std::norm(value);
            point.level_db = power > 0.0
                                 ? std::min(std::max(-10.0 * elementary::log10(power / largest), 0.0), choice.floor_db)
                                 : choice.floor_db;
            point.level_db += 0.0;
            point.phase_deg = power > 0.0 ? std::arg(value) * (180.0 / pi) : std::nan("");
            cut.points.push_back(point);
        }
        if (cut.points.size() < 2) {
            problem.fault = cut_fault::too_few_angles;
            problem.plane = 0;
            return problem;
        }
        problem = finish_cut(cut, choice, k == 0);
        if (problem.fault != cut_fault::none) return problem;
    }
    return problem;
}

cut_problem cut_builder::finish(const cut_choice& choice, principal_cuts& cuts) const {
    cut_problem problem;
    if (!has_beam_ || !beam_powered_) {
        problem.fault = cut_fault::no_power;
        return problem;
    }
    const double g_max = beam_db_;
    double beam_theta = 0.0, beam_phi = 0.0;
    bool flipped = false;
    reduce_direction(beam_theta_, beam_phi_, beam_theta, beam_phi, flipped);
    if (beam_theta > 45.0 && beam_theta < 135.0) {
        problem.fault = cut_fault::beam_off_axis;
        problem.angle_deg = beam_theta_;
        problem.phi_deg = beam_phi_;
        return problem;
    }
    cuts.looks_along_minus_z = beam_theta >= 135.0;
    const int axis = cuts.looks_along_minus_z ? 1 : 0;
    const plane_sums* planes = planes_[axis];

    for (int plane = 0; plane < 2; ++plane)
        if (planes[plane].angles.size() < 2) {
            problem.fault = cut_fault::too_few_angles;
            problem.plane = plane;
            return problem;
        }

    measure_polarization(axis, cuts);
    cuts.circular = false;
    // Without the fields of every sample there are no A and C: such a
    // table is made linear unless circular is asked for.
    const bool circular =
        choice.wanted == polarization::circular ||
        (choice.wanted == polarization::from_fields && cuts.axial_ratio_db < 6.0 && !rings_.fields_missing);
    if (circular && !every_direction_) {
        problem.fault = cut_fault::read_every_direction;
        return problem;
    }
    if (circular) return finish_circular(choice, axis, cuts);

    // The E-plane: the plane of the field on the axis.
    const nearest_sample& nearest = nearest_[axis];
    const bool has_fields = nearest.found && nearest.sample.has_field;
    const double e_theta = has_fields ? nearest.sample.e_theta.magnitude : 0.0;
    const double e_phi = has_fields ? nearest.sample.e_phi.magnitude : 0.0;
    int e_plane = has_fields && e_phi > e_theta ? 1 : 0;
    if (choice.e_plane_phi == 0) e_plane = 0;
    if (choice.e_plane_phi == 90) e_plane = 1;
    cuts.mixed_polarization = false;
    cuts.slant = false;
    if (has_fields && e_theta > 0.0 && e_phi > 0.0) {
        if (cuts.axial_ratio_db < 6.0) {
            // A circular feed written as linear.
            const double ratio_db = 20.0 * elementary::log10(e_theta / e_phi);
            cuts.mixed_polarization = std::fabs(ratio_db) <= 3.0;
        } else {
            // The E-plane's angle: the major axis of the field's ellipse,
            // from theta-hat towards phi-hat, which at phi 0 or 180 on the
            // axis is from phi 0 towards phi 90 (the other way round on the
            // -z axis).
            const field_value t = nearest.sample.e_theta.value, p = nearest.sample.e_phi.value;
            double angle =
                0.5 * std::atan2(2.0 * (t * std::conj(p)).real(), std::norm(t) - std::norm(p)) * (180.0 / pi);
            if (cuts.looks_along_minus_z) angle = -angle;
            if (angle < 0.0) angle += 180.0;
            angle = std::round(angle * 10.0) / 10.0 + 0.0;
            if (angle >= 180.0) angle = 0.0;
            cuts.e_plane_angle_deg = angle;
            cuts.slant = std::fabs(angle - 90.0) > 1.0 && angle > 1.0 && angle < 179.0;
        }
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
                // Mean power of the samples at this angle, both sides, then
                // dB below the maximum; relative to the maximum where
                // 10^(G/10) overflows (G above 3000 dB).
                const double mean = sum.power_sum / static_cast<double>(sum.count);
                const double level =
                    std::isfinite(mean)
                        ? g_max - 10.0 * elementary::log10(mean)
                        : -10.0 * elementary::log10(sum.relative_sum *
                                                    elementary::pow10((sum.reference_db - g_max) / 10.0) /
                                                    static_cast<double>(sum.count));
                point.level_db = std::min(std::max(level, 0.0), choice.floor_db) + 0.0;
            } else {
                point.level_db = choice.floor_db;
            }
            // The phase: of the sum of the two sides' fields, or of the
            // stronger side where they differ by more than 1 dB.
            field_value side[2];
            for (int s = 0; s < 2; ++s)
                if (sum.side_count[s] > 0)
                    side[s] = (is_e_plane ? sum.theta_sum[s] : sum.phi_sum[s]) *
                              ((s == 0 ? near_sign : -near_sign) / static_cast<double>(sum.side_count[s]));
            field_value field = side[0] + side[1];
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
        problem = finish_cut(cut, choice, is_e_plane);
        if (problem.fault != cut_fault::none) return problem;
    }
    return problem;
}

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
    far_field_sample sample;
    sample.theta_deg = theta_deg;
    sample.phi_deg = phi_deg;
    sample.has_field = true;
    sample.e_theta = field_component::of(e_theta);
    sample.e_phi = field_component::of(e_phi);
    block.builder.add(sample);
}

std::vector<far_field_block*> far_field_collector::blocks() {
    std::vector<far_field_block*> list;
    for (auto& entry : blocks_) list.push_back(&entry.second);
    return list;
}
