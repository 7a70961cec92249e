// The field analysis (efficiency factors, phase centre) and the noise model
// against closed forms and against an independent, much finer integration
// of the same closed-form fields. The pattern cuts are sampled from the
// closed forms here, as a pattern file would give them.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fields/aperture.h"
#include "fields/feed_model.h"
#include "fields/field_report.h"
#include "fields/noise.h"
#include "input/phase_column.h"
#include "support/analytic_feeds.h"
#include "support/names.h"
#include "writers/console_tables.h"
#include "writers/results_csv.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double rad = pi / 180.0;

// Tolerances: a printed efficiency (2 decimals of a percent) and the phase
// centre, the antenna temperature and G/T.
constexpr double efficiency_tolerance = 0.0002;
constexpr double phase_centre_tolerance_wl = 0.002;
constexpr double temperature_tolerance_k = 0.05;
constexpr double g_over_t_tolerance_db = 0.01;

// Angles that follow a field vanishing at 90 (front) or at 180 degrees
// (whole sphere): every degree, then ever closer to the zero, halving the
// distance each time, so that the spline of the levels in dB follows their
// logarithmic growth without ringing. Past the last angle the model holds
// the last level, some 130 dB or more below the maximum.
std::vector<double> angles_to(double end_deg) {
    std::vector<double> angles;
    for (int deg = 0; deg < end_deg; ++deg) angles.push_back(deg);
    for (double gap = 0.5; gap > 1e-6; gap /= 2) angles.push_back(end_deg - gap);
    return angles;
}

std::vector<double> every_degree() {
    std::vector<double> angles;
    for (int deg = 0; deg <= 180; ++deg) angles.push_back(deg);
    return angles;
}

// The feeds of the tests: E-plane and H-plane fields, the angles they are
// sampled at, and whether the files carry the phase.
struct feed {
    field_function a;
    field_function c;
    double end_deg;  // the field vanishes from here on
    bool with_phase;
    double phase_centre_wl;  // where the phase is flat
};

field_function cos_field(double m) {
    return [m](double theta) { return std::complex<double>(cos_power(theta, m)); };
}

feed cos_feed() { return {cos_field(1), cos_field(1), 90, false, 0.0}; }
feed asymmetric_feed() { return {cos_field(1), cos_field(3), 90, false, 0.0}; }
feed huygens_feed() { return {huygens, huygens, 180, false, 0.0}; }
feed displaced_huygens(double delta) {
    return {displaced(huygens, delta), displaced(huygens, delta), 180, true, delta};
}
feed displaced_asymmetric(double delta) {
    return {displaced(cos_field(1), delta), displaced(cos_field(3), delta), 90, true, delta};
}

aperture_analysis analysis_of(const feed& f) {
    const std::vector<double> angles = angles_to(f.end_deg);
    return aperture_analysis(feed_model(sample(f.a, angles, f.with_phase), sample(f.c, angles, f.with_phase)));
}

// The efficiency factors of fields a and c by the composite Simpson rule on
// 20000 intervals of the closed forms, with the phase centre at z.
struct reference_figures {
    double spillover, polarisation, taper, phase, blockage, aperture;
};

reference_figures reference(const feed& f, double theta0_deg, double blocked_deg, double z) {
    constexpr int n = 20000;
    const auto simpson = [](double a, double b, const std::function<std::complex<double>(double)>& g) {
        const double h = (b - a) / n;
        std::complex<double> sum = g(a) + g(b);
        for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * g(a + i * h);
        return sum * (h / 3.0);
    };
    const auto co = [&](double t) { return 0.5 * (f.a(t) + f.c(t)); };
    const auto xp = [&](double t) { return 0.5 * (f.a(t) - f.c(t)); };
    const auto both = [&](double t) {
        return std::complex<double>((std::norm(f.a(t)) + std::norm(f.c(t))) * std::sin(t));
    };
    const double theta0 = theta0_deg * rad;
    const double all = simpson(0, f.end_deg * rad, both).real();
    const double inside = simpson(0, theta0, both).real();
    const double co_power = simpson(0, theta0, [&](double t) { return std::norm(co(t)) * std::sin(t); }).real();
    const double xp_power = simpson(0, theta0, [&](double t) { return std::norm(xp(t)) * std::sin(t); }).real();
    const double amplitude = simpson(0, theta0, [&](double t) { return std::abs(co(t)) * std::tan(t / 2); }).real();
    const auto focused = [&](double t) { return co(t) * std::polar(1.0, -2 * pi * z * std::cos(t)) * std::tan(t / 2); };
    const std::complex<double> whole = simpson(0, theta0, focused);
    const std::complex<double> blocked = blocked_deg > 0 ? simpson(0, blocked_deg * rad, focused) : 0.0;
    reference_figures r;
    r.spillover = inside / all;
    r.polarisation = co_power / (co_power + xp_power);
    r.taper = 2.0 / std::pow(std::tan(theta0 / 2), 2) * amplitude * amplitude / co_power;
    r.phase = std::norm(whole) / (amplitude * amplitude);
    r.blockage = std::norm(1.0 - blocked / whole);
    r.aperture = r.spillover * r.polarisation * r.taper * r.phase * r.blockage;
    return r;
}

