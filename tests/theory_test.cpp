// The printed efficiency table of ideal cos^n feeds against the continuous
// theory of a paraboloid fed from its focus.
//
// Feed: power pattern cos^n(theta) for theta below 90 degrees and nothing
// behind, the same in both planes, so the field is g = cos^m(theta) with
// m = n/2. With psi the half-angle, c = cos(psi), and no blockage:
//   A(psi) = int_0^psi g tan(theta/2) dtheta = int_c^1 u^m / (1 + u) du
//            (u = cos theta, tan(theta/2) dtheta = -du / (1 + u))
//   P(psi) = int_0^psi g^2 sin(theta) dtheta = (1 - c^(n+1)) / (n + 1)
//   illumination = K A^2 / P(psi),  K = 2 / tan^2(psi/2)
//   spillover    = P(psi) / P(pi/2)
//   total        = illumination * spillover
// For whole m, I_k = int_c^1 u^k / (1 + u) du follows from I_0 = ln(2/(1+c))
// and I_k = (1 - c^k)/k - I_(k-1): the closed forms of Silver (Microwave
// Antenna Theory and Design, 1949) and Kildal (Foundations of Antennas) for
// cos^n feeds of even n.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

constexpr double pi = 3.14159265358979323846;

struct efficiencies {
    double total_pct;
    double illum_pct;
    double spill_pct;
};

// Continuous theory for the cos^n power pattern, n even, psi in (0, pi/2].
efficiencies cos_n_theory(int n, double psi_rad) {
    const int m = n / 2;
    const double c = std::cos(psi_rad);
    double a = std::log(2.0 / (1.0 + c));
    for (int k = 1; k <= m; ++k) a = (1.0 - std::pow(c, k)) / k - a;
    const double p_rim = (1.0 - std::pow(c, n + 1)) / (n + 1);
    const double p_all = 1.0 / (n + 1);
    const double t = std::tan(psi_rad / 2.0);
    const double illum = 2.0 / (t * t) * a * a / p_rim;
    const double spill = p_rim / p_all;
    return {100.0 * illum * spill, 100.0 * illum, 100.0 * spill};
}

// One printed row of the efficiency table.
struct table_row {
    int half_angle_deg = 0;
    double f_over_D = 0.0;
    double edge_db = 0.0;
    double total_pct = 0.0, illum_pct = 0.0, spill_pct = 0.0, blockage_pct = 0.0;
};

// The rows of the table in stdout: every line that reads as a row.
std::vector<table_row> table_rows(const std::string& out) {
    std::vector<table_row> rows;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        table_row r;
        char tail = 0;
        if (std::sscanf(line.c_str(), " %d %lf %lf dB %lf%% %lf%% %lf%% %lf%c", &r.half_angle_deg, &r.f_over_D,
                        &r.edge_db, &r.total_pct, &r.illum_pct, &r.spill_pct, &r.blockage_pct, &tail) == 8 &&
            tail == '%')
            rows.push_back(r);
    }
    return rows;
}

const std::vector<int> printed_half_angles = {20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90};

// A cos^n pattern file with a point at every whole degree. At whole degrees
// the resampling spline returns the file's own points exactly, so the
// program integrates cos^n itself and no interpolation error enters. From 90
// degrees on, and where cos^n falls further, the level is a floor of 120 dB,
// a power of 1e-12: the rim direction at 90 degrees must carry some power,
// and this floor changes no integral by a printed digit.
std::string cos_n_pattern(int n) {
    std::ostringstream f;
    f << "cos^" << n << " power pattern, every degree\n";
    char line[64];
    for (int deg = 0; deg <= 180; ++deg) {
        double level_db = 120.0;
        if (deg < 90) level_db = std::fmin(-10.0 * n * std::log10(std::cos(deg * pi / 180.0)), 120.0);
        std::snprintf(line, sizeof line, "%d\t%.6f\n", deg, level_db);
        f << line;
    }
    return f.str();
}

// Dish 10 wavelengths, feed diameter 0 (no blockage), empty title, black.
const char answers[] = "10\n0\n\nn\n";

// How close a table must come to theory.
struct limits {
    double efficiency_pct;  // each efficiency, in percentage points
    double edge_db;         // edge illumination, where it is checked
    double edge_above_db;   // edge checked only where theory is above this
                            // level, well clear of the file's floor
};

