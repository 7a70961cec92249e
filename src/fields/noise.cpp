#include "fields/noise.h"

#include <algorithm>
#include <cmath>

#include "base/constants.h"
#include "fields/quadrature.h"
#include "numeric/elementary.h"

ground_pickup::ground_pickup(const feed_model& model, double elevation_deg) : model_(&model) {
    const double el_deg = std::min(std::max(elevation_deg, 0.0), 90.0);
    el_deg_ = el_deg;
    el_ = el_deg * radian_per_degree;
    sin_el_ = el_deg == 90.0 ? 1.0 : elementary::sin(el_);
    cos_el_ = el_deg == 90.0 ? 0.0 : elementary::cos(el_);

    // Piece ends: every whole degree, every angle of the files, and the
    // elevation and its supplement, where the ground's share changes form.
    std::vector<double> knots = model.knots_deg();
    knots.push_back(el_deg);
    knots.push_back(180.0 - el_deg);
    bounds_ = piece_ends(knots, 0.0, 180.0);

    from_here_.assign(bounds_.size(), 0.0);
    for (std::size_t p = bounds_.size() - 1; p-- > 0;) {
        double whole = 0.0;
        from_here_[p] = from_here_[p + 1] + integrals(bounds_[p], bounds_[p + 1], whole);
        total_ += whole;
    }
}

double ground_pickup::integrals(double from_deg, double to_deg, double& whole) const {
    whole = 0.0;
    if (!(to_deg > from_deg)) return 0.0;
    const double el_deg = el_deg_;
    const double mid_deg = 0.5 * (from_deg + to_deg);
    if (mid_deg <= el_deg || mid_deg >= 180.0 - el_deg) {
        // Every azimuth sees the ground (up to el) or the sky (from 180 - el).
        const double half = 0.5 * (to_deg - from_deg);
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double theta_deg = mid_deg + half * gauss4::node[k];
            double a2, c2;
            model_->powers_at(theta_deg, a2, c2);
            sum += gauss4::weight[k] * pi * (a2 + c2) * elementary::sin(theta_deg * radian_per_degree);
        }
        whole = sum * half * radian_per_degree;
        return mid_deg <= el_deg ? whole : 0.0;
    }
    // Between el and 180 - el: theta = el + width (1 - cos(pi v)) / 2.
    const double width = pi - 2.0 * el_;
    const auto v_of = [&](double theta_deg) {
        const double x = 1.0 - 2.0 * (theta_deg * radian_per_degree - el_) / width;
        const double clamped = std::min(std::max(x, -1.0), 1.0);
        return elementary::atan2(std::sqrt((1.0 - clamped) * (1.0 + clamped)), clamped) / pi;
    };
    const double v_from = v_of(from_deg);
    const double v_to = v_of(to_deg);
    const double mid = 0.5 * (v_from + v_to);
    const double half = 0.5 * (v_to - v_from);
    double ground = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double v = mid + half * gauss4::node[k];
        const double theta = el_ + 0.5 * width * (1.0 - elementary::cos(pi * v));
        const double dtheta_dv = 0.5 * width * pi * elementary::sin(pi * v);
        double a2, c2;
        model_->powers_at(theta / radian_per_degree, a2, c2);
        // sin a = q / s and cos a = r / s, with s = sin(theta) cos(el),
        // q = cos(theta) sin(el) and r^2 = s^2 - q^2 = sin(theta - el) sin(theta + el).
        const double sin_theta = elementary::sin(theta);
        const double q = elementary::cos(theta) * sin_el_;
        const double s = sin_theta * cos_el_;
        const double r = std::sqrt(std::max(0.0, elementary::sin(theta - el_) * elementary::sin(theta + el_)));
        const double a = elementary::atan2(q, r);
        const double sin_2a = s > 0.0 ? 2.0 * q * r / (s * s) : 0.0;
        const double arc = (a2 + c2) * (0.5 * pi + a) + (c2 - a2) * 0.5 * sin_2a;
        ground += gauss4::weight[k] * arc * sin_theta * dtheta_dv;
        whole += gauss4::weight[k] * pi * (a2 + c2) * sin_theta * dtheta_dv;
    }
    whole *= half;
    return ground * half;
}

double ground_pickup::ground_share(double half_angle_deg) const {
    const double theta0 = std::min(std::max(half_angle_deg, 0.0), 180.0);
    const auto it = std::upper_bound(bounds_.begin(), bounds_.end(), theta0);
    const std::size_t p = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - bounds_.begin(), 1) - 1);
    double ground = from_here_[p];
    double whole = 0.0;
    if (theta0 > bounds_[p]) ground -= integrals(bounds_[p], theta0, whole);
    if (!(total_ > 0.0)) return 0.0;
    return std::min(std::max(ground / total_, 0.0), 1.0);
}

double antenna_temperature(const ground_pickup& pickup, const noise_scene& scene, double half_angle_deg) {
    const double share = pickup.ground_share(half_angle_deg);
    return scene.sky_k * (1.0 - share) + scene.ground_k * share;
}

bool g_over_t_db(double e_ap, double dish_wl, double system_k, double& value) {
    if (!(system_k > 0.0) || !(e_ap > 0.0) || !(dish_wl > 0.0)) return false;
    const double gain = e_ap * (pi * dish_wl) * (pi * dish_wl);
    value = 10.0 * elementary::log10(gain) - 10.0 * elementary::log10(system_k);
    return std::isfinite(value);
}