double blocked_angle_deg(double theta0_deg, double d_over_dish) {
    return 2.0 * std::atan(d_over_dish * std::tan(theta0_deg * rad / 2)) / rad;
}

struct efficiency_case {
    const char* name;
    feed (*make)();
    double half_angle_deg;
    double d_over_dish;
};

class efficiency_factors : public testing::TestWithParam<efficiency_case> {};

// Every factor and the phase centre against the fine integration of the
// closed-form fields, with the feed at the place where its phase is flat.
TEST_P(efficiency_factors, match_the_fine_integration_of_the_closed_form) {
    const efficiency_case& c = GetParam();
    const feed f = c.make();
    const double dish = 40.0;
    const field_efficiencies got = analysis_of(f).at(c.half_angle_deg, dish, c.d_over_dish * dish);
    const reference_figures want =
        reference(f, c.half_angle_deg, blocked_angle_deg(c.half_angle_deg, c.d_over_dish), f.phase_centre_wl);
    EXPECT_NEAR(got.spillover, want.spillover, efficiency_tolerance);
    EXPECT_NEAR(got.polarisation, want.polarisation, efficiency_tolerance);
    EXPECT_NEAR(got.taper, want.taper, efficiency_tolerance);
    EXPECT_NEAR(got.phase, want.phase, efficiency_tolerance);
    EXPECT_NEAR(got.blockage, want.blockage, efficiency_tolerance);
    EXPECT_NEAR(got.aperture, want.aperture, efficiency_tolerance);
    EXPECT_NEAR(got.aperture, got.spillover * got.polarisation * got.taper * got.phase * got.blockage, 1e-15);
    EXPECT_EQ(got.has_phase_centre, f.with_phase);
    if (f.with_phase) {
        EXPECT_NEAR(got.phase_centre_wl, f.phase_centre_wl, phase_centre_tolerance_wl);
        EXPECT_NEAR(got.phase, 1.0, efficiency_tolerance);
    } else {
        EXPECT_EQ(got.phase_centre_wl, 0.0);
        EXPECT_EQ(got.phase, 1.0);
        EXPECT_EQ(got.phase_at_reference, 1.0);
    }
}

feed displaced_huygens_forward() { return displaced_huygens(0.1); }
feed displaced_huygens_back() { return displaced_huygens(-0.25); }
feed displaced_huygens_far() { return displaced_huygens(3.7); }
feed displaced_asymmetric_forward() { return displaced_asymmetric(0.1); }
feed displaced_asymmetric_back() { return displaced_asymmetric(-0.25); }

INSTANTIATE_TEST_SUITE_P(
    feeds, efficiency_factors,
    testing::Values(efficiency_case{"cos_20", cos_feed, 20, 0}, efficiency_case{"cos_66", cos_feed, 66, 0},
                    efficiency_case{"cos_90", cos_feed, 90, 0}, efficiency_case{"cos_66_blocked", cos_feed, 66, 0.1},
                    efficiency_case{"asymmetric_60", asymmetric_feed, 60, 0},
                    efficiency_case{"asymmetric_37_3_blocked", asymmetric_feed, 37.3, 0.25},
                    efficiency_case{"huygens_45", huygens_feed, 45, 0},
                    efficiency_case{"huygens_120_blocked", huygens_feed, 120, 0.15},
                    efficiency_case{"huygens_forward_30", displaced_huygens_forward, 30, 0},
                    efficiency_case{"huygens_forward_80_blocked", displaced_huygens_forward, 80, 0.2},
                    efficiency_case{"huygens_back_55", displaced_huygens_back, 55, 0},
                    efficiency_case{"huygens_back_90_blocked", displaced_huygens_back, 90, 0.1},
                    efficiency_case{"huygens_far_70", displaced_huygens_far, 70, 0},
                    efficiency_case{"asymmetric_forward_60", displaced_asymmetric_forward, 60, 0},
                    efficiency_case{"asymmetric_back_75_blocked", displaced_asymmetric_back, 75, 0.12}),
    case_name<efficiency_case>);

