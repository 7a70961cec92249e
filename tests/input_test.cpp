// The pattern readers, in process: what they leave in the record and on the
// standard output's number format.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "input/text_file.h"
#include "record/talvorin.h"
#include "support/capture.h"
#include "support/run.h"

namespace {

// Captures std::cout for one test and restores its buffer and format
// afterwards: the reader leaves the stream in fixed-point notation, and the
// next test must not inherit that.
class reader_fixture : public ::testing::Test {
protected:
    std::string output() const { return captured_.text(); }
    std::string file(const std::string& name, const std::string& content) { return dir_.write(name, content); }

    talvorin record;

private:
    temp_dir dir_;
    output_capture captured_{std::cout};
};

}  // namespace

TEST_F(reader_fixture, stores_points_ratios_and_counts) {
    record.fpdata_in(file("E.txt", "head\n0 0\n10 3\n20 10\n30 -3\n").c_str());
    ASSERT_EQ(record.in_count, 4);
    EXPECT_EQ(record.npatt, 1);
    const double angles[] = {0, 10, 20, 30};
    const double levels[] = {0, 3, 10, -3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(record.in_ang[i], angles[i]);
        EXPECT_EQ(record.in_dB[i], levels[i]);
        EXPECT_DOUBLE_EQ(record.in_ratio[i], std::pow(10.0, -0.1 * levels[i]));
    }
    EXPECT_NEAR(record.in_ratio[1], 0.5012, 1e-4);  // 3 dB is about half the power
    EXPECT_NEAR(record.in_ratio[3], 1.9953, 1e-4);  // a negative level lies above the maximum
}

TEST_F(reader_fixture, leaves_standard_output_fixed_with_point_shown) {
    record.fpdata_in(file("E.txt", "0 0\n10 1\n").c_str());
    EXPECT_EQ(std::cout.flags() & std::ios::floatfield, std::ios::fixed);
    EXPECT_TRUE(std::cout.flags() & std::ios::showpoint);
    EXPECT_EQ(std::cout.precision(), 4);
}

TEST_F(reader_fixture, second_file_overwrites_from_the_start_and_keeps_the_rest) {
    record.fpdata_in(file("E.txt", "0 0\n10 1\n20 2\n30 3\n").c_str());
    record.fpdata_in(file("H.txt", "0 5\n40 6\n").c_str());
    EXPECT_EQ(record.npatt, 2);
    ASSERT_EQ(record.in_count, 2);
    EXPECT_EQ(record.in_ang[1], 40.0);
    EXPECT_EQ(record.in_dB[1], 6.0);
    // Beyond the new count the first file's points stay; nothing reads them.
    EXPECT_EQ(record.in_ang[2], 20.0);
    EXPECT_EQ(record.in_ang[3], 30.0);
    EXPECT_EQ(record.in_dB[3], 3.0);
}

TEST_F(reader_fixture, plain_reader_takes_bare_pairs_and_skips_line_tails) {
    record.fdata_in(file("plain.txt", "0 0 first\n10 10\r\n20 20 x y z\n").c_str());
    ASSERT_EQ(record.in_count, 3);
    EXPECT_EQ(record.npatt, 1);
    EXPECT_EQ(record.in_ang[2], 20.0);
    EXPECT_DOUBLE_EQ(record.in_ratio[1], 0.1);
    EXPECT_EQ(output(), "0   0   0   1\n1   10   10   0.1\n2   20   20   0.01\n");
}

TEST_F(reader_fixture, plain_reader_stops_at_the_first_unreadable_pair) {
    record.fdata_in(file("plain.txt", "0 0\n10 x\n20 20\n").c_str());
    EXPECT_EQ(record.in_count, 1);
}

TEST(skip_rest_line, discards_through_the_line_feed_or_to_the_end) {
    talvorin record;
    std::istringstream in("rest of line\nnext\nlast");
    record.SkipRestLine(in);
    std::string word;
    in >> word;
    EXPECT_EQ(word, "next");
    record.SkipRestLine(in);
    record.SkipRestLine(in);  // no line feed left: stops at the end
    EXPECT_TRUE(in.eof());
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
