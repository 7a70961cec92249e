// The dish's beam: the Bessel functions it is built on against known values
// (and the C++17 special functions where the library has them), the beam's
// fields against a direct, much finer integration of the same interpolated
// feed, and its figures against the closed forms of uniform and tapered
// apertures.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "fields/aperture.h"
#include "fields/beam.h"
#include "fields/feed_model.h"
#include "fields/field_report.h"
#include "numeric/bessel.h"
#include "numeric/phasor.h"
#include "support/analytic_feeds.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double rad = pi / 180.0;

// Tolerances of the printed figures.
constexpr double gain_tolerance_db = 0.001;
constexpr double beamwidth_tolerance = 0.002;  // relative
constexpr double sidelobe_tolerance_db = 0.05;
constexpr double cross_polar_tolerance_db = 0.1;

TEST(bessel, known_values_and_zeros) {
    struct known {
        double x, j0, j2;
    };
    // Abramowitz and Stegun, table 9.1, and the zeros of 9.5.
    for (const known& k :
         {known{0.0, 1.0, 0.0}, known{1.0, 0.7651976865579666, 0.1149034849319005},
          known{2.0, 0.2238907791412357, 0.3528340286156377}, known{5.0, -0.1775967713143383, 0.0465651162777522},
          known{10.0, -0.2459357644513483, 0.2546303136851206},
          known{-10.0, -0.2459357644513483, 0.2546303136851206}}) {
        EXPECT_NEAR(bessel::j0(k.x), k.j0, 1e-15) << k.x;
        EXPECT_NEAR(bessel::j2(k.x), k.j2, 1e-15) << k.x;
    }
    for (double zero : {2.404825557695773, 5.520078110286311, 8.653727912911012, 30.63460646843198, 99.7468198586806})
        EXPECT_NEAR(bessel::j0(zero), 0.0, 1e-15) << zero;
    for (double zero : {5.135622301840683, 8.417244140399865, 33.7165195092227})
        EXPECT_NEAR(bessel::j2(zero), 0.0, 1e-15);
}

// The recurrence's orders obey the identities every J_n must: the sum of
// squares is 1, and J_(n-1) + J_(n+1) = (2n/x) J_n; across the switch to the
// asymptotic series the two forms agree.
TEST(bessel, orders_obey_the_identities_at_every_argument) {
    std::vector<double> j;
    for (double x = 0.0005; x < 60.0; x = x * 1.37 + 0.01) {
        bessel::orders(x, 80, j);
        double squares = j[0] * j[0];
        for (std::size_t n = 1; n < j.size(); ++n) squares += 2.0 * j[n] * j[n];
        EXPECT_NEAR(squares, 1.0, 1e-14) << x;
        for (std::size_t n = 1; n + 1 < j.size(); ++n)
            EXPECT_NEAR(j[n - 1] + j[n + 1], 2.0 * static_cast<double>(n) / x * j[n],
                        1e-13 * (1.0 + 2.0 * static_cast<double>(n) / x))
                << x << " " << n;
        EXPECT_NEAR(bessel::j0(x), j[0], 1e-14) << x;
        EXPECT_NEAR(bessel::j2(x), j[2], 1e-14) << x;
    }
}

#if defined(__GLIBCXX__) && defined(__STDCPP_MATH_SPEC_FUNCS__)
// Within 1e-13: the library's own functions are good to a few 1e-14 where
// they switch to their asymptotic forms.
TEST(bessel, agree_with_the_standard_library) {
    std::vector<double> j;
    for (double x = 0.0; x < 200.0; x += 0.0731) {
        EXPECT_NEAR(bessel::j0(x), std::cyl_bessel_j(0.0, x), 1e-13) << x;
        EXPECT_NEAR(bessel::j2(x), std::cyl_bessel_j(2.0, x), 1e-13) << x;
        if (x < 40.0) {
            bessel::orders(x, 79, j);
            for (int n = 0; n < 80; ++n) EXPECT_NEAR(j[static_cast<std::size_t>(n)], std::cyl_bessel_j(n, x), 1e-13);
        }
    }
}
#endif

