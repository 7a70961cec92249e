// Tests of the efficiency integration and its console table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/efficiency.h"
#include "base/constants.h"
#include "support/capture.h"
#include "support/names.h"
#include "support/text.h"
#include "writers/console_tables.h"

namespace {

// The table row printed for one half-angle, or "" when there is none.
std::string row_for(const std::string& table, int half_angle_deg) {
    const std::string start = "  " + std::to_string(half_angle_deg) + "    ";
    for (const std::string& line : lines_of(table))
        if (line.compare(0, start.size(), start) == 0) return line;
    return "";
}

// The inputs of the efficiency table and its results, as the tests set and
// read them.
struct table_record {
    degree_values vfeed{};
    double refl_dia = 0.0;
    double feed_dia = 0.0;
    efficiency_results results;

    // The results, then the table on std::cout, as a run makes them.
    void make_table() {
        results = efficiency_table(vfeed, {refl_dia, feed_dia}, std::cerr);
        print_efficiency_table(results, std::cout);
    }
};

}  // namespace

// Catches std::cout in a string for the test and gives the stream back with
// the format it had, so that tests pass in any order.
class efficiency_table_test : public testing::Test {
protected:
    void SetUp() override { r_ = std::make_unique<table_record>(); }

    // A feed of the same voltage in every direction.
    void uniform_feed(double refl_dia, double feed_dia) {
        for (double& v : r_->vfeed) v = 1.0;
        r_->refl_dia = refl_dia;
        r_->feed_dia = feed_dia;
    }

    std::string table() const { return out_.text(); }
    table_record& record() { return *r_; }

private:
    output_capture out_{std::cout};
    std::unique_ptr<table_record> r_;
};

TEST_F(efficiency_table_test, prints_headings_then_every_fifth_half_angle) {
    uniform_feed(10.0, 0.0);
    record().make_table();
    const std::vector<std::string> lines = lines_of(table());
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "  Half   f/D       Edge     --------EFFICIENCIES-------------");
    EXPECT_EQ(lines[3], " Angle            Illum     TOTAL    Illum     Spillover  Blockage");
    EXPECT_EQ(lines[4], "");
    for (std::size_t row = 0; row < 15; ++row)
        EXPECT_EQ(lines[5 + row].substr(0, 6), "  " + std::to_string(20 + 5 * row) + "  ") << "row " << row;
    EXPECT_EQ(table().back(), '\n');
}

// Golden rows of a uniform feed (each the full printed line).
struct golden_row_case {
    const char* name;
    double refl_dia;
    double feed_dia;
    int half_angle_deg;
    const char* row;
};

void PrintTo(const golden_row_case& c, std::ostream* os) { *os << c.name; }

class integrate_golden_row : public efficiency_table_test, public testing::WithParamInterface<golden_row_case> {};

TEST_P(integrate_golden_row, prints_row) {
    const golden_row_case& c = GetParam();
    uniform_feed(c.refl_dia, c.feed_dia);
    record().make_table();
    EXPECT_EQ(row_for(table(), c.half_angle_deg), c.row);
}

INSTANTIATE_TEST_SUITE_P(
    uniform_feed, integrate_golden_row,
    testing::Values(golden_row_case{"first_row_no_blockage", 10.0, 0.0, 20,
                                    "  20    1.418   0.00 dB    3.02%   99.99%     3.02%    100.00%"},
                    golden_row_case{"last_row_no_blockage", 10.0, 0.0, 90,
                                    "  90    0.250   0.00 dB    48.04%   96.09%     50.00%    100.00%"},
                    // Blockage angle atan2(1, 10 * 2 * 0.25) = 11.3 degrees: block_deg 11.
                    golden_row_case{"last_row_feed_of_one_wavelength", 10.0, 1.0, 90,
                                    "  90    0.250   0.00 dB    46.77%   96.09%     50.00%    97.35%"},
                    // No dish diameter: blockage angle 90 degrees, which degrees_per_radian (below
                    // 180/pi) turns into block_deg 89, so all rows but 90 are blocked.
                    golden_row_case{"blocked_to_rim", 0.0, 1.0, 85,
                                    "  85    0.273   0.00 dB    0.00%   96.96%     45.64%    0.00%"},
                    golden_row_case{"blocked_but_last_interval", 0.0, 1.0, 90,
                                    "  90    0.250   0.00 dB    0.03%   96.09%     50.00%    0.06%"}),
    case_name<golden_row_case>);

