// The offset dish: its geometry and the parent paraboloid from the rim
// distances against the closed forms, and the aperture figures against the
// symmetric field analysis, the energy of an isotropic feed, the known
// depolarisation of a balanced linear feed and the squint of a circular
// one. The pattern cuts are sampled from closed forms, as a file would
// give them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "fields/aperture.h"
#include "fields/feed_model.h"
#include "fields/offset.h"
#include "support/analytic_feeds.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double rad = pi / 180.0;

// The printed figures' tolerances: 0.01 point, 0.001 wavelength, 0.01 dB.
constexpr double share_tolerance = 0.0001;
constexpr double phase_centre_tolerance_wl = 0.001;
constexpr double gain_tolerance_db = 0.01;

// Every degree to end_deg, then ever closer to it (where a field that
// vanishes there falls fastest); past it the model holds the last level.
std::vector<double> angles_to(double end_deg) {
    std::vector<double> angles;
    for (int deg = 0; deg < end_deg; ++deg) angles.push_back(deg);
    for (double gap = 0.5; gap > 1e-6; gap /= 2) angles.push_back(end_deg - gap);
    if (end_deg >= 180) angles.push_back(180);
    return angles;
}

field_function cos_field(double m) {
    return [m](double theta) { return std::complex<double>(cos_power(theta, m)); };
}

struct feed {
    const char* name;
    field_function a, c;
    double end_deg;
    bool with_phase;
};

feed_model model_of(const feed& f) {
    const std::vector<double> angles = angles_to(f.end_deg);
    return feed_model(sample(f.a, angles, f.with_phase, null_field), sample(f.c, angles, f.with_phase, null_field));
}

// The symmetric dish of diameter 10 wavelengths whose rim is seen at
// half_angle_deg.
offset_geometry symmetric_dish(double half_angle_deg) {
    const double d = 10.0;
    const double focal = d / (4.0 * std::tan(0.5 * half_angle_deg * rad));
    return make_offset_geometry(d, focal, -0.5 * d);
}

// The dishes of the geometry figures: a typical offset dish and a deep one.
const offset_geometry typical = make_offset_geometry(48.03, 32.02, 24.02);