// The phasor of arithmetic alone against the C library's sine and cosine,
// at every quadrant, near the quarter turns and out to large arguments.
TEST(bessel, unit_phasor_is_cos_and_sin) {
    for (double x = -300.0; x < 300.0; x += 0.01379) {
        const std::complex<double> p = unit_phasor(x);
        EXPECT_NEAR(p.real(), std::cos(x), 2e-16 * std::max(1.0, std::fabs(x) / 10)) << x;
        EXPECT_NEAR(p.imag(), std::sin(x), 2e-16 * std::max(1.0, std::fabs(x) / 10)) << x;
    }
    for (int k = -8; k <= 8; ++k)
        for (double d : {-1e-9, 0.0, 1e-9}) {
            const double x = k * pi / 4 + d;
            EXPECT_NEAR(unit_phasor(x).real(), std::cos(x), 2e-16) << x;
            EXPECT_NEAR(unit_phasor(x).imag(), std::sin(x), 2e-16) << x;
        }
    for (double x : {1e5, 3e7}) EXPECT_NEAR(unit_phasor(x).imag(), std::sin(x), 1e-15);
    for (double x = 0.0; x < 3.14; x += 0.001)
        EXPECT_NEAR(half_angle_tan(x), std::tan(x / 2), 5e-16 * std::tan(x / 2) + 1e-300) << x;
}

// Every quarter degree to end_deg, then ever closer to it, halving the gap,
// where the field vanishes there; a floor beyond.
std::vector<double> angles_to(double end_deg) {
    std::vector<double> angles;
    for (double deg = 0; deg < end_deg - 1e-9; deg += 0.25) angles.push_back(deg);
    for (double gap = 0.125; gap > 1e-6; gap /= 2) angles.push_back(end_deg - gap);
    angles.push_back(end_deg);
    for (double deg = std::floor(end_deg) + 1; deg <= 180; deg += 1) angles.push_back(deg);
    return angles;
}

// A feed whose aperture field is taper(t) for t = tan(theta/2) / tan(theta0/2)
// up to the rim theta0 and nothing beyond: |CO| = taper(t) sec^2(theta/2),
// the aperture field being the feed's field over the distance to the
// reflector, which grows as sec^2(theta/2).
feed_model aperture_feed(double theta0_deg, const std::function<double(double)>& taper) {
    const double edge = std::tan(theta0_deg * rad / 2);
    const field_function f = [=](double theta) {
        if (theta > theta0_deg * rad + 1e-12) return std::complex<double>(1e-15);
        const double t = std::min(1.0, std::tan(theta / 2) / edge);
        return std::complex<double>(std::max(taper(t), 1e-15) / std::pow(std::cos(theta / 2), 2));
    };
    const std::vector<double> angles = angles_to(theta0_deg);
    return feed_model(sample(f, angles, false, null_field), sample(f, angles, false, null_field));
}

field_efficiencies dish_at(const feed_model& model, double theta0_deg, double dish, double feed) {
    return aperture_analysis(model).at(theta0_deg, dish, feed);
}

struct aperture_case {
    const char* name;
    std::function<double(double)> taper;
    double half_width_u;  // pi D sin(psi) at half power
    double sidelobe_db;   // without o(psi)
    double sidelobe_u;    // where it lies
};

