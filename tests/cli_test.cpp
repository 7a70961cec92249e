// Runs of the real executable: the dialogue, the command line, the open
// check and the echo of the pattern files, compared whole with what the
// program must print.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command.h"
#include "support/dialogue.h"
#include "support/names.h"
#include "support/run.h"

namespace {

const std::string cannot_open = cannot_open_input;
const std::string missing_h = "Input file missing.txt: No such file or directory. \n";

// A feed of the same level in every direction: 0 dB on axis and behind.
const std::string uniform_file = "uniform feed\n0 0\n180 0\n";
// Its echo as the first file of a run (first angle with 6 decimals) and as
// the second (every angle with 4).
const std::string uniform_echo_first = "uniform feed\n0: 0.000000\t0.00\t1.0000\n1: 180.0000\t0.00\t1.0000\n";
const std::string uniform_echo_later = "uniform feed\n0: 0.0000\t0.00\t1.0000\n1: 180.0000\t0.00\t1.0000\n";

struct files_fixture : ::testing::Test {
    temp_dir dir;
    void SetUp() override {
        dir.write("E.txt", uniform_file);
        dir.write("H.txt", uniform_file);
    }
    run_result run(const std::vector<std::string>& args, const std::string& input) {
        return run_talvorin(args, input, dir.path());
    }
};

void expect_output(const run_result& r, const std::string& out, const std::string& err, int status) {
    EXPECT_EQ(r.out, out) << first_difference(r.out, out);
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.status, status);
}

// ---------------------------------------------------------------------------
// The command line decides which names are asked for.

struct argument_case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string stdout_text;  // expected, built below from the pieces
    const char* err;
};
void PrintTo(const argument_case& c, std::ostream* os) { *os << c.name; }

class command_line_names : public ::testing::TestWithParam<argument_case> {};

TEST_P(command_line_names, are_not_asked_for_again) {
    const argument_case& c = GetParam();
    temp_dir run_dir;
    run_dir.write("E.txt", uniform_file);
    run_dir.write("H.txt", uniform_file);
    const run_result r = run_talvorin(c.args, c.input, run_dir.path());
    expect_output(r, c.stdout_text, c.err, 0);
    EXPECT_TRUE(file_exists(run_dir.file("out.eps")));
}

const std::string after_e = uniform_echo_first;
const std::string after_h = uniform_echo_later + uniform_feed0_table();
const std::string tail = document_questions + closing;

INSTANTIATE_TEST_SUITE_P(
    dialogue, command_line_names,
    ::testing::Values(argument_case{"no_arguments",
                                    {},
                                    "10\n0\nE.txt\nH.txt\nout.eps\nMy dish\nn\n",
                                    dialogue_start + e_prompt + after_e + h_prompt + after_h + out_prompt + tail,
                                    "0 files specified \n"},
                      argument_case{"one_argument",
                                    {"E.txt"},
                                    "10\n0\nH.txt\nout.eps\nMy dish\nn\n",
                                    dialogue_start + after_e + h_prompt + after_h + out_prompt + tail,
                                    "1 files specified \n"},
                      argument_case{"two_arguments",
                                    {"E.txt", "H.txt"},
                                    "10\n0\nout.eps\nMy dish\nn\n",
                                    dialogue_start + after_e + after_h + out_prompt + tail,
                                    "2 files specified \n"},
                      argument_case{"three_arguments",
                                    {"E.txt", "H.txt", "out.eps"},
                                    "10\n0\nMy dish\nn\n",
                                    dialogue_start + after_e + after_h + tail,
                                    "3 files specified \n"},
                      argument_case{"five_arguments_two_ignored",
                                    {"E.txt", "H.txt", "out.eps", "x", "y"},
                                    "10\n0\nMy dish\nn\n",
                                    dialogue_start + after_e + after_h + tail,
                                    "5 files specified \n"},
                      argument_case{"answers_two_on_a_line",
                                    {},
                                    "10 0\nE.txt H.txt out.eps\nMy dish\nn\n",
                                    dialogue_start + e_prompt + after_e + h_prompt + after_h + out_prompt + tail,
                                    "0 files specified \n"},
                      argument_case{"blank_lines_answer_nothing",
                                    {"E.txt", "H.txt", "out.eps"},
                                    "\n  \n10\n\t\n0\nMy dish\nn\n",
                                    dialogue_start + after_e + after_h + tail,
                                    "3 files specified \n"}),
    case_name<argument_case>);

using dialogue = files_fixture;

TEST_F(dialogue, long_names_are_taken_whole) {
    const std::string long_name(120, 'e');
    dir.write(long_name, uniform_file);
    run_result r = run({}, "10\n0\n" + long_name + "\nH.txt\nout.eps\nt\nn\n");
    expect_output(r,
                  dialogue_start + e_prompt + uniform_echo_first + h_prompt + uniform_echo_later +
                      uniform_feed0_table() + out_prompt + document_questions + closing,
                  "0 files specified \n", 0);
}

