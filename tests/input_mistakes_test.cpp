// Input mistakes that users make every day, through the real executable:
// diameters that are no numbers, answers and files that begin with a
// byte-order mark, the warnings about what is probably a mistake, input
// that ends at a question, and files that cannot be opened and why. Each
// run's standard output, standard error and status are compared whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/dialogue.h"
#include "support/names.h"
#include "support/run.h"
#include "support/text.h"

namespace {

// A feed of the same level in every direction, and its echo as the first
// file of a run (first angle with 6 decimals) and as the second (with 4).
const std::string uniform = "0 0\n180 0\n";
const std::string uniform_echo_first = "0: 0.000000\t0.00\t1.0000\n1: 180.0000\t0.00\t1.0000\n";
const std::string uniform_echo_later = "0: 0.0000\t0.00\t1.0000\n1: 180.0000\t0.00\t1.0000\n";

const std::string missing_h_reason = "Input file missing.txt: No such file or directory. \n";
const std::string ended_at_e_name = "No E-plane file name given: the input ended. \n";
const std::string ended_at_h_name = "No H-plane file name given: the input ended. \n";

std::string count_line(std::size_t args) { return std::to_string(args) + " files specified \n"; }

// Everything a run prints up to the output-name question included, every
// name asked for, E.txt and H.txt both uniform, a dish of 10 and no feed.
std::string asked_names_to_output_prompt() {
    return dialogue_start + e_prompt + uniform_echo_first + h_prompt + uniform_echo_later + uniform_feed0_table() +
           out_prompt;
}

// A folder with the uniform E.txt and H.txt in it.
struct uniform_files {
    temp_dir dir;
    uniform_files() {
        dir.write("E.txt", uniform);
        dir.write("H.txt", uniform);
    }
};

void expect_run(const run_result& r, const std::string& out, const std::string& err, int status) {
    EXPECT_EQ(r.out, out) << first_difference(r.out, out);
    EXPECT_EQ(r.err, err) << first_difference(r.err, err);
    EXPECT_EQ(r.status, status);
}

#ifdef _WIN32
bool is_root() { return false; }
#else
bool is_root() { return geteuid() == 0; }
#endif

// The warnings about diameters, for the values as %g writes them.
std::string dish_not_positive(const std::string& d) {
    return "Warning: a dish diameter of " + d + " wavelengths cannot be right; it must be positive. \n";
}
std::string feed_negative(const std::string& d) {
    return "Warning: a feed diameter of " + d + " wavelengths cannot be right; it must not be negative. \n";
}
std::string feed_too_wide(const std::string& feed, const std::string& dish) {
    return "Warning: the feed (" + feed + " wavelengths) is as wide as the dish (" + dish +
           " wavelengths) or wider, so it blocks the whole dish. \n";
}

// ---------------------------------------------------------------------------
// A diameter answer that is no whole number ends the run there.

struct word_case {
    const char* name;
    std::string word;
};
void PrintTo(const word_case& c, std::ostream* os) { *os << c.name; }

class refused_diameter : public ::testing::TestWithParam<word_case> {};

// Names, title and colour follow in the input: had the run gone on, it
// would have asked for and read them.
const std::string after_the_diameters = "E.txt\nH.txt\nout.eps\nt\nn\n";

TEST_P(refused_diameter, ends_the_run_at_the_dish) {
    uniform_files files;
    const run_result r = run_talvorin({}, GetParam().word + "\n1\n" + after_the_diameters, files.dir.path());
    expect_run(r, up_to_dish_prompt,
               count_line(0) + "Cannot read the dish diameter from \"" + GetParam().word +
                   "\": give a number of wavelengths, such as 10.5. \n",
               1);
    EXPECT_FALSE(file_exists(files.dir.file("out.eps")));
}

TEST_P(refused_diameter, ends_the_run_at_the_feed) {
    // With the names on the command line nothing but the diameters is asked
    // before the table: the run must not go on to one.
    uniform_files files;
    const run_result r =
        run_talvorin({"E.txt", "H.txt", "out.eps"}, "10\n" + GetParam().word + "\nt\nn\n", files.dir.path());
    expect_run(r, dialogue_start,
               count_line(3) + "Cannot read the feed diameter from \"" + GetParam().word +
                   "\": give a number of wavelengths, such as 1.2. \n",
               1);
    EXPECT_FALSE(file_exists(files.dir.file("out.eps")));
}

INSTANTIATE_TEST_SUITE_P(
    words, refused_diameter,
    ::testing::Values(word_case{"decimal_comma", "10,5"}, word_case{"letters", "abc"},
                      word_case{"exponent_without_digits", "1ex"}, word_case{"sign_without_digits", "-x"},
                      word_case{"too_large_for_a_double", "1e999"}, word_case{"number_then_letters", "10abc"},
                      // What a C library's own conversion would take.
                      word_case{"hexadecimal", "0x10"}, word_case{"infinity", "inf"}, word_case{"not_a_number", "nan"},
                      word_case{"point_alone", "."}, word_case{"exponent_sign_without_digits", "1e+"},
                      // A byte-order mark that does not begin the input is
                      // part of the word.
                      word_case{"byte_order_mark_inside_a_word",
                                "1\xEF\xBB\xBF"
                                "0"}),
    case_name<word_case>);

// ---------------------------------------------------------------------------
// Numbers written in any of the ways the rule allows are taken, and take
// effect: the table, the warnings and the page's two diameter lines (%g with
// 3 significant digits) show the values.

struct accepted_case {
    const char* name;
    std::string answers;     // up to and including the feed diameter
    std::string warnings;    // standard error after the argument-count line
    std::string dish_shown;  // as the page writes it
    std::string feed_shown;
    bool uniform_table;  // dish 10, feed 0: the whole run's output is known
};
void PrintTo(const accepted_case& c, std::ostream* os) { *os << c.name; }

class accepted_diameter : public ::testing::TestWithParam<accepted_case> {};

TEST_P(accepted_diameter, takes_the_number) {
    const accepted_case& c = GetParam();
    uniform_files files;
    const run_result r = run_talvorin({"E.txt", "H.txt", "out.eps"}, c.answers + "\ntitle\nn\n", files.dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, count_line(3) + c.warnings);
    if (c.uniform_table) {
        const std::string wanted = expected("table_uniform_feed0.txt");
        EXPECT_EQ(r.out, wanted) << first_difference(r.out, wanted);
    } else {
        // Both questions are written, whether or not the second waits.
        const std::string head = dialogue_start + uniform_echo_first + uniform_echo_later;
        EXPECT_TRUE(starts_with(r.out, head)) << first_difference(r.out.substr(0, head.size()), head);
        EXPECT_TRUE(ends_with(r.out, document_questions + closing));
    }
    const std::vector<std::string> page = lines_of(read_output(files.dir.file("out.eps")));
    EXPECT_EQ(line_starting(page, " (Dish diameter = "), " (Dish diameter = " + c.dish_shown + ") show");
    EXPECT_EQ(line_starting(page, " (Feed diameter = "), " (Feed diameter = " + c.feed_shown + ") show");
}

INSTANTIATE_TEST_SUITE_P(
    words, accepted_diameter,
    ::testing::Values(accepted_case{"plus_sign", "+10\n0", "", "10", "0", true},
                      accepted_case{"exponent", "1e1\n+0", "", "10", "0", true},
                      // The warning shows that .5 is half a wavelength.
                      accepted_case{"point_first_dish", ".5\n1", feed_too_wide("1", "0.5"), "0.5", "1", false},
                      accepted_case{"point_first_feed", "10\n.5", "", "10", "0.5", false},
                      accepted_case{"both_on_one_line", "10 1.5", "", "10", "1.5", false},
                      accepted_case{"both_on_one_line_after_blank_lines", "\n \t\n1e1 1.5e0", "", "10", "1.5", false}),
    case_name<accepted_case>);

// ---------------------------------------------------------------------------
// Diameters that are numbers but cannot be what was meant: warned about,
// and the run goes on to its end.

struct diameter_warning_case {
    const char* name;
    std::string answers;
    std::string warnings;
};
void PrintTo(const diameter_warning_case& c, std::ostream* os) { *os << c.name; }

class diameter_warning : public ::testing::TestWithParam<diameter_warning_case> {};

TEST_P(diameter_warning, is_written_and_the_run_goes_on) {
    const diameter_warning_case& c = GetParam();
    uniform_files files;
    const run_result r = run_talvorin({"E.txt", "H.txt", "out.eps"}, c.answers + "\nt\nn\n", files.dir.path());
    EXPECT_EQ(r.err, count_line(3) + c.warnings);
    EXPECT_EQ(r.status, 0);
    const std::string head = dialogue_start + uniform_echo_first + uniform_echo_later;
    EXPECT_TRUE(starts_with(r.out, head)) << first_difference(r.out.substr(0, head.size()), head);
    EXPECT_TRUE(ends_with(r.out, document_questions + closing));
    EXPECT_TRUE(ends_with(read_output(files.dir.file("out.eps")), "%%EOF\n"));
}

INSTANTIATE_TEST_SUITE_P(
    diameters, diameter_warning,
    ::testing::Values(
        diameter_warning_case{"dish_zero", "0\n0", dish_not_positive("0")},
        diameter_warning_case{"dish_negative", "-10\n0", dish_not_positive("-10")},
        // %g: six significant digits, exponent form for small values.
        diameter_warning_case{"dish_negative_six_digits", "-12.3456789\n0", dish_not_positive("-12.3457")},
        diameter_warning_case{"dish_tiny_negative", "-1e-7\n0", dish_not_positive("-1e-07")},
        diameter_warning_case{"dish_tiny_positive_is_right", "1e-7\n0", ""},
        diameter_warning_case{"feed_negative", "10\n-1.5", feed_negative("-1.5")},
        // A non-positive dish is never also blocked whole by the feed.
        diameter_warning_case{"dish_zero_and_feed_negative_in_that_order", "0 -2",
                              dish_not_positive("0") + feed_negative("-2")},
        diameter_warning_case{"dish_negative_feed_positive", "-5 3", dish_not_positive("-5")},
        diameter_warning_case{"feed_as_wide_as_the_dish", "10 10", feed_too_wide("10", "10")},
        diameter_warning_case{"feed_wider_in_exponent_form", "1234567 2e6", feed_too_wide("2e+06", "1.23457e+06")},
        diameter_warning_case{"feed_just_narrower_is_right", "10 9.999", ""}),
    case_name<diameter_warning_case>);

// ---------------------------------------------------------------------------
// Pattern files that are probably a mistake. The H-plane file is missing,
// so each run stops right after the E-plane file has been read, warned
// about and resampled; the echo and the warnings are all it prints.

struct pattern_case {
    const char* name;
    std::string file;
    std::string echo;
    std::string warnings;  // for the file written as E.txt
    std::string path = "E.txt";
};
void PrintTo(const pattern_case& c, std::ostream* os) { *os << c.name; }

class pattern_warning : public ::testing::TestWithParam<pattern_case> {};

TEST_P(pattern_warning, names_the_file_and_what_is_wrong) {
    const pattern_case& c = GetParam();
    temp_dir dir;
    std::filesystem::create_directories(std::filesystem::path(dir.file(c.path)).parent_path());
    dir.write(c.path, c.file);
    const run_result r = run_talvorin({c.path, "missing.txt"}, "10\n0\n", dir.path());
    expect_run(r, dialogue_start + c.echo + cannot_open_input, count_line(2) + c.warnings + missing_h_reason, 1);
}

std::string starts_at(const std::string& a, const std::string& f = "E.txt") {
    return "Warning: input file " + f + " starts at " + a +
           " degrees; the pattern from 0 degrees to there is "
           "extrapolated. \n";
}
std::string in_radians(const std::string& a) {
    return "Warning: input file E.txt ends at " + a +
           " degrees; are its angles in radians? They must be in "
           "degrees. \n";
}
std::string ends_early(const std::string& a) {
    return "Warning: input file E.txt ends at " + a +
           " degrees; the pattern from there to 180 degrees is "
           "extrapolated, and the spillover depends on it. \n";
}
std::string negative_level(const std::string& l, int n) {
    return "Warning: input file E.txt has a level of " + l + " dB at line " + std::to_string(n) +
           "; levels are dB below the maximum, so they are not negative. Is their sign reversed? \n";
}
std::string no_zero_level(const std::string& l) {
    return "Warning: no level in input file E.txt is 0 dB (the smallest is " + l +
           " dB); the edge illumination is measured from 0 dB. \n";
}
std::string signed_lines(int k, int n) {
    return "Warning: input file E.txt has " + std::to_string(k) + " lines such as line " + std::to_string(n) +
           " that start with a sign; they are read as text, since angles are degrees off the axis, from 0 up. \n";
}

const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";

INSTANTIATE_TEST_SUITE_P(
    files, pattern_warning,
    ::testing::Values(
        // Angles from 0 to 180, levels from 0 dB down: nothing to warn about,
        // a level of -1 dB and a smallest level of 1 dB included.
        pattern_case{"correct_pattern", "horn\n0 0\n90 10\n180 20\n",
                     "horn\n0: 0.000000\t0.00\t1.0000\n1: 90.0000\t10.00\t0.1000\n2: 180.0000\t20.00\t0.0100\n", ""},
        pattern_case{"level_of_minus_1_dB", "0 0\n90 -1\n180 0\n",
                     "0: 0.000000\t0.00\t1.0000\n1: 90.0000\t-1.00\t1.2589\n2: 180.0000\t0.00\t1.0000\n", ""},
        pattern_case{"smallest_level_1_dB", "0 1\n180 5\n", "0: 0.000000\t1.00\t0.7943\n1: 180.0000\t5.00\t0.3162\n",
                     ""},

        // Where the angles start and end.
        pattern_case{"starts_after_0", "10 0\n180 0\n", "0: 10.000000\t0.00\t1.0000\n1: 180.0000\t0.00\t1.0000\n",
                     starts_at("10")},
        pattern_case{"starts_after_0_six_digits", "0.000123456789 0\n180 0\n",
                     "0: 0.000123\t0.00\t1.0000\n1: 180.0000\t0.00\t1.0000\n", starts_at("0.000123457")},
        pattern_case{"file_named_as_given", "5 0\n180 0\n", "0: 5.000000\t0.00\t1.0000\n1: 180.0000\t0.00\t1.0000\n",
                     starts_at("5", "./data/E.txt"), "./data/E.txt"},
        pattern_case{"ends_at_pi", "0 0\n1.5708 0\n3.14159 0\n",
                     "0: 0.000000\t0.00\t1.0000\n1: 1.5708\t0.00\t1.0000\n2: 3.1416\t0.00\t1.0000\n",
                     in_radians("3.14159")},
        pattern_case{"ends_at_6_3", "0 0\n6.3 0\n", "0: 0.000000\t0.00\t1.0000\n1: 6.3000\t0.00\t1.0000\n",
                     in_radians("6.3")},
        pattern_case{"ends_just_after_6_3", "0 0\n6.31 0\n", "0: 0.000000\t0.00\t1.0000\n1: 6.3100\t0.00\t1.0000\n",
                     ends_early("6.31")},
        pattern_case{"ends_at_90", "0 0\n90 0\n", "0: 0.000000\t0.00\t1.0000\n1: 90.0000\t0.00\t1.0000\n",
                     ends_early("90")},
        pattern_case{"ends_after_180", "0 0\n180 0\n200 0\n",
                     "0: 0.000000\t0.00\t1.0000\n1: 180.0000\t0.00\t1.0000\n2: 200.0000\t0.00\t1.0000\n", ""},

        // Levels: the first below -1 dB, by its line in the file (text
        // lines and the pieces of a long line counted as the file's lines).
        pattern_case{"first_level_below_minus_1", "title\n0 -1\n10 -1.5\n20 -2\n180 0\n",
                     "title\n0: 0.000000\t-1.00\t1.2589\n1: 10.0000\t-1.50\t1.4125\n2: 20.0000\t-2.00\t1.5849\n"
                     "3: 180.0000\t0.00\t1.0000\n",
                     negative_level("-1.5", 3)},
        pattern_case{"negative_level_after_a_long_line", forty + forty + forty + "\n0 0\n90 -2.25\n180 0\n",
                     forty + "\n" + forty + "\n" +
                         "0: 0.000000\t0.00\t1.0000\n1: 90.0000\t-2.25\t1.6788\n2: 180.0000\t0.00\t1.0000\n",
                     negative_level("-2.25", 3)},
        pattern_case{"no_level_at_0_dB", "0 1.25\n90 3\n180 2\n",
                     "0: 0.000000\t1.25\t0.7499\n1: 90.0000\t3.00\t0.5012\n2: 180.0000\t2.00\t0.6310\n",
                     no_zero_level("1.25")},

        // Text lines that look like points with a sign: both words whole
        // numbers, the first with its sign.
        pattern_case{"signed_points_counted_from_the_first",
                     "x\n-5 1\n+10 2 dB\n- 5 1\n-5\n-5 x\n-1e999 0\n-5,1 2\n+.5 1e1\n0 0\n180 0\n",
                     "x\n-5 1\n+10 2 dB\n- 5 1\n-5\n-5 x\n-1e999 0\n-5,1 2\n+.5 1e1\n" + uniform_echo_first,
                     signed_lines(3, 2)},

        // Several at once, in the stated order.
        pattern_case{"start_radians_sign_reversed_and_signed_points", "-0.5 0\n0.5 -3\n3 -3\n",
                     "-0.5 0\n0: 0.500000\t-3.00\t1.9953\n1: 3.0000\t-3.00\t1.9953\n",
                     starts_at("0.5") + in_radians("3") + negative_level("-3", 2) + signed_lines(1, 1)},
        pattern_case{"start_end_no_0_dB_and_signed_points", "+1 2\n10 2\n90 2\n-20 2\n",
                     "+1 2\n0: 10.000000\t2.00\t0.6310\n1: 90.0000\t2.00\t0.6310\n-20 2\n",
                     starts_at("10") + ends_early("90") + no_zero_level("2") + signed_lines(2, 1)},

        // A byte-order mark: dropped at the very start of the file, so its
        // first point stays a point; anywhere else it is text.
        pattern_case{"byte_order_mark_before_the_first_point",
                     "\xEF\xBB\xBF"
                     "0 0\n10 1\n180 0\n",
                     "0: 0.000000\t0.00\t1.0000\n1: 10.0000\t1.00\t0.7943\n2: 180.0000\t0.00\t1.0000\n", ""},
        pattern_case{"byte_order_mark_with_dos_line_ends",
                     "\xEF\xBB\xBF"
                     "0 0\r\n10 1\r\n180 0\r\n",
                     "0: 0.000000\t0.00\t1.0000\n1: 10.0000\t1.00\t0.7943\n2: 180.0000\t0.00\t1.0000\n", ""},
        pattern_case{"byte_order_mark_before_a_title",
                     "\xEF\xBB\xBF"
                     "horn\n0 0\n180 0\n",
                     "horn\n" + uniform_echo_first, ""},
        pattern_case{"second_byte_order_mark_is_text",
                     "\xEF\xBB\xBF\xEF\xBB\xBF"
                     "0 0\n10 1\n180 0\n",
                     "\xEF\xBB\xBF"
                     "0 0\n0: 10.000000\t1.00\t0.7943\n1: 180.0000\t0.00\t1.0000\n",
                     starts_at("10")},
        pattern_case{"byte_order_mark_on_a_later_line_is_text",
                     "0 0\n\xEF\xBB\xBF"
                     "10 1\n180 0\n",
                     "0: 0.000000\t0.00\t1.0000\n\xEF\xBB\xBF"
                     "10 1\n1: 180.0000\t0.00\t1.0000\n",
                     ""},
        pattern_case{"byte_order_mark_inside_a_text_line", "ho\xEF\xBB\xBFrn\n0 0\n180 0\n",
                     "ho\xEF\xBB\xBFrn\n" + uniform_echo_first, ""}),
    case_name<pattern_case>);

// Warnings come where they belong among the rest of the output: the
// diameters' after the feed question, a file's after its echo. One stream
// holds both outputs, as in a terminal or a log file.
TEST(warning_place, diameters_after_the_questions_and_files_after_their_echo) {
    SKIP_ON_WINDOWS("needs a POSIX shell");
    temp_dir dir;
    dir.write("E.txt", "0 0\n90 0\n");
    dir.write("answers.txt", "-1 0\n");
    const command_result r = run_command("cd " + shell_quoted(dir.path()) + " && " + shell_quoted(TALVORIN_EXE) +
                                         " E.txt missing.txt < answers.txt 2>&1");
    const std::string wanted = count_line(2) + dialogue_start + dish_not_positive("-1") +
                               "0: 0.000000\t0.00\t1.0000\n1: 90.0000\t0.00\t1.0000\n" + ends_early("90") +
                               cannot_open_input + missing_h_reason;
    EXPECT_EQ(r.output, wanted) << first_difference(r.output, wanted);
    EXPECT_EQ(r.status, 1);
}

// The bundled examples are correct patterns: no warning for any of them.
TEST(bundled_examples, give_no_warning) {
    for (const char* feed : {"cos2", "cos4", "cos6", "horn", "waveguide"}) {
        SCOPED_TRACE(feed);
        temp_dir dir;
        dir.write("E.txt", read_file(source_path(std::string("examples/") + feed + "_E.txt")));
        dir.write("H.txt", read_file(source_path(std::string("examples/") + feed + "_H.txt")));
        const run_result r = run_talvorin({"E.txt", "H.txt", "out.eps"}, "10\n1\nexample\nn\n", dir.path());
        EXPECT_EQ(r.err, count_line(3));
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(ends_with(r.out, closing));
    }
}

// ---------------------------------------------------------------------------
// A byte-order mark at the start of the answers is dropped, whether it
// begins the first word or stands alone.

struct answers_case {
    const char* name;
    std::string answers;
};
void PrintTo(const answers_case& c, std::ostream* os) { *os << c.name; }

class marked_answers : public ::testing::TestWithParam<answers_case> {};

TEST_P(marked_answers, read_as_without_the_mark) {
    uniform_files files;
    const run_result r = run_talvorin({"E.txt", "H.txt", "out.eps"}, GetParam().answers, files.dir.path());
    expect_run(r, expected("table_uniform_feed0.txt"), count_line(3), 0);
}

INSTANTIATE_TEST_SUITE_P(answers, marked_answers,
                         ::testing::Values(answers_case{"before_the_dish_diameter",
                                                        "\xEF\xBB\xBF"
                                                        "10\n0\ntitle\nn\n"},
                                           answers_case{"then_a_blank", "\xEF\xBB\xBF 10 0\ntitle\nn\n"},
                                           answers_case{"then_a_line_end", "\xEF\xBB\xBF\n10\n0\ntitle\nn\n"}),
                         case_name<answers_case>);

TEST(marked_answers_only, are_an_input_that_ends_at_the_dish) {
    const run_result r = run_talvorin({}, "\xEF\xBB\xBF");
    expect_run(r, up_to_dish_prompt, count_line(0) + "No dish diameter given: the input ended. \n", 1);
}

// ---------------------------------------------------------------------------
// Input that ends at each question, no name on the command line: a missing
// diameter or name ends the run with a message that says so; a missing
// title is empty and a missing colour answer means monochrome, so the run
// is complete.

struct ending_case {
    const char* name;
    std::string input;
    std::string out;
    std::string err;  // after the argument-count line
    int status;
    std::string page_as_if = "";  // for a complete run: the answers after the names that give the same page
};
void PrintTo(const ending_case& c, std::ostream* os) { *os << c.name; }

class input_ends : public ::testing::TestWithParam<ending_case> {};

TEST_P(input_ends, at_a_question) {
    const ending_case& c = GetParam();
    uniform_files files;
    const run_result r = run_talvorin({}, c.input, files.dir.path());
    expect_run(r, c.out, count_line(0) + c.err, c.status);
    if (c.status != 0) {
        EXPECT_FALSE(file_exists(files.dir.file("out.eps")));
        return;
    }
    uniform_files answered;
    const run_result full = run_talvorin({}, "10 0 E.txt H.txt out.eps\n" + c.page_as_if, answered.dir.path());
    ASSERT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(read_file(files.dir.file("out.eps")), read_file(answered.dir.file("out.eps")));
}

const std::string to_the_end = asked_names_to_output_prompt() + document_questions + closing;

INSTANTIATE_TEST_SUITE_P(
    dialogue, input_ends,
    ::testing::Values(
        // An empty input and one that ends right after the E-plane name are
        // in cli_test.cpp.
        ending_case{"at_the_dish_diameter_after_blank_lines", "\n \n\t\n", up_to_dish_prompt,
                    "No dish diameter given: the input ended. \n", 1},
        ending_case{"at_the_feed_diameter", "10", dialogue_start, "No feed diameter given: the input ended. \n", 1},
        ending_case{"at_the_feed_diameter_after_a_line_end", "10\n\n", dialogue_start,
                    "No feed diameter given: the input ended. \n", 1},
        ending_case{"at_the_e_plane_name", "10 0\n", dialogue_start + e_prompt + cannot_open_input, ended_at_e_name, 1},
        // The H-plane read gets nothing: it must not reuse the E-plane name.
        ending_case{"at_the_h_plane_name_after_a_line_end", "10 0\nE.txt\n",
                    dialogue_start + e_prompt + uniform_echo_first + h_prompt + cannot_open_input, ended_at_h_name, 1},
        ending_case{"at_the_output_name", "10 0 E.txt H.txt", asked_names_to_output_prompt() + cannot_open_output,
                    "No output file name given: the input ended. \n", 1},
        ending_case{"at_the_title", "10 0 E.txt H.txt out.eps", to_the_end, "", 0, "\nn\n"},
        ending_case{"at_the_colour", "10 0 E.txt H.txt out.eps\nmy dish", to_the_end, "", 0, "my dish\nn\n"},
        ending_case{"at_the_colour_after_a_line_end", "10 0 E.txt H.txt out.eps\nmy dish\n", to_the_end, "", 0,
                    "my dish\nN\n"}),
    case_name<ending_case>);

// ---------------------------------------------------------------------------
// A file that cannot be opened: the program's line on the standard output,
// then which file and why on the standard error. Nothing is written.

enum class plane { e, h, output };

struct open_case {
    const char* name;
    plane which;
    std::string path;    // the name given for it on the command line
    std::string reason;  // the standard error's last line
    void (*prepare)(const temp_dir& dir) = nullptr;
    bool needs_unprivileged = false;  // root opens files without permission
};
void PrintTo(const open_case& c, std::ostream* os) { *os << c.name; }

class open_failure : public ::testing::TestWithParam<open_case> {};

void make_folder(const temp_dir& dir) { std::filesystem::create_directory(dir.file("folder")); }
void make_unreadable(const temp_dir& dir) { chmod(dir.write("locked.txt", uniform).c_str(), 0); }
void make_closed_folder(const temp_dir& dir) {
    make_folder(dir);
    chmod(dir.file("folder").c_str(), 0500);
}

TEST_P(open_failure, says_which_file_and_why) {
    const open_case& c = GetParam();
    if (c.needs_unprivileged) SKIP_ON_WINDOWS("permission bits are POSIX's");
    if (c.needs_unprivileged && is_root()) GTEST_SKIP() << "running as root, which opens any file";
    uniform_files files;
    if (c.prepare != nullptr) c.prepare(files.dir);
    std::vector<std::string> args = {"E.txt", "H.txt", "out.eps"};
    args[static_cast<std::size_t>(c.which)] = c.path;
    const run_result r = run_talvorin(args, "10\n0\ntitle\nn\n", files.dir.path());
    std::string out = dialogue_start;
    if (c.which == plane::e) out += cannot_open_input;
    if (c.which == plane::h) out += uniform_echo_first + cannot_open_input;
    if (c.which == plane::output)
        out += uniform_echo_first + uniform_echo_later + uniform_feed0_table() + cannot_open_output;
    std::string reason = c.reason;
#ifdef _WIN32
    // Windows reports a file where a folder should be as a missing folder.
    const std::string not_a_folder = "Not a directory";
    if (reason.find(not_a_folder) != std::string::npos)
        reason.replace(reason.find(not_a_folder), not_a_folder.size(), std::strerror(ENOENT));
#endif
    expect_run(r, out, count_line(3) + reason, 1);
    EXPECT_FALSE(file_exists(files.dir.file("out.eps")));
    if (c.which == plane::output) {
        // Not even a temporary file is left beside the name.
        EXPECT_TRUE(std::filesystem::is_empty(files.dir.file("folder")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    reasons, open_failure,
    ::testing::Values(
        // A missing E- or H-plane file, and the folder "." as the E-plane
        // file, are in cli_test.cpp.
        open_case{"e_plane_unreadable", plane::e, "locked.txt", "Input file locked.txt: Permission denied. \n",
                  make_unreadable, true},
        open_case{"e_plane_in_a_missing_folder", plane::e, "folder/E.txt",
                  "Input file folder/E.txt: No such file or directory. \n", make_folder},
        // A file where a folder should be.
        open_case{"e_plane_below_a_file", plane::e, "H.txt/E.txt", "Input file H.txt/E.txt: Not a directory. \n"},
        open_case{"h_plane_folder", plane::h, "folder", "Input file folder: Is a directory. \n", make_folder},
        open_case{"h_plane_unreadable", plane::h, "locked.txt", "Input file locked.txt: Permission denied. \n",
                  make_unreadable, true},
        open_case{"output_in_a_missing_folder", plane::output, "folder/missing/out.eps",
                  "Output file folder/missing/out.eps: No such file or directory. \n", make_folder},
        open_case{"output_below_a_file", plane::output, "E.txt/out.eps",
                  "Output file E.txt/out.eps: Not a directory. \n", make_folder},
        open_case{"output_folder", plane::output, "folder", "Output file folder: Is a directory. \n", make_folder},
        open_case{"output_in_a_folder_without_write_permission", plane::output, "folder/out.eps",
                  "Output file folder/out.eps: Permission denied. \n", make_closed_folder, true}),
    case_name<open_case>);

}  // namespace
