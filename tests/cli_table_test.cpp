// Whole runs of the real executable that end in the efficiency table: all
// of standard output, standard error and the exit status, compared exactly.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/names.h"
#include "support/run.h"

namespace {

// Pattern giving 0 dB at 0 and at 180 degrees: a feed of the same level in
// every direction.
const char uniform_pattern[] = "0 0\n180 0\n";

struct table_run_case {
    const char* name;
    const char* e_plane;  // pattern text, or "" to use the bundled example
    const char* h_plane;
    const char* diameters;  // dish and feed diameter answers
    const char* expected_file;
    const char* warnings = "";  // standard error after the argument-count line
};

void PrintTo(const table_run_case& c, std::ostream* os) { *os << c.name; }

class table_run : public testing::TestWithParam<table_run_case> {};

}  // namespace

TEST_P(table_run, prints_whole_table) {
    const table_run_case& c = GetParam();
    temp_dir dir;
    const std::string e_text = *c.e_plane ? c.e_plane : read_file(source_path("examples/horn_E.txt"));
    const std::string h_text = *c.h_plane ? c.h_plane : read_file(source_path("examples/horn_H.txt"));
    dir.write("E.txt", e_text);
    dir.write("H.txt", h_text);

    // Title and colour answers follow the diameters for the document header.
    const run_result run =
        run_talvorin({"E.txt", "H.txt", "out.eps"}, std::string(c.diameters) + "title\nn\n", dir.path());

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, std::string("3 files specified \n") + c.warnings);
    const std::string wanted = expected(c.expected_file);
    EXPECT_EQ(run.out, wanted) << first_difference(run.out, wanted);
}

INSTANTIATE_TEST_SUITE_P(
    feeds, table_run,
    testing::Values(
        table_run_case{"uniform_feed_unblocked", uniform_pattern, uniform_pattern, "10\n0\n",
                       "table_uniform_feed0.txt"},
        table_run_case{"uniform_feed_blocked", uniform_pattern, uniform_pattern, "10\n1\n", "table_uniform_feed1.txt"},
        // Feed of 20 wavelengths on a 10-wavelength dish: its shadow covers
        // the whole dish up to a half-angle of 70 degrees. The table is the
        // same with or without the warning about it.
        table_run_case{"uniform_feed_blocked_to_rim", uniform_pattern, uniform_pattern, "10\n20\n",
                       "table_uniform_feed20.txt",
                       "Warning: the feed (20 wavelengths) is as wide as the dish (10 wavelengths) or wider, "
                       "so it blocks the whole dish. \n"},
        table_run_case{"example_horn", "", "", "10\n1\n", "table_horn_examples.txt"}),
    case_name<table_run_case>);

TEST(table_run_stop, bogus_interpolation_ends_run_before_table) {
    temp_dir dir;
    dir.write("E.txt", "0 0\n30 3\n60 10\n90 20\n");
    dir.write("H.txt", uniform_pattern);
    const run_result run = run_talvorin({"E.txt", "H.txt", "out.eps"}, "10\n0\ntitle\nn\n", dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "3 files specified \n"
              "Warning: input file E.txt ends at 90 degrees; the pattern from there to 180 degrees is "
              "extrapolated, and the spillover depends on it. \n"
              " Bogus interpolation at 107degrees\n");
    // The E-plane echo is the last thing written: no H-plane read, no table.
    const std::string last_echo = "3: 90.0000\t20.00\t0.0100\n";
    ASSERT_GE(run.out.size(), last_echo.size());
    EXPECT_EQ(run.out.substr(run.out.size() - last_echo.size()), last_echo);
    EXPECT_FALSE(file_exists(dir.file("out.eps")));
}