// A feed whose voltage falls off with angle, blocked by a feed support: the
// relations that hold whatever the pattern.
TEST_F(efficiency_table_test, total_is_product_of_three_and_zero_outside_20_to_90) {
    for (int i = 0; i < whole_degrees; ++i) {
        record().vfeed[static_cast<std::size_t>(i)] = std::pow(std::cos(0.5 * i / degrees_per_radian), 6.0) + 1e-3;
    }
    record().refl_dia = 12.0;
    record().feed_dia = 2.5;
    record().make_table();
    const efficiency_results& r = record().results;
    for (std::size_t k = 0; k < static_cast<std::size_t>(whole_degrees); ++k) {
        if (k >= 20 && k <= 90) {
            const double product = r.illum_eff[k] * r.spill_eff[k] * r.blockage_eff[k];
            EXPECT_NEAR(r.efficiency[k] / product, 1.0, 1e-12) << "at " << k;
            EXPECT_NEAR(r.f_over_D[k], 0.25 / std::tan(0.5 * static_cast<double>(k) / degrees_per_radian), 1e-12)
                << "at " << k;
            EXPECT_GT(r.illum_eff[k], 0.0);
            EXPECT_LE(r.illum_eff[k], 1.0);
            EXPECT_GT(r.spill_eff[k], 0.0);
            EXPECT_LE(r.spill_eff[k], 1.0);
            EXPECT_LT(r.blockage_eff[k], 1.0) << "the support shadows the centre at " << k;
        } else {
            EXPECT_EQ(r.f_over_D[k], 0.0) << "at " << k;
            EXPECT_EQ(r.efficiency[k], 0.0) << "at " << k;
            EXPECT_EQ(r.illum_eff[k], 0.0) << "at " << k;
            EXPECT_EQ(r.spill_eff[k], 0.0) << "at " << k;
            EXPECT_EQ(r.blockage_eff[k], 0.0) << "at " << k;
        }
    }
}

TEST_F(efficiency_table_test, edge_illumination_is_voltage_level_at_rim) {
    for (std::size_t i = 0; i < record().vfeed.size(); ++i)
        record().vfeed[i] = std::pow(10.0, -0.05 * (static_cast<double>(i) / 5.0));
    record().refl_dia = 10.0;
    record().make_table();
    // 20 degrees: -4 dB; 90 degrees: -18 dB; the minus sign is printed and
    // the columns move with it.
    EXPECT_EQ(row_for(table(), 20).substr(0, 24), "  20    1.418   -4.00 dB");
    EXPECT_EQ(row_for(table(), 90).substr(0, 25), "  90    0.250   -18.00 dB");
}

TEST_F(efficiency_table_test, table_ignores_earlier_format_and_gives_it_back) {
    uniform_feed(10.0, 0.0);
    const std::ios::fmtflags earlier = std::ios::scientific | std::ios::showpos | std::ios::uppercase;
    std::cout.setf(earlier);
    std::cout.precision(9);
    record().make_table();
    EXPECT_EQ(row_for(table(), 20), "  20    1.418   0.00 dB    3.02%   99.99%     3.02%    100.00%");
    EXPECT_EQ(std::cout.flags() & earlier, earlier);
    EXPECT_FALSE(std::cout.flags() & std::ios::showpoint);
    EXPECT_EQ(std::cout.precision(), 9);
}

// A voltage not above 0 at a half-angle 20..90 ends the run before any
// table line; elsewhere it only enters the integrals.
class integrate_zero_voltage : public testing::TestWithParam<int> {};

TEST_P(integrate_zero_voltage, ends_run_before_table) {
    auto r = std::make_unique<table_record>();
    for (double& v : r->vfeed) v = 1.0;
    r->refl_dia = 10.0;
    r->vfeed[static_cast<std::size_t>(GetParam())] = 0.0;
    // Standard output is sent to standard error here, so that the message
    // must be all that appears on either.
    EXPECT_EXIT(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            r->make_table();
        },
        testing::ExitedWithCode(1), "^ illegal log\\(\\)$");
}

INSTANTIATE_TEST_SUITE_P(half_angles, integrate_zero_voltage, testing::Values(20, 60, 90));

TEST_F(efficiency_table_test, zero_voltage_outside_half_angles_is_integrated) {
    uniform_feed(10.0, 0.0);
    record().vfeed[0] = 0.0;
    record().vfeed[19] = 0.0;
    record().vfeed[91] = 0.0;
    record().vfeed[180] = 0.0;
    record().make_table();
    EXPECT_EQ(lines_of(table()).size(), 20u);
    EXPECT_LT(record().results.illum_eff[20], 0.99) << "the hole at 19 degrees is in the integral";
}