double round_to(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

TEST(offset_geometry, gives_the_rim_angles_bisector_and_equivalent_f_over_d) {
    EXPECT_EQ(round_to(typical.near_rim_deg, 2), 41.12);
    EXPECT_EQ(round_to(typical.half_angle_deg, 2), 27.81);
    EXPECT_EQ(round_to(typical.centre_deg, 2), 73.75);
    EXPECT_EQ(round_to(typical.equivalent_f_over_d, 3), 1.010);
    const offset_geometry deep = make_offset_geometry(1.0, 0.9, 0.1);
    EXPECT_EQ(round_to(deep.near_rim_deg, 2), 6.36);
    EXPECT_EQ(round_to(deep.far_rim_deg, 2), 62.86);
    EXPECT_EQ(round_to(deep.half_angle_deg, 2), 28.25);
    EXPECT_EQ(round_to(deep.equivalent_f_over_d, 3), 0.993);
    // The rim is a cone about the bisector: the diameter from its angles.
    for (const offset_geometry& g : {typical, deep, make_offset_geometry(20, 12, -10), make_offset_geometry(7, 3, -9)})
        EXPECT_NEAR(diameter_from_angles(g.focal_wl, g.bisector_deg, g.half_angle_deg), g.dish_wl, 1e-12 * g.dish_wl);
}

TEST(offset_geometry, finds_the_parent_from_the_rim_distances) {
    // Rim distances r = F + rho^2 / 4F of dishes with H >= 0 give them back.
    for (const auto& [d, focal, clearance] : std::vector<std::array<double, 3>>{
             {20, 12, 2}, {48.03, 32.02, 24.02}, {1, 0.9, 0.1}, {10, 2, 8}, {10, 3, 0}, {26.7, 16.6, 3.3}}) {
        SCOPED_TRACE(std::to_string(d) + " " + std::to_string(focal) + " " + std::to_string(clearance));
        const offset_geometry g = make_offset_geometry(d, focal, clearance);
        const rim_solution s = solve_rim_distances(d, g.near_rim_distance_wl, g.far_rim_distance_wl);
        ASSERT_EQ(s.result, rim_solution::outcome::one);
        EXPECT_NEAR(s.dish.focal_wl, focal, 1e-9 * focal);
        EXPECT_NEAR(s.dish.clearance_wl, clearance, 1e-9 * d);
        ASSERT_EQ(s.candidates.size(), 2u);
    }
    // D = 20, F = 12, H = 2: the other parent is a deep dish across its axis.
    const rim_solution s = solve_rim_distances(20, 12 + 4.0 / 48, 12 + 484.0 / 48);
    ASSERT_EQ(s.candidates.size(), 2u);
    EXPECT_NEAR(s.candidates[0].focal_wl, 12, 1e-12);
    EXPECT_NEAR(s.candidates[1].focal_wl, 5.0 / 3, 1e-12);
    EXPECT_NEAR(s.candidates[1].clearance_wl, -25.0 / 3, 1e-12);
}

TEST(offset_geometry, refuses_rim_distances_of_no_offset_dish) {
    // A dish across its axis (H = -5): both parents have H < 0.
    const offset_geometry across = make_offset_geometry(20, 8, -5);
    const rim_solution none = solve_rim_distances(20, across.near_rim_distance_wl, across.far_rim_distance_wl);
    EXPECT_EQ(none.result, rim_solution::outcome::none_offset);
    ASSERT_EQ(none.candidates.size(), 2u);
    EXPECT_NEAR(none.candidates[0].focal_wl, 8, 1e-12);
    EXPECT_NEAR(none.candidates[0].clearance_wl, -5, 1e-12);
    // 4 R1 R2 below D^2: no paraboloid has such a rim.
    EXPECT_EQ(solve_rim_distances(20, 1, 5).result, rim_solution::outcome::impossible);
    EXPECT_TRUE(solve_rim_distances(20, 1, 5).candidates.empty());
    EXPECT_EQ(solve_rim_distances(20, -1, 5).result, rim_solution::outcome::impossible);
}

// The symmetric dish against the field analysis with a feed of diameter 0.
class offset_symmetric_limit : public testing::TestWithParam<std::tuple<int, int>> {};

const feed symmetric_feeds[] = {
    {"cos2", cos_field(1), cos_field(1), 90, false},
    {"cos2_cos6", cos_field(1), cos_field(3), 90, false},
    {"huygens_displaced", displaced(huygens, 0.2), displaced(huygens, 0.2), 180, true},
};

TEST_P(offset_symmetric_limit, equals_the_field_analysis) {
    const feed& f = symmetric_feeds[std::get<0>(GetParam())];
    const double half_angle = std::get<1>(GetParam());
    const offset_geometry g = symmetric_dish(half_angle);
    const feed_model model = model_of(f);
    const aperture_analysis symmetric(model);
    const field_efficiencies expected = symmetric.at(half_angle, g.dish_wl, 0.0);
    for (bool across : {false, true}) {
        SCOPED_TRACE(across ? "E-plane across" : "E-plane in the plane");
        const offset_figures got = offset_analysis(model, g, {across, 0}).at(0.0);
        EXPECT_NEAR(got.spillover, expected.spillover, share_tolerance);
        EXPECT_NEAR(got.aperture, expected.aperture, share_tolerance);
        EXPECT_EQ(got.has_phase_centre, f.with_phase);
        if (f.with_phase) {
            EXPECT_NEAR(got.phase_centre_wl, expected.phase_centre_wl, phase_centre_tolerance_wl);
            EXPECT_NEAR(got.phase_centre_wl, 0.2, phase_centre_tolerance_wl);
        }
        if (std::string(f.name) != "cos2_cos6") {
            EXPECT_NEAR(got.polarisation, expected.polarisation, share_tolerance);
            EXPECT_NEAR(got.taper, expected.taper, share_tolerance);
            EXPECT_NEAR(got.phase, expected.phase, share_tolerance);
            EXPECT_FALSE(got.has_cross_polar);
        }
        EXPECT_NEAR(got.gain_dbi, 10 * std::log10(std::pow(pi * g.dish_wl, 2) * expected.aperture), gain_tolerance_db);
    }
}

INSTANTIATE_TEST_SUITE_P(feeds, offset_symmetric_limit,
                         testing::Combine(testing::Values(0, 1, 2), testing::Values(40, 60, 80)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& param) {
                             return std::string(symmetric_feeds[std::get<0>(param.param)].name) + "_" +
                                    std::to_string(std::get<1>(param.param));
                         });

TEST(offset_analysis, spills_an_isotropic_feed_by_the_cone_it_sees) {
    const auto one = [](double) { return std::complex<double>(1.0); };
    const feed_model model = model_of({"isotropic", one, one, 180, false});
    for (const offset_geometry& g :
         {typical, make_offset_geometry(1, 0.9, 0.1), make_offset_geometry(20, 5, 30), symmetric_dish(70)}) {
        const double expected = 0.5 * (1.0 - std::cos(g.half_angle_deg * rad));
        EXPECT_NEAR(offset_analysis(model, g, {}).at(g.bisector_deg).spillover, expected, 1e-9);
    }
}

// A balanced feed (A = C) of power cos^2 on the typical dish.
const feed balanced = {"cos2", cos_field(1), cos_field(1), 90, false};

TEST(offset_analysis, depolarises_a_balanced_linear_feed) {
    const feed_model model = model_of(balanced);
    const double expected_db =
        20 * std::log10(std::tan(0.5 * typical.bisector_deg * rad) * typical.half_angle_deg * rad * 0.36);
    for (bool across : {false, true}) {
        SCOPED_TRACE(across ? "E-plane across" : "E-plane in the plane");
        const offset_figures f = offset_analysis(model, typical, {across, 0}).at(typical.bisector_deg);
        EXPECT_LT(f.polarisation, 0.9999);
        ASSERT_TRUE(f.has_cross_polar);
        EXPECT_NEAR(f.cross_polar_db, expected_db, 1.5);
        EXPECT_FALSE(f.has_squint);
    }
}

TEST(offset_analysis, squints_a_circular_feed_to_the_side_of_its_hand) {
    const feed_model model = model_of(balanced);
    for (const offset_geometry& g : {typical, make_offset_geometry(60, 40, 10)}) {
        const offset_figures linear = offset_analysis(model, g, {}).at(g.bisector_deg);
        const double expected_deg = std::asin(std::sin(g.bisector_deg * rad) / (4 * pi * g.focal_wl)) / rad;
        double squint[2];
        for (int hand : {1, -1}) {
            SCOPED_TRACE(hand);
            const offset_figures f = offset_analysis(model, g, {false, hand}).at(g.bisector_deg);
            EXPECT_NEAR(f.polarisation, 1.0, share_tolerance);
            EXPECT_NEAR(f.aperture, linear.aperture, share_tolerance);
            ASSERT_TRUE(f.has_squint);
            EXPECT_NEAR(std::fabs(f.squint_deg), expected_deg, 0.03 * expected_deg);
            squint[hand > 0] = f.squint_deg;
            // A circular feed turned by 90 degrees is the same feed.
            const offset_figures turned = offset_analysis(model, g, {true, hand}).at(g.bisector_deg);
            EXPECT_NEAR(turned.aperture, f.aperture, 1e-12);
            EXPECT_NEAR(turned.squint_deg, f.squint_deg, 1e-9);
        }
        EXPECT_LT(squint[0] * squint[1], 0.0);
    }
}

// J1 by its power series, enough for the arguments of these tests (to 30).
double bessel_j1(double x) {
    double term = 0.5 * x, sum = 0.0;
    for (int k = 0; k < 80; ++k) {
        sum += term;
        term *= -0.25 * x * x / ((k + 1.0) * (k + 2.0));
    }
    return sum;
}

// A feed whose field grows as sec^2(theta/2) up to the rim and stops there
// lights the symmetric dish uniformly: its beam is the Airy pattern
// (2 J1(x) / x)^2, x = pi D sin(psi), in both planes, with no cross-polar
// field.
TEST(offset_analysis, beam_of_a_uniformly_lit_dish_is_airy) {
    const double half_angle = 60;
    const auto uniform = [half_angle](double theta) {
        return std::complex<double>(theta < half_angle * rad ? 1.0 / std::pow(std::cos(theta / 2), 2) : 0.0);
    };
    const feed_model model = model_of({"uniform", uniform, uniform, half_angle, false});
    const offset_geometry g = symmetric_dish(half_angle);
    std::vector<double> psi;
    for (double k = -6; k <= 6; k += 0.25) psi.push_back(std::asin(k / g.dish_wl));
    const std::vector<offset_beam_powers> beam = offset_analysis(model, g, {}).beam(0.0, psi);
    for (std::size_t k = 0; k < psi.size(); ++k) {
        SCOPED_TRACE(psi[k]);
        const double x = pi * g.dish_wl * std::sin(psi[k]);
        const double airy = x == 0.0 ? 1.0 : std::pow(2 * bessel_j1(x) / x, 2);
        const double obliquity = std::pow(0.5 * (1 + std::cos(psi[k])), 2);
        EXPECT_NEAR(beam[k].in_plane, airy * obliquity, 1e-4);
        EXPECT_NEAR(beam[k].across, airy * obliquity, 1e-4);
        EXPECT_LT(beam[k].cross, 1e-20);
    }
}

// The direct sums of the beam agree with the series the figures take the
// cross-polar peak and the squint from.
TEST(offset_analysis, beam_agrees_with_the_peaks_of_the_figures) {
    const feed_model model = model_of(balanced);
    const offset_geometry& g = typical;
    // Every 0.005/D radians to 3/D, every 0.001/D near the axis.
    std::vector<double> psi;
    for (int k = -600; k <= 600; ++k) psi.push_back(k * 5e-3 / g.dish_wl);
    std::vector<double> near_axis;
    for (int k = -300; k <= 300; ++k) near_axis.push_back(k * 1e-3 / g.dish_wl);
    for (int hand : {0, 1, -1}) {
        SCOPED_TRACE(hand);
        const offset_analysis analysis(model, g, {false, hand});
        const offset_figures f = analysis.at(g.bisector_deg);
        const std::vector<offset_beam_powers> beam = analysis.beam(g.bisector_deg, psi);
        const std::vector<offset_beam_powers> centre = analysis.beam(g.bisector_deg, near_axis);
        std::size_t co = 0, cross = 0;
        for (std::size_t k = 0; k < centre.size(); ++k)
            if (centre[k].across > centre[co].across) co = k;
        for (std::size_t k = 0; k < beam.size(); ++k)
            if (beam[k].cross > beam[cross].cross) cross = k;
        if (hand == 0) {
            EXPECT_NEAR(centre[co].across, 1.0, 1e-12);  // the co-polar peak on the axis
            ASSERT_TRUE(f.has_cross_polar);
            EXPECT_NEAR(10 * std::log10(beam[cross].cross / centre[co].across), f.cross_polar_db, 0.005);
        } else {
            ASSERT_TRUE(f.has_squint);
            EXPECT_NEAR(near_axis[co] / rad, f.squint_deg, 0.001 / g.dish_wl / rad);
        }
        // The plane of symmetry's beam: on the axis, the co-polar power itself.
        EXPECT_NEAR(centre[300].in_plane, centre[300].across, 1e-12);
    }
}

// The figures with far finer quadratures change by a tenth of what is
// printed or less: for a feed tilted away from the bisector (whose field's
// pieces then cross the cone's) and one on it, for files every 5 degrees
// and every degree, and for a narrow feed (power cos^40) whose beam a ring
// of the cone crosses quickly.
TEST(offset_analysis, quadrature_has_converged) {
    struct sampled {
        feed f;
        int step_deg;
    };
    const sampled feeds[] = {
        {{"cos2_cos6", displaced(cos_field(1), -0.3), displaced(cos_field(3), -0.3), 90, true}, 5},
        {{"cos2_cos6", displaced(cos_field(1), 0.1), displaced(cos_field(3), 0.1), 90, true}, 1},
        {{"cos40", displaced(cos_field(20), 0.2), displaced(cos_field(20), 0.2), 90, true}, 1},
    };
    for (const sampled& s : feeds) {
        std::vector<double> angles;
        for (int deg = 0; deg <= 180; deg += s.step_deg) angles.push_back(deg);
        const feed_model model(sample(s.f.a, angles, true, null_field), sample(s.f.c, angles, true, null_field));
        for (const offset_geometry& g : {typical, make_offset_geometry(1, 0.9, 0.1)}) {
            for (int hand : {0, 1}) {
                SCOPED_TRACE(std::string(s.f.name) + " every " + std::to_string(s.step_deg) + " degrees, D " +
                             std::to_string(g.dish_wl) + ", hand " + std::to_string(hand));
                const offset_analysis coarse(model, g, {false, hand});
                const offset_analysis fine(model, g, {false, hand}, 0.0, {0.25, 384});
                for (double tilt : {g.bisector_deg, g.bisector_deg + 10, g.bisector_deg - 7}) {
                    SCOPED_TRACE(tilt);
                    const offset_figures a = coarse.at(tilt), b = fine.at(tilt);
                    EXPECT_NEAR(a.spillover, b.spillover, 0.1 * share_tolerance);
                    EXPECT_NEAR(a.polarisation, b.polarisation, 0.1 * share_tolerance);
                    EXPECT_NEAR(a.taper, b.taper, 0.1 * share_tolerance);
                    EXPECT_NEAR(a.phase, b.phase, 0.1 * share_tolerance);
                    EXPECT_NEAR(a.aperture, b.aperture, 0.1 * share_tolerance);
                    EXPECT_NEAR(a.phase_centre_wl, b.phase_centre_wl, 0.1 * phase_centre_tolerance_wl);
                    EXPECT_NEAR(a.gain_dbi, b.gain_dbi, 0.1 * gain_tolerance_db);
                    EXPECT_EQ(a.has_cross_polar, b.has_cross_polar);
                    if (a.has_cross_polar) {
                        EXPECT_NEAR(a.cross_polar_db, b.cross_polar_db, 0.01);
                    }
                    EXPECT_NEAR(a.squint_deg, b.squint_deg, 0.0005);
                }
            }
        }
    }
}

}  // namespace
