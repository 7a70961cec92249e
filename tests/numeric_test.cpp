// Tests of the cubic spline, its evaluation, the whole-degree resampling and
// the voltage pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "numeric/elementary.h"
#include "numeric/resample.h"
#include "numeric/spline.h"
#include "numeric/voltage.h"
#include "support/capture.h"
#include "support/names.h"
#include "support/run.h"

namespace {

// (angle in degrees, power ratio) points as the pattern reader gives them.
pattern_points load_points(std::initializer_list<std::pair<double, double>> list) {
    pattern_points points;
    std::size_t i = 0;
    for (const auto& [angle_deg, ratio] : list) {
        points.angle_deg[i] = angle_deg;
        points.ratio[i] = ratio;
        ++i;
    }
    points.count = static_cast<int>(i);
    return points;
}

// The points with the second derivatives of their spline, evaluated.
struct fitted {
    pattern_points points;
    std::array<double, whole_degrees> y2;
    explicit fitted(const pattern_points& p) : points(p), y2(spline_second_derivatives(p, std::cerr)) {}
};

double splint_at(const fitted& f, double x) {
    return spline_at(f.points.angle_deg.data(), f.points.ratio.data(), f.y2.data(), f.points.count - 1, x, std::cerr);
}

double power_of_db(double level_db) { return std::pow(10.0, -0.1 * level_db); }

}  // namespace

TEST(spline, two_points_give_straight_line) {
    const fitted r(load_points({{10.0, 0.2}, {50.0, 1.0}}));
    EXPECT_EQ(r.y2[0], 0.0);
    EXPECT_EQ(r.y2[1], 0.0);
    // y = 0.2 + 0.02 (x - 10), inside and on both sides.
    for (double x : {-20.0, 0.0, 10.0, 23.0, 30.0, 50.0, 77.0, 180.0})
        EXPECT_NEAR(splint_at(r, x), 0.2 + 0.02 * (x - 10.0), 1e-13) << "at x = " << x;
}

TEST(spline, collinear_points_have_zero_second_derivatives) {
    // On the line y = 1 - 0.01 x, unequal spacing.
    const fitted r(load_points({{0.0, 1.0}, {20.0, 0.8}, {50.0, 0.5}, {55.0, 0.45}, {90.0, 0.1}}));
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(r.y2[i], 0.0, 1e-15) << "y2[" << i << "]";
    for (double x : {-30.0, 0.0, 7.0, 35.0, 52.5, 89.0, 90.0, 120.0})
        EXPECT_NEAR(splint_at(r, x), 1.0 - 0.01 * x, 1e-13) << "at x = " << x;
}

// Through (0, 0), (1, 1), (2, 0) with end slopes 1 and -1 (the end chords)
// the second derivatives solve 2M0 + M1 = 0, M0 + 4M1 + M2 = -12,
// M1 + 2M2 = 0: M = {2, -4, 2}. On [0, 1] and below, the spline is
// x + x^2 - x^3; on [1, 2] and above, its mirror image about x = 1.
TEST(spline, end_slopes_follow_end_chords) {
    const fitted r(load_points({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}}));
    EXPECT_NEAR(r.y2[0], 2.0, 1e-14);
    EXPECT_NEAR(r.y2[1], -4.0, 1e-14);
    EXPECT_NEAR(r.y2[2], 2.0, 1e-14);
}

// A chord slope above 9.9e+29 marks the end slope as not given: that end
// is natural (zero second derivative) while the other stays clamped.
TEST(spline, steep_end_chord_selects_natural_end) {
    {
        const fitted r(load_points({{0.0, 0.0}, {1.0, 1e31}, {2.0, 0.0}}));
        EXPECT_EQ(r.y2[0], 0.0);
        EXPECT_NE(r.y2[2], 0.0);
    }
    {
        const fitted r(load_points({{0.0, 0.0}, {1.0, 0.0}, {2.0, 1e31}}));
        EXPECT_NE(r.y2[0], 0.0);
        EXPECT_EQ(r.y2[2], 0.0);
    }
}