// cos(theta) field in both planes, nothing behind: e_pol is 1, and with
// int_0^t cos(theta) tan(theta/2) = 1 - cos t + 2 ln cos(t/2) and
// int_0^90 cos^2 sin = 1/3, the aperture efficiency is
// 6 cot^2(t/2) (1 - cos t + 2 ln cos(t/2))^2, largest (82.90 %) near 66 degrees.
TEST(cos_feed, follows_the_closed_form_and_peaks_near_66_degrees) {
    const aperture_analysis analysis = analysis_of(cos_feed());
    int best_deg = 0;
    double best = 0.0;
    for (int deg = 20; deg <= 90; ++deg) {
        const field_efficiencies got = analysis.at(deg, 30.0, 0.0);
        const double t = deg * rad;
        const double amplitude = 1.0 - std::cos(t) + 2.0 * std::log(std::cos(t / 2));
        EXPECT_NEAR(got.aperture, 6.0 * amplitude * amplitude / std::pow(std::tan(t / 2), 2), efficiency_tolerance)
            << deg << " degrees";
        EXPECT_EQ(got.polarisation, 1.0) << deg << " degrees";
        if (got.aperture > best) {
            best = got.aperture;
            best_deg = deg;
        }
    }
    EXPECT_NEAR(best, 0.8290, efficiency_tolerance);
    EXPECT_NEAR(best_deg, 66, 1);
}

TEST(asymmetric_feed, e_plane_cos2_h_plane_cos6_gives_73_39_percent_at_60_degrees) {
    EXPECT_NEAR(analysis_of(asymmetric_feed()).at(60, 30.0, 0.0).aperture, 0.7339, efficiency_tolerance);
}

// Huygens feed (1 + cos theta)/2 in both planes: the aperture efficiency is
// 0.75 sin^2(theta0) and the spillover 1 - cos^6(theta0/2), at any
// half-angle, and the same with the phase of a displaced feed once the
// focus is at its phase centre.
TEST(huygens_feed, aperture_and_spillover_follow_their_closed_forms) {
    for (const feed& f : {huygens_feed(), displaced_huygens(0.1), displaced_huygens(-0.25)}) {
        const aperture_analysis analysis = analysis_of(f);
        for (double deg : {20.0, 33.3, 50.0, 66.0, 90.0, 121.0, 160.0}) {
            const field_efficiencies got = analysis.at(deg, 25.0, 0.0);
            EXPECT_NEAR(got.aperture, 0.75 * std::pow(std::sin(deg * rad), 2), efficiency_tolerance) << deg;
            EXPECT_NEAR(got.spillover, 1.0 - std::pow(std::cos(deg * rad / 2), 6), efficiency_tolerance) << deg;
            EXPECT_NEAR(got.phase_centre_wl, f.phase_centre_wl, phase_centre_tolerance_wl) << deg;
        }
    }
}

// With the phase reference at the focus, a Huygens feed displaced by delta
// has the phase efficiency [sin X / X]^2, X = pi delta (1 - cos theta0): its
// aperture field is uniform in cos(theta).
TEST(huygens_feed, phase_at_reference_is_a_sinc_squared) {
    for (double delta : {0.1, -0.25}) {
        const aperture_analysis analysis = analysis_of(displaced_huygens(delta));
        for (double deg : {20.0, 45.0, 70.0, 90.0, 110.0}) {
            const double x = pi * delta * (1.0 - std::cos(deg * rad));
            const double want = std::pow(std::sin(x) / x, 2);
            EXPECT_NEAR(analysis.at(deg, 25.0, 0.0).phase_at_reference, want, efficiency_tolerance)
                << "delta " << delta << ", " << deg << " degrees";
        }
    }
}

// |CO| = sec^2(theta/2) lights the aperture uniformly: a central disc of
// diameter d takes the share (d/D)^2 of its field, so e_b = (1 - (d/D)^2)^2,
// at any half-angle, with or without the phase of a displaced feed.
TEST(uniform_aperture, blockage_is_one_minus_area_share_squared) {
    const field_function sec2 = [](double theta) {
        return std::complex<double>(1.0 / std::pow(std::cos(theta / 2), 2));
    };
    std::vector<double> angles;
    for (int deg = 0; deg <= 150; ++deg) angles.push_back(deg);
    for (double delta : {0.0, 0.3}) {
        const field_function f = delta == 0.0 ? sec2 : displaced(sec2, delta);
        const aperture_analysis analysis(feed_model(sample(f, angles, delta != 0.0), sample(f, angles, delta != 0.0)));
        for (double deg : {40.0, 60.0, 80.0, 97.5}) {
            for (double share : {0.05, 0.2, 0.35}) {
                const field_efficiencies got = analysis.at(deg, 20.0, share * 20.0);
                EXPECT_NEAR(got.blockage, std::pow(1.0 - share * share, 2), efficiency_tolerance)
                    << deg << " degrees, d/D " << share << ", delta " << delta;
                EXPECT_NEAR(got.taper, 1.0, efficiency_tolerance);
            }
        }
    }
}

TEST(blockage, a_disc_as_large_as_the_dish_blocks_everything) {
    for (const feed& f : {cos_feed(), displaced_huygens(0.1)}) {
        const field_efficiencies got = analysis_of(f).at(60, 10.0, 12.0);
        EXPECT_EQ(got.blockage, 0.0);
        EXPECT_EQ(got.aperture, 0.0);
        EXPECT_EQ(got.blocked_angle_deg, 60.0);
    }
}