// Compares every printed row with the theory for cos^n; the edge
// illumination must read 10 n log10(cos psi).
void expect_rows_match_theory(const run_result& r, int n, const limits& lim) {
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<table_row> rows = table_rows(r.out);
    std::vector<int> angles;
    for (const table_row& row : rows) angles.push_back(row.half_angle_deg);
    ASSERT_EQ(angles, printed_half_angles) << r.out;

    for (const table_row& row : rows) {
        SCOPED_TRACE("half-angle " + std::to_string(row.half_angle_deg));
        const double psi = row.half_angle_deg * pi / 180.0;
        const efficiencies want = cos_n_theory(n, psi);
        EXPECT_NEAR(row.f_over_D, 1.0 / (4.0 * std::tan(psi / 2.0)), 0.0005);
        EXPECT_NEAR(row.illum_pct, want.illum_pct, lim.efficiency_pct);
        EXPECT_NEAR(row.spill_pct, want.spill_pct, lim.efficiency_pct);
        EXPECT_NEAR(row.total_pct, want.total_pct, lim.efficiency_pct);
        EXPECT_EQ(row.blockage_pct, 100.0);
        if (row.half_angle_deg < 90) {
            const double edge_db = 10.0 * n * std::log10(std::cos(psi));
            if (edge_db > lim.edge_above_db) {
                EXPECT_NEAR(row.edge_db, edge_db, lim.edge_db);
            }
        }
    }
}

std::string feed_name(const testing::TestParamInfo<int>& info) { return "cos" + std::to_string(info.param); }

// Tolerance, in percentage points, for the every-degree files.
// - Printing to 2 decimals: 0.005.
// - The dB levels written with 6 decimals, ratios within 1.2e-7, and degrees_per_radian
//   (57.29577951) against 180/pi, 5e-11 relative: below any printed digit.
// - Quadrature, step h = 1 degree = 0.01745 rad. Each interval's voltage is
//   the mean of the voltages at its ends, which exceeds the field at its
//   middle by h^2/8 g'' to leading order; relative to g that is h^2/8 g''/g,
//   and for g = cos^(n/2) theta, g''/g = -n/2 on the axis, where the
//   integrals take most of their weight. A enters squared, so an efficiency
//   moves by about 2 (h^2/8)(n/2) = n h^2/8 = 3.8e-5 n of itself, at most
//   0.0038 n percentage points; the midpoint rule's own error, h^2/24 of the
//   integrand's curvature, is smaller and partly cancels it.
// Hence 0.005 + 0.004 n. (The observed worst, over all rows, is 0.009 for
// n = 2 and 0.026 for n = 10.) The edge level is the file's own point,
// printed to 0.01 dB: 0.005 and the 6-decimal level. The 120 dB floor is
// 20 dB clear of the levels checked.
limits every_degree_limits(int n) { return {0.005 + 0.004 * n, 0.0051, -100.0}; }

class cos_n_every_degree : public testing::TestWithParam<int> {};

TEST_P(cos_n_every_degree, table_matches_continuous_theory) {
    const int n = GetParam();
    temp_dir dir;
    const std::string pattern = dir.write("cos.txt", cos_n_pattern(n));
    const run_result r = run_talvorin({pattern, pattern, dir.file("out.eps")}, answers);
    expect_rows_match_theory(r, n, every_degree_limits(n));
}

// Even n, from a broad feed for deep dishes to a narrow one for shallow dishes.
INSTANTIATE_TEST_SUITE_P(theory, cos_n_every_degree, testing::Values(2, 4, 6, 8, 10), feed_name);

// The bundled cos^n examples are sampled every 2 degrees to 90, levels
// rounded to 0.01 dB and written as 60 dB past 60 dB. Rounding moves each
// power by at most 10^0.0005 - 1 = 0.115 %, so a ratio of two integrals,
// A^2 against P, by at most twice that: 0.23 percentage points even if every
// rounding went the same way. The spline between 2-degree knots misses a
// smooth cos^n by (5/384) h^4 |f''''|, at most about 1e-5 of the maximum
// for n = 6, and the 60 dB floor adds less than 1e-6 of the power: together
// at most 0.01 percentage points. With printing and the quadrature allowance
// above: 0.25 + 0.004 n. (Observed: at most 0.04.) A file of another n, or a shifted angle scale, is off by whole
// percentage points. The edge level, at half-angles between the knots too:
// 0.005 dB of rounding in the file, 0.005 of printing, and the spline's
// share, which the 2-degree knots keep to about 0.001 dB down to 20 dB
// above the floor.
class cos_n_example : public testing::TestWithParam<int> {};

TEST_P(cos_n_example, bundled_files_match_continuous_theory) {
    const int n = GetParam();
    temp_dir dir;
    const std::string base = "examples/cos" + std::to_string(n);
    const run_result r =
        run_talvorin({source_path(base + "_E.txt"), source_path(base + "_H.txt"), dir.file("out.eps")}, answers);
    expect_rows_match_theory(r, n, {0.25 + 0.004 * n, 0.011, -40.0});
}

INSTANTIATE_TEST_SUITE_P(theory, cos_n_example, testing::Values(2, 4, 6), feed_name);

}  // namespace