// A uniform aperture, 2 J1(u)/u, and a (1 - r^2) aperture, 8 J2(u)/u^2: the
// beamwidth (1.029 and 1.270 wavelengths over D), and the first sidelobe
// (-17.57 and -24.64 dB) less what o(psi) takes there. A and C are equal, so
// the E- and H-plane beams are too, and there is no cross-polar field.
TEST(beam, apertures_of_closed_form) {
    for (const aperture_case& c :
         {aperture_case{"uniform", [](double) { return 1.0; }, 1.61634, -17.5711, 5.13562},
          aperture_case{"one_minus_r2", [](double t) { return 1.0 - t * t; }, 1.99465, -24.6392, 6.37962}}) {
        for (double theta0 : {40.0, 70.0}) {
            const double dish = 25.0;
            const feed_model model = aperture_feed(theta0, c.taper);
            const field_efficiencies f = dish_at(model, theta0, dish, 0.0);
            const dish_beam beam(model, f, dish, 0.0);
            const beam_figures b = beam_figures_of(beam, f, dish, f.aperture);
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(theta0));
            const double width = 2.0 * std::asin(c.half_width_u / (pi * dish)) / rad;
            ASSERT_TRUE(b.beamwidth_e_deg && b.beamwidth_h_deg && b.sidelobe_e_db && b.sidelobe_h_db);
            EXPECT_NEAR(*b.beamwidth_e_deg / width, 1.0, beamwidth_tolerance);
            EXPECT_EQ(*b.beamwidth_e_deg, *b.beamwidth_h_deg);
            const double psi = std::asin(c.sidelobe_u / (pi * dish));
            const double o = (1.0 + std::cos(psi)) / 2.0;
            EXPECT_NEAR(*b.sidelobe_e_db, c.sidelobe_db + 20.0 * std::log10(o), sidelobe_tolerance_db);
            EXPECT_EQ(*b.sidelobe_e_db, *b.sidelobe_h_db);
            EXPECT_FALSE(b.cross_polar_db);
            EXPECT_FALSE(beam.has_cross_polar());
        }
    }
}

// The fields of the beam against the integrals P and Q taken directly, by
// Simpson's rule on 40,000 intervals of the same interpolated feed, with
// J0 and J2 at every point: the expansion of the beam in Bessel functions of
// u must give the same powers at every angle out to the page's edge.
struct direct_case {
    const char* name;
    field_function a, c;
    bool with_phase;
    double theta0_deg, dish, feed;
};

field_function cos_field(double m) {
    return [m](double t) { return std::complex<double>(std::max(cos_power(t, m), 1e-15)); };
}

std::vector<direct_case> direct_cases() {
    return {{"cos2", cos_field(2), cos_field(2), false, 60, 20, 0},
            {"cos2_cos6_blocked", cos_field(2), cos_field(6), false, 45, 30, 3},
            {"huygens_displaced", displaced(huygens, 0.3), displaced(huygens, 0.3), true, 80, 12, 1},
            {"cos1_cos3_displaced_small_angle", displaced(cos_field(1), -0.2), displaced(cos_field(3), -0.2), true, 20,
             40, 0}};
}

plane_cut every_degree(const field_function& f, bool with_phase) {
    std::vector<double> angles;
    for (int deg = 0; deg <= 180; ++deg) angles.push_back(deg);
    return sample(f, angles, with_phase, null_field);
}

TEST(beam, fields_match_the_direct_integrals) {
    for (const direct_case& c : direct_cases()) {
        SCOPED_TRACE(c.name);
        const feed_model model(every_degree(c.a, c.with_phase), every_degree(c.c, c.with_phase));
        const field_efficiencies f = dish_at(model, c.theta0_deg, c.dish, c.feed);
        const dish_beam beam(model, f, c.dish, c.feed);
        const double z = f.has_phase_centre ? f.phase_centre_wl : 0.0;
        const double t0 = std::tan(c.theta0_deg * rad / 2);
        const auto direct = [&](double psi) {
            constexpr int n = 40000;
            const double a = f.blocked_angle_deg * rad, b = c.theta0_deg * rad;
            const double h = (b - a) / n;
            std::complex<double> p = 0.0, q = 0.0;
            for (int i = 0; i <= n; ++i) {
                const double theta = a + i * h;
                std::complex<double> ea, ec;
                model.fields_at(theta / rad, ea, ec);
                const double w = (i == 0 || i == n ? 1.0 : i % 2 ? 4.0 : 2.0) * h / 3.0 * std::tan(theta / 2);
                const std::complex<double> phase = std::polar(1.0, -2.0 * pi * z * std::cos(theta));
                const double x = pi * c.dish * std::tan(theta / 2) / t0 * std::sin(psi);
                p += w * phase * 0.5 * (ea + ec) * bessel::j0(x);
                q += w * phase * 0.5 * (ea - ec) * bessel::j2(x);
            }
            return std::pair<std::complex<double>, std::complex<double>>(p, q);
        };
        const std::complex<double> axis = direct(0.0).first;
        EXPECT_NEAR(beam.axis_power() / std::norm(axis), 1.0, 1e-9);
        const double end = std::asin(std::min(1.0, 8.0 / c.dish));
        for (int k = 1; k <= 12; ++k) {
            const double psi = end * k / 12.0;
            const auto [p, q] = direct(psi);
            const double o2 = std::pow((1.0 + std::cos(psi)) / 2.0, 2) / std::norm(axis);
            const beam_powers got = beam.at(psi);
            // Within 1e-6 of the axis's power, or 0.001 dB where larger.
            const auto close = [](double g, double w) { EXPECT_NEAR(g, w, 1e-6 + 2.3e-4 * w); };
            close(got.e_plane, std::norm(p - q) * o2);
            close(got.h_plane, std::norm(p + q) * o2);
            close(got.cross, std::norm(q) * o2);
        }
    }
}