TEST(spline_at, extrapolates_with_end_interval_cubic) {
    const fitted r(load_points({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}}));
    auto left_cubic = [](double x) { return x + x * x - x * x * x; };
    struct sample {
        double x;
        double y;
    };
    const sample samples[] = {
        {-2.0, left_cubic(-2.0)},      // below: 10
        {-1.0, left_cubic(-1.0)},      // below: 1
        {0.5, left_cubic(0.5)},        // inside the first interval: 0.625
        {1.5, left_cubic(2.0 - 1.5)},  // inside the last interval
        {3.0, left_cubic(2.0 - 3.0)},  // above: 1
        {4.0, left_cubic(2.0 - 4.0)},  // above: 10
    };
    for (const sample& s : samples) EXPECT_NEAR(splint_at(r, s.x), s.y, 1e-13) << "at x = " << s.x;
}

TEST(spline_at, tabulated_abscissa_returns_its_ordinate) {
    const fitted r(load_points(
        {{0.0, power_of_db(0.0)}, {30.0, power_of_db(3.0)}, {60.0, power_of_db(10.0)}, {90.0, power_of_db(20.0)}}));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(splint_at(r, r.points.angle_deg[i]), r.points.ratio[i]) << "at point " << i;
}

TEST(spline_at, reports_zero_or_nan_bracket_and_goes_on) {
    const double y2a[] = {0.0, 0.0};
    const double ya[] = {1.0, 2.0};
    const double equal_angles[] = {5.0, 5.0};
    const double nan_angle[] = {0.0, std::nan("")};
    for (const double* xa : {equal_angles, nan_angle}) {
        output_capture err(std::cerr);
        double y = 123.0;
        y = spline_at(xa, ya, y2a, 1, 3.0, std::cerr);
        EXPECT_EQ(err.text(), "Bad xa input to routine splint\n");
        EXPECT_NE(y, 123.0) << "the evaluation is still carried out";
    }
}

TEST(spline_at, silent_for_valid_bracket) {
    const double xa[] = {0.0, 10.0};
    const double ya[] = {1.0, 2.0};
    const double y2a[] = {0.0, 0.0};
    output_capture err(std::cerr);
    const double y = spline_at(xa, ya, y2a, 1, 200.0, std::cerr);
    EXPECT_EQ(err.text(), "");
    EXPECT_NEAR(y, 21.0, 1e-12);
}

TEST(spline, refuses_fewer_than_two_points) {
    for (int count : {0, 1}) {
        pattern_points points;
        points.count = count;
        EXPECT_EXIT(spline_second_derivatives(points, std::cerr), testing::ExitedWithCode(1), "Too few points")
            << count << " points";
    }
}

TEST(resample_to_degrees, flat_two_point_pattern_is_one_everywhere) {
    const degree_values levels = resample_to_degrees(load_points({{0.0, 1.0}, {180.0, 1.0}}), std::cerr);
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_DOUBLE_EQ(levels[i], 1.0) << "at " << i << " degrees";
}

TEST(resample_to_degrees, straight_line_between_two_points) {
    const degree_values levels = resample_to_degrees(load_points({{0.0, 1.0}, {180.0, 0.1}}), std::cerr);
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_NEAR(levels[i], 1.0 - 0.9 * static_cast<double>(i) / 180.0, 1e-14) << "at " << i;
}

// A flat pattern at one level: every degree sees that level (exactly at 0
// degrees, where the bracket's left weight is 1).
struct flat_level_case {
    const char* name;
    double level;
    double stored;  // what every degree holds
};

void PrintTo(const flat_level_case& c, std::ostream* os) { *os << c.name; }

class resample_floor : public testing::TestWithParam<flat_level_case> {};

TEST_P(resample_floor, small_negative_values_are_floored) {
    const degree_values levels =
        resample_to_degrees(load_points({{0.0, GetParam().level}, {180.0, GetParam().level}}), std::cerr);
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], GetParam().stored) << "at " << i << " degrees";
}

INSTANTIATE_TEST_SUITE_P(levels, resample_floor,
                         testing::Values(flat_level_case{"just_above_minus_tenth", -0.099, 1e-06},
                                         flat_level_case{"tiny_negative", -1e-300, 1e-06},
                                         flat_level_case{"zero_stays_zero", 0.0, 0.0}),
                         case_name<flat_level_case>);

TEST(resample_to_degrees, minus_tenth_ends_run) {
    const pattern_points points = load_points({{0.0, -0.1}, {180.0, -0.1}});
    EXPECT_EXIT(resample_to_degrees(points, std::cerr), testing::ExitedWithCode(1),
                "^ Bogus interpolation at 0degrees\n$");
}