// The quadrature against a far finer one over the same interpolated pattern:
// a feed given at uneven angles, with phases, whose spline pieces do not
// line up with whole degrees.
TEST(convergence, factors_are_within_a_hundredth_of_a_point_of_the_converged_integrals) {
    plane_cut e, h;
    const double e_angles[] = {0, 7, 13.5, 22, 30, 41, 50, 58.5, 70, 83, 95, 110, 130, 155, 172};
    const double h_angles[] = {0, 5, 12, 20, 31.2, 40, 52, 60, 68, 80, 90, 104, 121, 140, 180};
    for (double a : e_angles) {
        e.angle_deg.push_back(a);
        e.level_db.push_back(12.0 * std::pow(a / 60.0, 2) + 3.0 * std::sin(a / 20.0));
        e.phase_deg.push_back(-40.0 * std::cos(a * rad) + 0.3 * a);
    }
    for (double a : h_angles) {
        h.angle_deg.push_back(a);
        h.level_db.push_back(15.0 * std::pow(a / 60.0, 2));
        h.phase_deg.push_back(-25.0 * std::cos(a * rad) - 0.2 * a);
    }
    const feed_model model(e, h);
    const aperture_analysis analysis(model);
    for (double deg : {20.0, 47.0, 64.5, 90.0}) {
        const field_efficiencies got = analysis.at(deg, 30.0, 3.0);
        const feed f{[&](double t) {
                         std::complex<double> a, c;
                         model.fields_at(t / rad, a, c);
                         return a;
                     },
                     [&](double t) {
                         std::complex<double> a, c;
                         model.fields_at(t / rad, a, c);
                         return c;
                     },
                     180, true, got.phase_centre_wl};
        const reference_figures want = reference(f, deg, got.blocked_angle_deg, got.phase_centre_wl);
        EXPECT_NEAR(got.spillover, want.spillover, 1e-4) << deg;
        EXPECT_NEAR(got.polarisation, want.polarisation, 1e-4) << deg;
        EXPECT_NEAR(got.taper, want.taper, 1e-4) << deg;
        EXPECT_NEAR(got.phase, want.phase, 1e-4) << deg;
        EXPECT_NEAR(got.blockage, want.blockage, 1e-4) << deg;
        // The phase centre is the maximum: a step of 0.001 wavelength either
        // way lowers the aperture efficiency.
        for (double step : {-0.001, 0.001}) {
            const reference_figures moved = reference(f, deg, got.blocked_angle_deg, got.phase_centre_wl + step);
            EXPECT_LT(moved.aperture, want.aperture) << deg << " degrees, step " << step;
        }
    }
}

// A file may write its phases wrapped into one turn, or shifted by whole
// turns: the fields are the same.
TEST(phase, whole_turns_do_not_change_the_figures) {
    const feed f = displaced_asymmetric(0.8);
    const std::vector<double> angles = angles_to(90);
    const plane_cut e = sample(f.a, angles, true);
    const plane_cut h = sample(f.c, angles, true);
    plane_cut e_turned = e, h_turned = h;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        e_turned.phase_deg[i] += 360.0 * static_cast<double>(i % 7) - 7200.0;
        h_turned.phase_deg[i] = std::remainder(h.phase_deg[i], 360.0) + 1e6 * 360.0;
    }
    const aperture_analysis plain{feed_model(e, h)};
    const aperture_analysis turned{feed_model(e_turned, h_turned)};
    for (double deg : {30.0, 64.0, 90.0}) {
        const field_efficiencies a = plain.at(deg, 20.0, 1.0);
        const field_efficiencies b = turned.at(deg, 20.0, 1.0);
        EXPECT_NEAR(a.aperture, b.aperture, 1e-9) << deg;
        EXPECT_NEAR(a.phase_centre_wl, b.phase_centre_wl, 1e-6) << deg;
        EXPECT_NEAR(a.phase_centre_wl, 0.8, phase_centre_tolerance_wl) << deg;
    }
}

// A dish so deep or so shallow that the phase hardly matters or the rim is
// behind the feed still gets finite figures.
TEST(phase, extreme_half_angles_give_finite_figures) {
    const aperture_analysis analysis = analysis_of(displaced_huygens(0.1));
    for (double deg : {0.01, 1.0, 179.0, 180.0}) {
        const field_efficiencies got = analysis.at(deg, 20.0, 1.0);
        for (double value : {got.spillover, got.polarisation, got.taper, got.phase, got.blockage, got.aperture,
                             got.phase_centre_wl, got.phase_at_reference}) {
            EXPECT_TRUE(std::isfinite(value)) << deg;
            EXPECT_LE(std::fabs(value), 10.0) << deg;
        }
    }
}