TEST_F(dialogue, a_diameter_that_is_not_a_whole_number_word_ends_the_run) {
    // A diameter is a whole word that is a decimal number. Anything else ends
    // the run there and asks nothing more, rather than take the word as the
    // E-plane file name or split it into a number and a rest. Several of
    // these are words that a C++ stream reads in part, and differently with
    // each standard library (letters a-f, x, p, i, n, an exponent without
    // digits, an overflow): the answer must be the same everywhere.
    const char* const words[] = {"abc", "1ex", "-x", "1e999", "10.5x", "0x10", "1e", "10,5", "inf", "nan"};
    for (const char* word : words) {
        SCOPED_TRACE(word);
        expect_output(run({}, std::string(word) + "\n10\n"), up_to_dish_prompt,
                      "0 files specified \nCannot read the dish diameter from \"" + std::string(word) +
                          "\": give a number of wavelengths, such as 10.5. \n",
                      1);
        expect_output(run({}, "10\n" + std::string(word) + "\nE.txt\n"), dialogue_start,
                      "0 files specified \nCannot read the feed diameter from \"" + std::string(word) +
                          "\": give a number of wavelengths, such as 1.2. \n",
                      1);
    }
}

TEST_F(dialogue, exhausted_input_ends_the_run_where_it_ends) {
    expect_output(run({}, ""), up_to_dish_prompt, "0 files specified \nNo dish diameter given: the input ended. \n", 1);
    // After the E-plane name the H-plane read gets nothing: it must not
    // reuse the E-plane name.
    expect_output(run({}, "10 0 E.txt"), dialogue_start + e_prompt + uniform_echo_first + h_prompt + cannot_open,
                  "0 files specified \nNo H-plane file name given: the input ended. \n", 1);
}

TEST_F(dialogue, missing_input_files_end_the_run) {
    expect_output(run({"nothere.txt", "H.txt", "out.eps"}, "10\n0\n"), dialogue_start + cannot_open,
                  "3 files specified \nInput file nothere.txt: No such file or directory. \n", 1);
    // The H-plane check comes after the E-plane file has been read and echoed,
    // before any output file exists.
    expect_output(run({"E.txt", "nothere.txt", "out.eps"}, "10\n0\n"),
                  dialogue_start + uniform_echo_first + cannot_open,
                  "3 files specified \nInput file nothere.txt: No such file or directory. \n", 1);
    EXPECT_FALSE(file_exists(dir.file("out.eps")));
    // A directory opens on this system but is no pattern file.
    expect_output(run({".", "H.txt", "out.eps"}, "10\n0\n"), dialogue_start + cannot_open,
                  "3 files specified \nInput file .: Is a directory. \n", 1);
}