// The gain on the axis from the beam's own field, 4 pi |E(0)|^2 over the
// whole power the feed radiates (integrated here by Simpson's rule over the
// interpolated feed), equals 10 log10((pi D)^2 eta) with the aperture
// efficiency of the second table, and the figures say so.
TEST(beam, gain_on_the_axis_is_the_aperture_efficiency) {
    for (const direct_case& c : direct_cases()) {
        SCOPED_TRACE(c.name);
        const feed_model model(every_degree(c.a, c.with_phase), every_degree(c.c, c.with_phase));
        const field_efficiencies f = dish_at(model, c.theta0_deg, c.dish, c.feed);
        const dish_beam beam(model, f, c.dish, c.feed);
        constexpr int n = 36000;
        double total = 0.0;
        for (int i = 0; i <= n; ++i) {
            const double theta = pi * i / n;
            double a2, c2;
            model.powers_at(theta / rad, a2, c2);
            total += (i == 0 || i == n ? 1.0 : i % 2 ? 4.0 : 2.0) * (pi / n / 3.0) * (a2 + c2) * std::sin(theta);
        }
        const double cot2 = 1.0 / std::pow(std::tan(c.theta0_deg * rad / 2), 2);
        const double from_field = 10.0 * std::log10(std::pow(pi * c.dish, 2) * 4.0 * cot2 * beam.axis_power() / total);
        const double from_table = 10.0 * std::log10(std::pow(pi * c.dish, 2) * f.aperture);
        EXPECT_NEAR(from_field, from_table, gain_tolerance_db);
        const beam_figures b = beam_figures_of(beam, f, c.dish, f.aperture);
        ASSERT_TRUE(b.gain_dbi);
        EXPECT_NEAR(*b.gain_dbi, from_table, 1e-12);
    }
}

// A feed wider in the E-plane than in the H-plane lights the aperture more
// evenly along the E-plane, whose beam is then the narrower one; its
// cross-polar field peaks off the axis, and at the sidelobes' level.
TEST(beam, the_wider_plane_of_the_feed_makes_the_narrower_beam) {
    const feed_model model(every_degree(cos_field(2), false), every_degree(cos_field(6), false));
    const field_efficiencies f = dish_at(model, 60, 30, 0);
    const beam_figures b = beam_figures_of(dish_beam(model, f, 30, 0.0), f, 30, f.aperture);
    ASSERT_TRUE(b.beamwidth_e_deg && b.beamwidth_h_deg && b.cross_polar_db);
    EXPECT_LT(*b.beamwidth_e_deg, *b.beamwidth_h_deg);
    EXPECT_LT(*b.cross_polar_db, -10.0);
    EXPECT_GT(*b.cross_polar_db, -60.0);
}

// A dish blocked whole has no field on the axis: no gain, no figure.
TEST(beam, a_dish_blocked_whole_has_no_figures) {
    const feed_model model(every_degree(cos_field(2), false), every_degree(cos_field(2), false));
    const field_efficiencies f = dish_at(model, 60, 10, 12);
    const dish_beam beam(model, f, 10, 12);
    const beam_figures b = beam_figures_of(beam, f, 10, f.aperture);
    EXPECT_FALSE(beam.has_axis());
    EXPECT_FALSE(b.gain_dbi || b.beamwidth_e_deg || b.sidelobe_e_db || b.cross_polar_db);
    EXPECT_EQ(beam.at(0.1).e_plane, 0.0);
}

}  // namespace