TEST(resample_to_degrees, stops_at_first_bogus_degree) {
    // The line from 0.9 at 0 to -0.1 at 10 degrees: 0.0 at 9 (kept), exactly
    // -0.1 at 10.
    const pattern_points points = load_points({{0.0, 0.9}, {10.0, -0.1}});
    EXPECT_EXIT(resample_to_degrees(points, std::cerr), testing::ExitedWithCode(1),
                "^ Bogus interpolation at 10degrees\n$");
}

TEST(resample_to_degrees, e_plane_file_ends_run_at_107_degrees) {
    const fitted r(load_points(
        {{0.0, power_of_db(0.0)}, {30.0, power_of_db(3.0)}, {60.0, power_of_db(10.0)}, {90.0, power_of_db(20.0)}}));
    // The end cubic turns negative a few degrees past 90 and stays above
    // -0.1 up to 106 degrees, where the run would still go on.
    int first_negative = -1;
    for (int i = 91; i <= 106; ++i) {
        const double y = splint_at(r, i);
        EXPECT_GT(y, -0.1) << "at " << i << " degrees";
        if (y < 0.0 && first_negative < 0) first_negative = i;
    }
    EXPECT_GT(first_negative, 90);
    EXPECT_LT(first_negative, 100);
    EXPECT_LE(splint_at(r, 107.0), -0.1);
    EXPECT_EXIT(resample_to_degrees(r.points, std::cerr), testing::ExitedWithCode(1),
                "^ Bogus interpolation at 107degrees\n$");
}

// Voltage of the mean power, at every degree.
struct voltage_case {
    const char* name;
    double ep;
    double hp;
    double average_v;  // from the mean of Ep and Hp
};

void PrintTo(const voltage_case& c, std::ostream* os) { *os << c.name; }

class voltage : public testing::TestWithParam<voltage_case> {};