TEST(command_line, help_and_version_print_only_themselves) {
    for (const char* flag : {"-h", "--help"}) {
        run_result r = run_talvorin({flag, "E.txt"}, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("Usage: talvorin [E-plane-file [H-plane-file [output.eps]]]\n", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--version"), std::string::npos);
        EXPECT_NE(r.out.find("README"), std::string::npos);
    }
    run_result r = run_talvorin({"--version"}, "");
    expect_output(r, "talvorin 1.0\n", "", 0);
}

// ---------------------------------------------------------------------------
// The pattern reader, seen through the echo of the first file. The H-plane
// file is missing, so each run stops right after the echo.

struct reader_case {
    const char* name;
    std::string file;
    std::string echo;           // everything the reader prints for that file
    std::string warnings = "";  // what it writes on the standard error
};

void PrintTo(const reader_case& c, std::ostream* os) { *os << c.name; }

class pattern_echo : public ::testing::TestWithParam<reader_case> {};

TEST_P(pattern_echo, echoes_the_file_as_read) {
    const reader_case& c = GetParam();
    temp_dir dir;
    dir.write("E.txt", c.file);
    run_result r = run_talvorin({"E.txt", "missing.txt"}, "10\n0\n", dir.path());
    expect_output(r, dialogue_start + c.echo + cannot_open, "2 files specified \n" + c.warnings + missing_h, 1);
}

// A small pattern the spline takes without trouble, and its echo as the
// first file of a run.
const std::string pattern_text = "0 0\n10 1\n180 0\n";
const std::string pattern_echo_text =
    "0: 0.000000\t0.00\t1.0000\n1: 10.0000\t1.00\t0.7943\n2: 180.0000\t0.00\t1.0000\n";

const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";

INSTANTIATE_TEST_SUITE_P(
    reader, pattern_echo,
    ::testing::Values(
        // Every file ends its data at 180 degrees with levels the spline
        // passes smoothly, so each run gets through the resampling and stops
        // at the missing H-plane file.
        reader_case{"first_data_line_six_decimals_later_four", "0 0\n10 10\n20 20\n180 40\n",
                    "0: 0.000000\t0.00\t1.0000\n1: 10.0000\t10.00\t0.1000\n2: 20.0000\t20.00\t0.0100\n"
                    "3: 180.0000\t40.00\t0.0001\n"},
        reader_case{"text_lines_of_every_kind",
                    "E-plane horn pattern\n\n 20 20\n\t30 3\n-5 1\n+5 1\n.5 1\nangle dB\n0 0\n10 1\n180 0\n",
                    "E-plane horn pattern\n\n 20 20\n\t30 3\n-5 1\n+5 1\n.5 1\nangle dB\n" + pattern_echo_text,
                    "Warning: input file E.txt has 2 lines such as line 5 that start with a sign; they are read "
                    "as text, since angles are degrees off the axis, from 0 up. \n"},
        reader_case{"trailing_words_and_tabs", "0\t0\n10 10 measured\n20\t 20 x y\n180 40\n",
                    "0: 0.000000\t0.00\t1.0000\n1: 10.0000\t10.00\t0.1000\n2: 20.0000\t20.00\t0.0100\n"
                    "3: 180.0000\t40.00\t0.0001\n"},
        reader_case{"number_extraction_stops_where_a_number_ends", "0 0.3\n1.2.3 4\n180 0.3\n",
                    "0: 0.000000\t0.30\t0.9333\n1: 1.2000\t0.30\t0.9333\n2: 180.0000\t0.30\t0.9333\n"},
        // A unit or a letter right after the level is the rest of the line,
        // even where it could be a hex digit, an exponent or "inf".
        reader_case{"letters_after_the_level_are_the_rest_of_the_line",
                    "0 0\n20 20a\n30 3.5dB\n60 6inf\n70 7x\n180 0\n",
                    "0: 0.000000\t0.00\t1.0000\n1: 20.0000\t20.00\t0.0100\n2: 30.0000\t3.50\t0.4467\n"
                    "3: 60.0000\t6.00\t0.2512\n4: 70.0000\t7.00\t0.1995\n5: 180.0000\t0.00\t1.0000\n"},
        reader_case{"negative_level_is_above_the_maximum", "0 -3\n10 -3\n180 -3\n",
                    "0: 0.000000\t-3.00\t1.9953\n1: 10.0000\t-3.00\t1.9953\n2: 180.0000\t-3.00\t1.9953\n",
                    "Warning: input file E.txt has a level of -3 dB at line 1; levels are dB below the maximum, "
                    "so they are not negative. Is their sign reversed? \n"},
        reader_case{"crlf_line_ends", "title line\r\n0 0\r\n10 1\r\n180 0\r\n\r\nend\r\n",
                    "title line\n" + pattern_echo_text + "\nend\n"},
        reader_case{"ctrl_z_ends_the_file",
                    pattern_text + "\x1a"
                                   "20 20\nafter\n",
                    pattern_echo_text},
        reader_case{"last_line_without_line_end", "0 0\n10 1\n180 0", pattern_echo_text},
        reader_case{
            "long_text_line_is_split_at_80",
            // 100 characters: 80 + a remainder of 20 that starts with a digit.
            forty + forty + "5 1 rest-of-line...." + "\n10 0\n180 0\n",
            forty + "\n" + "0: 5.000000\t1.00\t0.7943\n" + "1: 10.0000\t0.00\t1.0000\n" + "2: 180.0000\t0.00\t1.0000\n",
            "Warning: input file E.txt starts at 5 degrees; the pattern from 0 degrees to there is "
            "extrapolated. \n"},
        reader_case{"line_of_exactly_80_is_followed_by_an_empty_line", forty + forty + "\n" + pattern_text,
                    forty + "\n\n" + pattern_echo_text}),
    case_name<reader_case>);

TEST(pattern_refusal_in_second_file, comes_after_the_first_file_is_echoed) {
    temp_dir dir;
    dir.write("E.txt", uniform_file);
    dir.write("H.txt", "0 0\n0 1\n");
    run_result r = run_talvorin({"E.txt", "H.txt", "out.eps"}, "10\n0\n", dir.path());
    expect_output(r, dialogue_start + uniform_echo_first + "0: 0.0000\t0.00\t1.0000\n",
                  "3 files specified \nAngle not greater than the one before at line 2 of input file H.txt. \n", 1);
}

}  // namespace

namespace {

// A run whose standard output cannot be written has not reached its user:
// it must not end with status 0.
TEST(lost_output, full_standard_output_is_a_failure) {
    SKIP_ON_WINDOWS("needs a POSIX shell and /dev/full");
    if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    temp_dir dir;
    dir.write("E.txt", uniform_file);
    dir.write("H.txt", uniform_file);
    dir.write("answers.txt", "10\n0\nT\nn\n");
    EXPECT_EQ(shell("cd " + shell_quoted(dir.path()) + " && " + shell_quoted(TALVORIN_EXE) +
                    " E.txt H.txt out.eps < answers.txt > /dev/full 2> err.txt"),
              1);
    EXPECT_EQ(read_file(dir.file("err.txt")), "3 files specified \nCannot write standard output. \n");
}

}  // namespace
