// The pattern reader, in process: the points it gives and its echo; the
// text-mode file under it.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "input/pattern_reader.h"
#include "input/text_file.h"
#include "support/capture.h"
#include "support/run.h"

namespace {

// Captures std::cout for one test and restores its buffer and format
// afterwards.
class reader_fixture : public ::testing::Test {
protected:
    std::string output() const { return captured_.text(); }
    std::string file(const std::string& name, const std::string& content) { return dir_.write(name, content); }

private:
    temp_dir dir_;
    output_capture captured_{std::cout};
};

}  // namespace

TEST_F(reader_fixture, stores_points_ratios_and_counts) {
    const pattern_points points =
        read_pattern(file("E.txt", "head\n0 0\n10 3\n20 10\n30 -3\n").c_str(), std::cout, 6, std::cout, std::cerr);
    ASSERT_EQ(points.count, 4);
    const double angles[] = {0, 10, 20, 30};
    const double levels[] = {0, 3, 10, -3};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(points.angle_deg[i], angles[i]);
        EXPECT_EQ(points.level_db[i], levels[i]);
        EXPECT_DOUBLE_EQ(points.ratio[i], std::pow(10.0, -0.1 * levels[i]));
    }
    EXPECT_NEAR(points.ratio[1], 0.5012, 1e-4);  // 3 dB is about half the power
    EXPECT_NEAR(points.ratio[3], 1.9953, 1e-4);  // a negative level lies above the maximum
}

// The echo's numbers are fixed-point: the first angle with the decimals
// asked for, every later one with 4, levels with 2, ratios with 4; the
// stream's own format is given back.
TEST_F(reader_fixture, echoes_in_fixed_point_and_gives_the_format_back) {
    std::cout.precision(9);
    read_pattern(file("E.txt", "0 0\n10 1\n").c_str(), std::cout, 6, std::cout, std::cerr);
    read_pattern(file("H.txt", "0 5\n40 6\n").c_str(), std::cout, 4, std::cout, std::cerr);
    EXPECT_EQ(output(),
              "0: 0.000000\t0.00\t1.0000\n1: 10.0000\t1.00\t0.7943\n"
              "0: 0.0000\t5.00\t0.3162\n1: 40.0000\t6.00\t0.2512\n");
    EXPECT_EQ(std::cout.flags() & std::ios::floatfield, std::ios::fmtflags());
    EXPECT_FALSE(std::cout.flags() & std::ios::showpoint);
    EXPECT_EQ(std::cout.precision(), 9);
}

TEST(text_file, drops_carriage_returns_and_stops_at_ctrl_z) {
    temp_dir dir;
    // Larger than the reading chunk, so that filtering across chunks is covered.
    std::string body;
    for (int k = 0; k < 3000; ++k) body += "ab\r\n";
    std::string path = dir.write("t.txt", "\r\r" + body +
                                              "end\x1a"
                                              "hidden\n");
    text_file in(path.c_str());
    ASSERT_TRUE(in.is_open());
    std::ostringstream all;
    all << in.rdbuf();
    std::string wanted;
    for (int k = 0; k < 3000; ++k) wanted += "ab\n";
    EXPECT_EQ(all.str(), wanted + "end");
}

TEST(text_file, missing_file_is_not_open_and_reads_nothing) {
    text_file in("/nonexistent/dir/file.txt");
    EXPECT_FALSE(in.is_open());
    EXPECT_TRUE(in.fail());
}