// --- Noise ---------------------------------------------------------------

constexpr double sky_k = 10.0;
constexpr double ground_k = 290.0;

double temperature(const feed_model& model, double elevation_deg, double half_angle_deg) {
    const ground_pickup pickup(model, elevation_deg);
    noise_scene scene;
    scene.elevation_deg = elevation_deg;
    scene.sky_k = sky_k;
    scene.ground_k = ground_k;
    return antenna_temperature(pickup, scene, half_angle_deg);
}

feed_model cos_n_model(int n) {
    const std::vector<double> angles = angles_to(90);
    const field_function f = cos_field(0.5 * n);
    return feed_model(sample(f, angles, false), sample(f, angles, false));
}

// At the zenith the rays between the half-angle and 90 degrees see the
// ground: for cos^n power, T_A = T_sky + (T_g - T_sky) cos^(n+1)(theta0).
TEST(antenna_temperature, zenith_cos_n_feed) {
    for (int n : {2, 6}) {
        const feed_model model = cos_n_model(n);
        for (double deg : {25.0, 45.0, 62.5, 80.0, 90.0}) {
            const double want = sky_k + (ground_k - sky_k) * std::pow(std::cos(deg * rad), n + 1);
            EXPECT_NEAR(temperature(model, 90, deg), want, temperature_tolerance_k) << "n " << n << ", " << deg;
        }
    }
}

// At the horizon half of the spilled power goes down, whatever the pattern:
// T_A = T_sky + (T_g - T_sky)(1 - e_sp)/2. Here power 1/4 + 3/4 cos^2 in the
// E-plane and 1/4 + 3/4 cos^4 in the H-plane, front-back symmetric, with
// e_sp = int_c^1 (1/2 + 3/4 u^2 + 3/4 u^4) du / int_-1^1 (same), c = cos theta0.
TEST(antenna_temperature, horizon_takes_half_the_spillover) {
    const field_function a = [](double t) {
        return std::complex<double>(std::sqrt(0.25 + 0.75 * std::pow(std::cos(t), 2)));
    };
    const field_function c = [](double t) {
        return std::complex<double>(std::sqrt(0.25 + 0.75 * std::pow(std::cos(t), 4)));
    };
    const feed_model model(sample(a, every_degree(), false), sample(c, every_degree(), false));
    const auto primitive = [](double u) { return 0.5 * u + 0.25 * std::pow(u, 3) + 0.15 * std::pow(u, 5); };
    for (double deg : {20.0, 55.0, 90.0, 135.0}) {
        const double spillover = (primitive(1) - primitive(std::cos(deg * rad))) / (primitive(1) - primitive(-1));
        EXPECT_NEAR(temperature(model, 0, deg), sky_k + (ground_k - sky_k) * (1 - spillover) / 2,
                    temperature_tolerance_k)
            << deg;
    }
}

// An isotropic feed: the ground takes cos(theta0)/2 of its power at the
// zenith, and at any elevation of at least the half-angle (the cap within
// the rim lies wholly on the ground's side); (1 + cos theta0)/4 at the horizon.
TEST(antenna_temperature, isotropic_feed) {
    plane_cut flat;
    flat.angle_deg = {0, 180};
    flat.level_db = {0, 0};
    const feed_model model(flat, flat);
    for (double deg : {20.0, 45.0, 70.0, 90.0}) {
        const double c = std::cos(deg * rad);
        EXPECT_NEAR(temperature(model, 90, deg), sky_k + (ground_k - sky_k) * c / 2, temperature_tolerance_k) << deg;
        EXPECT_NEAR(temperature(model, 0, deg), sky_k + (ground_k - sky_k) * (1 + c) / 4, temperature_tolerance_k)
            << deg;
        for (double el : {deg, deg + 7.5, 89.99})
            if (el <= 90) {
                EXPECT_NEAR(temperature(model, el, deg), sky_k + (ground_k - sky_k) * c / 2, temperature_tolerance_k)
                    << deg << " degrees at elevation " << el;
            }
    }
}

// The share of the power on the ground grows steadily as the dish rises (its spillover turns from the sky to the
// ground), for an uneven feed at a half-angle between two whole degrees.
TEST(antenna_temperature, rises_with_the_dish) {
    const feed_model model = cos_n_model(4);
    double previous = 0.0;
    for (double el = 0; el <= 90; el += 2.5) {
        const double t = temperature(model, el, 57.3);
        EXPECT_GE(t, previous - 1e-9) << el;
        previous = t;
    }
}