TEST_P(voltage, from_power_patterns) {
    const voltage_case& c = GetParam();
    degree_values ep, hp;
    ep.fill(c.ep);
    hp.fill(c.hp);
    const degree_values vfeed = feed_voltage(ep, hp);
    for (std::size_t i = 0; i < vfeed.size(); ++i) {
        if (c.average_v == 0.0)
            EXPECT_EQ(vfeed[i], 0.0) << "at " << i;
        else
            EXPECT_NEAR(vfeed[i] / c.average_v, 1.0, 1e-12) << "at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(cases, voltage,
                         testing::Values(voltage_case{"both_at_maximum", 1.0, 1.0, 1.0},
                                         voltage_case{"h_plane_empty", 1.0, 0.0, std::sqrt(0.5)},
                                         voltage_case{"e_plane_empty", 0.0, 1.0, std::sqrt(0.5)},
                                         voltage_case{"both_at_floor", 1e-06, 1e-06, 1e-03},
                                         voltage_case{"both_zero", 0.0, 0.0, 0.0},
                                         voltage_case{"unequal_planes", 0.25, 0.01, std::sqrt(0.13)}),
                         case_name<voltage_case>);

TEST(feed_voltage, exact_for_whole_decibel_steps) {
    degree_values ep;
    for (std::size_t i = 0; i < ep.size(); ++i) ep[i] = power_of_db(static_cast<double>(i % 40));
    const degree_values vfeed = feed_voltage(ep, ep);
    for (std::size_t i = 0; i < vfeed.size(); ++i)
        EXPECT_NEAR(vfeed[i] / std::pow(10.0, -0.05 * static_cast<double>(i % 40)), 1.0, 1e-12) << "at " << i;
}

// The resampled pattern checked for what the page cannot show: the first
// degree whose ratio is not a number or above the page's limit is named.
struct resampled_case {
    const char* name;
    std::size_t deg;
    double ratio;
    const char* message;  // as a regular expression; "" for no stop
};
void PrintTo(const resampled_case& c, std::ostream* os) { *os << c.name; }

class resampled_check : public testing::TestWithParam<resampled_case> {};

TEST_P(resampled_check, stops_at_the_first_value_the_page_cannot_show) {
    const resampled_case& c = GetParam();
    degree_values current;
    current.fill(1.0);
    current[c.deg] = c.ratio;
    if (*c.message == '\0') {
        check_resampled(current, "P.txt", std::cerr);  // returns
    } else {
        current[c.deg + 1] = std::nan("");  // a later fault is not the one named
        EXPECT_EXIT(check_resampled(current, "P.txt", std::cerr), testing::ExitedWithCode(1), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    values, resampled_check,
    testing::Values(resampled_case{"not_a_number", 7, std::nan(""),
                                   "^Pattern of input file P\\.txt cannot be resampled at 7 degrees\\. \n$"},
                    resampled_case{
                        "above_the_limit", 36, 2 * max_drawn_ratio,
                        "^Pattern of input file P\\.txt too far above the maximum to draw at 36 degrees\\. \n$"},
                    resampled_case{"at_the_limit_is_drawn", 90, max_drawn_ratio, ""},
                    resampled_case{"floor_is_drawn", 180 - 1, 1e-06, ""}),
    case_name<resampled_case>);

// ---------------------------------------------------------------------------
// The elementary functions that builds on other C libraries use, against
// references in long double (64 bits of mantissa): each result must be the
// double nearest to the exact value wherever the reference can tell which
// that is (not within 1/256 of an ulp of a point halfway between two
// doubles), and within one ulp everywhere. log10, formed as the GNU C
// library forms it, is held to that library's own bound of two ulps.

namespace {

// 1: d is the double nearest to the reference r; 0: r is too near a
// midpoint to tell; -1: d is another double.
int nearest_check(double d, long double r) {
    const double n = static_cast<double>(r);
    const double up = std::nextafter(n, HUGE_VAL), down = std::nextafter(n, -HUGE_VAL);
    const long double ulp = static_cast<long double>(up) - static_cast<long double>(n);
    const long double mid = r >= static_cast<long double>(n)
                                ? (static_cast<long double>(n) + static_cast<long double>(up)) / 2
                                : (static_cast<long double>(n) + static_cast<long double>(down)) / 2;
    if (std::fabs(r - mid) < std::fabs(ulp) / 256) return 0;
    return d == n ? 1 : -1;
}

struct elementary_case {
    const char* name;
    double (*function)(double, double);  // the version under test
    long double (*reference)(double, double);
    double low, high;   // arguments drawn uniformly from [low, high)
    bool power_of_ten;  // the argument is 10^(uniform draw)
    bool nearest;       // held to the nearest double, else to max_ulps
    int max_ulps;
};
void PrintTo(const elementary_case& c, std::ostream* os) { *os << c.name; }

class portable_elementary : public testing::TestWithParam<elementary_case> {};

TEST_P(portable_elementary, rounds_to_the_nearest_double) {
    // MinGW's long double functions are not exact enough to be the
    // reference; the Linux builds check the same code, which gives the same
    // bits in the Windows build.
    SKIP_ON_WINDOWS("no exact long double reference");
    const elementary_case& c = GetParam();
    // A fixed generator; the draws are made from its raw bits so that every
    // standard library draws the same arguments.
    std::mt19937_64 bits(20261222);
    auto draw = [&bits](double low, double high) {
        return low + (high - low) * static_cast<double>(bits() >> 11) * 0x1p-53;
    };
    int wrong = 0, far = 0;
    for (int k = 0; k < 20000; ++k) {
        const double a = c.power_of_ten ? std::pow(10.0, draw(c.low, c.high)) : draw(c.low, c.high);
        const double b = draw(-1.0, 1.0);  // the x of atan2; unused by the others
        const double got = c.function(a, b);
        const long double want = c.reference(a, b);
        const long double ulp =
            std::fabs(static_cast<long double>(std::nextafter(static_cast<double>(want), HUGE_VAL)) -
                      static_cast<long double>(static_cast<double>(want)));
        if (std::fabs(static_cast<long double>(got) - want) > c.max_ulps * ulp) ++far;
        if (c.nearest && nearest_check(got, want) < 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "results that are not the nearest double";
    EXPECT_EQ(far, 0) << "results more than " << c.max_ulps << " ulp off";
}

INSTANTIATE_TEST_SUITE_P(
    elementary, portable_elementary,
    testing::Values(
        // Powers of ten of a level in dB (-0.1 dB ... -340 dB and above).
        elementary_case{"exp10_of_levels", [](double a, double) { return portable::exp10(a); },
                        [](double a, double) { return std::pow(10.0L, static_cast<long double>(a)); }, -40, 40, false,
                        true, 1},
        elementary_case{"exp10_near_0", [](double a, double) { return portable::exp10(a); },
                        [](double a, double) { return std::pow(10.0L, static_cast<long double>(a)); }, -1e-3, 1e-3,
                        false, true, 1},
        // Angles in radians as the plots and the integration use them.
        elementary_case{"sin", [](double a, double) { return portable::sin(a); },
                        [](double a, double) { return std::sin(static_cast<long double>(a)); }, -7, 7, false, true, 1},
        elementary_case{"cos", [](double a, double) { return portable::cos(a); },
                        [](double a, double) { return std::cos(static_cast<long double>(a)); }, -7, 7, false, true, 1},
        elementary_case{"tan", [](double a, double) { return portable::tan(a); },
                        [](double a, double) { return std::tan(static_cast<long double>(a)); }, -1.5, 1.5, false, true,
                        1},
        elementary_case{
            "atan2", [](double a, double b) { return portable::atan2(a, b); },
            [](double a, double b) { return std::atan2(static_cast<long double>(a), static_cast<long double>(b)); }, -1,
            1, false, true, 1},
        // Power ratios from 1e-30 to 1e34.
        elementary_case{"log10", [](double a, double) { return portable::log10(a); },
                        [](double a, double) { return std::log10(static_cast<long double>(a)); }, -30, 34, true, false,
                        2}),
    case_name<elementary_case>);

}  // namespace

namespace {

// The cosine and sine taken together, over the whole turn they are meant
// for and at its ends: within 2e-15 of long double references, and the
// exact values at 0.
TEST(portable_elementary, cos_sin_stays_within_its_bound) {
    SKIP_ON_WINDOWS("no exact long double reference");
    std::mt19937_64 bits(20270104);
    std::vector<double> angles = {
        0.0, -0.0, 3.14159265358979323846, -3.14159265358979323846, 1e-300, 1.5707963267948966};
    for (int k = 0; k < 20000; ++k)
        angles.push_back(-3.14159265358979323846 +
                         6.28318530717958647692 * static_cast<double>(bits() >> 11) * 0x1p-53);
    long double worst = 0.0L;
    for (double x : angles) {
        double c = 0.0, s = 0.0;
        portable::cos_sin(x, c, s);
        worst = std::max({worst, std::fabs(static_cast<long double>(c) - std::cos(static_cast<long double>(x))),
                          std::fabs(static_cast<long double>(s) - std::sin(static_cast<long double>(x)))});
    }
    EXPECT_LT(worst, 2e-15L);
    double c = 0.0, s = 0.0;
    portable::cos_sin(0.0, c, s);
    EXPECT_EQ(c, 1.0);
    EXPECT_EQ(s, 0.0);
}

std::uint64_t bits_of(double value) {
    std::uint64_t b = 0;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// A memo gives the function's own double for every argument, asked once or
// again, after others have taken its slot or not, and two memos do not mix:
// a pool of arguments larger than the table, drawn in random order, with
// the whole degrees the plots ask for, zeros of both signs and NaN.
TEST(elementary_memo, gives_the_functions_own_results) {
    std::mt19937_64 bits(20261225);
    std::vector<double> pool;
    for (int degree = -360; degree <= 360; ++degree) pool.push_back(degree * (3.14159265358979323846 / 180.0));
    for (int k = 0; k < 5000; ++k) pool.push_back(-40.0 + 80.0 * static_cast<double>(bits() >> 11) * 0x1p-53);
    pool.push_back(0.0);
    pool.push_back(-0.0);
    pool.push_back(std::nan(""));
    const struct {
        const char* name;
        double (*remembering)(elementary::memo*, double);
        double (*direct)(double);
    } functions[] = {{"pow10", elementary::pow10, elementary::pow10},
                     {"log10", elementary::log10, elementary::log10},
                     {"sin", elementary::sin, elementary::sin},
                     {"cos", elementary::cos, elementary::cos}};
    elementary::memo memos[2];
    for (const auto& f : functions) {
        int wrong = 0;
        for (int k = 0; k < 40000; ++k) {
            const double x = std::fabs(pool[static_cast<std::size_t>(bits() % pool.size())]);
            const bool logarithm = f.direct == static_cast<double (*)(double)>(elementary::log10);
            const double argument = logarithm ? x : (k % 2 == 0 ? x : -x);
            if (bits_of(f.remembering(&memos[k % 3 == 0], argument)) != bits_of(f.direct(argument))) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << f.name;
    }
}

}  // namespace