TEST(g_over_t, follows_the_formula_and_drops_with_the_receiver) {
    double value = 0.0;
    ASSERT_TRUE(g_over_t_db(0.7, 20.0, 45.0, value));
    EXPECT_NEAR(value, 10 * std::log10(0.7 * std::pow(pi * 20.0, 2)) - 10 * std::log10(45.0), g_over_t_tolerance_db);
    double with_receiver = 0.0;
    ASSERT_TRUE(g_over_t_db(0.7, 20.0, 45.0 + 35.0, with_receiver));
    EXPECT_NEAR(value - with_receiver, 10 * std::log10((45.0 + 35.0) / 45.0), g_over_t_tolerance_db);
    EXPECT_FALSE(g_over_t_db(0.7, 20.0, 0.0, value));
    EXPECT_FALSE(g_over_t_db(0.0, 20.0, 45.0, value));
}

// --- The report of a run ---------------------------------------------------

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

field_report report_of(const feed& f, const field_request& request, double dish = 20.0, double disc = 1.5) {
    const std::vector<double> angles = angles_to(f.end_deg);
    return analyse_fields(
        aperture_analysis(feed_model(sample(f.a, angles, f.with_phase), sample(f.c, angles, f.with_phase))), dish, disc,
        request);
}

TEST(field_report, csv_columns_are_named_as_documented) {
    field_request request;
    EXPECT_EQ(field_csv_header(report_of(cos_feed(), request)),
              ",field_spillover_pct,polarisation_pct,taper_pct,phase_pct,field_blockage_pct,aperture_pct,"
              "phase_centre_wl,phase_at_reference_pct");
    request.noise = true;
    EXPECT_EQ(field_csv_header(report_of(cos_feed(), request)),
              ",field_spillover_pct,polarisation_pct,taper_pct,phase_pct,field_blockage_pct,aperture_pct,"
              "phase_centre_wl,phase_at_reference_pct,antenna_temperature_K,g_over_t_dB_per_K");
}

// Without phases the phase centre cell is empty and the phase cells are 100;
// a sum of antenna and receiver temperatures of 0 leaves the G/T cell empty
// and shows - in the table.
TEST(field_report, empty_cells_where_a_figure_is_unknown) {
    field_request request;
    request.noise = true;
    request.scene.sky_k = 0;
    request.scene.ground_k = 0;
    request.scene.receiver_k = 0;
    const field_report report = report_of(cos_feed(), request);
    for (int deg : {20, 55, 90}) {
        const std::vector<std::string> cells = split(field_csv_cells(report, deg), ',');
        ASSERT_EQ(cells.size(), 11u);
        EXPECT_EQ(cells[0], "");
        EXPECT_EQ(cells[4], "100");
        EXPECT_EQ(cells[7], "");
        EXPECT_EQ(cells[8], "100");
        EXPECT_EQ(cells[9], "0");
        EXPECT_EQ(cells[10], "");
    }
    std::ostringstream out;
    write_field_tables(out, report);
    EXPECT_NE(out.str().find("\n  65    0.392        0.00        0.00           -\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("carry no phase"), std::string::npos);
}

// The best lines name the largest values of the CSV columns; for the
// displaced feed (0.1 wavelength) every row's phase centre cell reads 0.1.
TEST(field_report, best_lines_name_the_largest_of_their_columns) {
    field_request request;
    request.noise = true;
    request.scene.elevation_deg = 20;
    request.scene.receiver_k = 35;
    const field_report report = report_of(displaced_asymmetric(0.1), request);
    int best_aperture = 0, best_g_over_t = 0;
    double largest_aperture = -1, largest_g_over_t = -1e300;
    for (int deg = 20; deg <= 90; ++deg) {
        const std::vector<std::string> cells = split(field_csv_cells(report, deg), ',');
        ASSERT_EQ(cells.size(), 11u);
        EXPECT_NEAR(std::stod(cells[7]), 0.1, phase_centre_tolerance_wl);
        if (std::stod(cells[6]) > largest_aperture) {
            largest_aperture = std::stod(cells[6]);
            best_aperture = deg;
        }
        if (std::stod(cells[10]) > largest_g_over_t) {
            largest_g_over_t = std::stod(cells[10]);
            best_g_over_t = deg;
        }
    }
    ASSERT_NE(best_aperture, best_g_over_t);
    std::ostringstream out;
    write_field_tables(out, report);
    const std::string text = out.str();
    EXPECT_NE(text.find(" at half-angle " + std::to_string(best_aperture) + " degrees"), std::string::npos) << text;
    EXPECT_NE(text.find(" Best G/T: "), std::string::npos) << text;
    EXPECT_NE(text.find(" dB/K at half-angle " + std::to_string(best_g_over_t) + " degrees (f/D "), std::string::npos)
        << text;
    EXPECT_NE(text.find("; the best for aperture efficiency is " + std::to_string(best_aperture) + " degrees"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" Elevation 20 degrees; sky 10 K, ground 290 K, receiver 35 K.\n"), std::string::npos);
    EXPECT_EQ(text.find("carry no phase"), std::string::npos);
}

// G/T of every row from its own aperture efficiency and antenna temperature,
// and 10 log10((T_A + 35) / T_A) lower with a receiver of 35 K.
TEST(field_report, g_over_t_follows_aperture_and_temperatures) {
    field_request request;
    request.noise = true;
    request.scene.receiver_k = 0;
    const field_report without = report_of(cos_feed(), request, 30.0, 0.0);
    request.scene.receiver_k = 35;
    const field_report with = report_of(cos_feed(), request, 30.0, 0.0);
    for (std::size_t i = 0; i < without.rows.size(); ++i) {
        const double t = without.noise_rows[i].antenna_k;
        const double want = 10 * std::log10(without.rows[i].aperture * std::pow(pi * 30.0, 2)) - 10 * std::log10(t);
        EXPECT_NEAR(without.noise_rows[i].g_over_t_db, want, g_over_t_tolerance_db);
        EXPECT_NEAR(without.noise_rows[i].g_over_t_db - with.noise_rows[i].g_over_t_db, 10 * std::log10((t + 35) / t),
                    g_over_t_tolerance_db);
    }
}

// The user's own dish: the figures at exactly the half-angle of its f/D.
TEST(field_report, own_dish_is_taken_at_its_exact_half_angle) {
    field_request request;
    request.f_over_d = 0.37;
    const field_report report = report_of(huygens_feed(), request, 20.0, 0.0);
    ASSERT_TRUE(report.own_dish);
    const double half_angle = 2 * std::atan(1 / (4 * 0.37));
    EXPECT_NEAR(report.own_dish->half_angle_deg, half_angle / rad, 1e-12);
    EXPECT_NEAR(report.own_dish->aperture, 0.75 * std::pow(std::sin(half_angle), 2), efficiency_tolerance);
    std::ostringstream out;
    write_field_tables(out, report);
    EXPECT_NE(out.str().find(" Your dish, f/D 0.37 (half-angle 68.09 degrees): aperture efficiency "),
              std::string::npos)
        << out.str();
}

TEST(field_report, the_stream_keeps_its_formats) {
    std::ostringstream out;
    out.setf(std::ios::scientific, std::ios::floatfield);
    out.precision(9);
    write_field_tables(out, report_of(cos_feed(), field_request{}));
    out << 0.5;
    EXPECT_EQ(out.str().substr(out.str().size() - 15), "5.000000000e-01");
}

// --- The phase column of a pattern file -------------------------------------

TEST(phase_column, the_third_whole_number_of_every_data_line) {
    phase_column column;
    column.take("0 0.0 -12.5", 3);
    column.take("10\t0.4\t-3e1 from the model", 4);
    column.take("20 3.5dB 45", 5);
    column.take("30  2  +7.", 6);
    EXPECT_TRUE(column.complete());
    EXPECT_EQ(column.phases(), (std::vector<double>{-12.5, -30.0, 45.0, 7.0}));
    EXPECT_EQ(column.warning("e.txt"), "");
}

TEST(phase_column, a_file_without_phases_gets_no_warning) {
    phase_column column;
    column.take("0 0.0", 3);
    column.take("10 0.4", 4);
    EXPECT_FALSE(column.complete());
    EXPECT_TRUE(column.phases().empty());
    EXPECT_EQ(column.warning("e.txt"), "");
}

// A third word that is not a whole number, or none, on some lines: the file
// has no phase, and one warning names the first such line.
TEST(phase_column, phases_on_some_lines_only_are_dropped_with_a_warning) {
    phase_column column;
    column.take("0 0.0 10", 3);
    column.take("10 0.4 12deg", 4);
    column.take("20 1.7", 5);
    column.take("30 3.2 14", 6);
    EXPECT_FALSE(column.complete());
    EXPECT_TRUE(column.phases().empty());
    EXPECT_EQ(column.warning("e.txt"),
              "Warning: input file e.txt has a phase on only 2 of its 4 data lines (none on line 4); it is read as a "
              "file without phase. \n");
}

// --- The dish's flaws and the feed's position ---------------------------------

// Ruze: an rms error of lambda/20 costs 1.7145 dB, one of lambda/50 0.274 dB,
// and a perfect surface nothing.
TEST(dish_flaws, surface_error_costs_what_ruze_says) {
    EXPECT_NEAR(10 * std::log10(surface_efficiency(1.0 / 20)), -1.7145, 0.00005);
    EXPECT_NEAR(10 * std::log10(surface_efficiency(1.0 / 50)), -0.274, 0.0005);
    EXPECT_EQ(surface_efficiency(0.0), 1.0);
}

// A feed that lights the aperture uniformly out to the rim at 60 degrees:
// |CO| proportional to sec^2(theta/2), nothing beyond. With a phase centre
// delta the aperture is still uniform once the feed is focused.
feed uniform_aperture_feed(double delta) {
    const auto uniform = [](double theta) {
        return std::complex<double>(theta <= pi / 3 + 1e-12 ? std::pow(std::cos(pi / 6) / std::cos(theta / 2), 2)
                                                            : 1e-15);
    };
    return {displaced(uniform, delta), displaced(uniform, delta), 60, delta != 0.0, delta};
}

aperture_analysis uniform_analysis(double delta) {
    std::vector<double> angles;
    for (int deg = 0; deg <= 60; ++deg) angles.push_back(deg);
    angles.insert(angles.end(), {60.001, 180});
    const feed f = uniform_aperture_feed(delta);
    return aperture_analysis(feed_model(sample(f.a, angles, f.with_phase), sample(f.c, angles, f.with_phase)));
}

// On a uniformly lit aperture the struts' strips take their share of the
// lit area: (1 - N W (R - r_b) / (pi (R^2 - r_b^2)))^2, with or without a
// phase centre away from the reference; strips that would cover more than
// the whole lit area leave nothing.
TEST(dish_flaws, struts_on_a_uniform_aperture_take_their_share_of_its_area) {
    struct strut_case {
        int struts;
        double width_wl, dish_wl, disc_wl;
    };
    for (double delta : {0.0, 0.3}) {
        const aperture_analysis analysis = uniform_analysis(delta);
        for (const strut_case& c : {strut_case{4, 0.5, 20, 2}, strut_case{3, 0.1, 20, 0}, strut_case{16, 1.2, 30, 5},
                                    strut_case{1, 0.05, 8, 1}}) {
            field_efficiencies r = analysis.at(60, c.dish_wl, c.disc_wl);
            const double plain = r.aperture;
            const dish_flaws flaws{std::nullopt, c.struts, c.width_wl};
            analysis.add_flaws(r, c.dish_wl, flaws);
            const double big_r = c.dish_wl / 2, small_r = c.disc_wl / 2;
            const double want =
                std::pow(1 - c.struts * c.width_wl * (big_r - small_r) / (pi * (big_r * big_r - small_r * small_r)), 2);
            // The cubics through the levels at whole degrees are off by a few
            // parts in a million; the table prints one in ten thousand.
            EXPECT_NEAR(r.struts, want, 1e-5) << c.struts << " struts, delta " << delta;
            EXPECT_EQ(r.surface, 1.0);
            EXPECT_NEAR(r.aperture, plain * r.struts, 1e-15);
        }
        field_efficiencies r = analysis.at(60, 20, 0);
        analysis.add_flaws(r, 20, dish_flaws{1.0 / 20, 16, 9.0});
        EXPECT_EQ(r.struts, 0.0);
        EXPECT_EQ(r.aperture, 0.0);
        EXPECT_NEAR(r.surface, surface_efficiency(1.0 / 20), 1e-15);
    }
}

// The Huygens feed with its phase centre at delta: with the reference at
// -delta from the focus the feed sits at its phase centre, and the second
// table's aperture efficiency comes back; at the focus the phase and
// blockage factors are those of the closed form
// J = int_tb^t0 sin(t)/2 exp(j 2 pi delta cos t) dt, over [(1 - cos t0)/2]^2.
TEST(feed_position, huygens_feed_at_its_phase_centre_and_at_the_focus) {
    for (double delta : {0.1, -0.25, 0.6}) {
        const aperture_analysis analysis = analysis_of(displaced_huygens(delta));
        for (double theta0_deg : {40.0, 66.0, 90.0}) {
            const double dish = 20, disc = 2;
            field_efficiencies r = analysis.at(theta0_deg, dish, disc);
            const dish_flaws none;
            analysis.add_flaws(r, dish, none);
            EXPECT_NEAR(analysis.at_position(r, dish, none, -delta), r.aperture, 1e-9) << delta << " " << theta0_deg;

            const double t0 = theta0_deg * rad;
            const double tb = r.blocked_angle_deg * rad;
            const double k = 2 * pi * delta;
            const std::complex<double> j = (std::polar(1.0, k * std::cos(tb)) - std::polar(1.0, k * std::cos(t0))) /
                                           std::complex<double>(0, 2 * k);
            const double in_phase = (1 - std::cos(t0)) / 2;
            const double want = r.spillover * r.polarisation * r.taper * std::norm(j) / (in_phase * in_phase);
            EXPECT_NEAR(analysis.at_position(r, dish, none, 0.0), want, 1e-6) << delta << " " << theta0_deg;
            // Not the table's aperture times the phase at the reference over the
            // phase: the blockage factor moves with z too.
            const dish_flaws surface{1.0 / 30, 0, 0.0};
            field_efficiencies rough = analysis.at(theta0_deg, dish, disc);
            analysis.add_flaws(rough, dish, surface);
            EXPECT_NEAR(analysis.at_position(rough, dish, surface, 0.0), want * rough.surface, 1e-6);
        }
    }
}

}  // namespace
