// Bad input through the real executable: pattern files, names and answers
// that users and scripts do give. Every run must end either with status 0,
// a table and a complete page that Ghostscript renders, none with "inf" or
// "nan" in it, or with status 1 and one message that says what is wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/dialogue.h"
#include "support/names.h"
#include "support/run.h"
#include "support/sequence.h"
#include "support/text.h"

namespace {

const std::string uniform = "uniform feed\n0 0\n180 0\n";

enum class stream { out, err };

struct bad_case {
    std::string name;
    std::string e_file;  // written as E.txt
    std::string h_file;  // written as H.txt
    std::vector<std::string> args;
    std::string input;  // the console answers
    int status;
    stream where;         // where the message is written
    std::string message;  // the last thing the run writes there
    // Further set-up in the run's folder (a directory, a file that cannot
    // be read); nullptr for none.
    void (*prepare)(const std::string& dir) = nullptr;
    bool needs_unprivileged = false;  // meaningless for root, who reads anything
    // What the run writes on the standard error after the argument-count
    // line and before the message, if that goes there too: warnings, or the
    // reason a file cannot be opened.
    std::string err_lines = "";
    // When set, what the standard output shows after the opening dialogue:
    // all the rest of it for a run refused with a message on the standard
    // error, its beginning for a run that goes on.
    std::optional<std::string> echo = std::nullopt;
    // A file that never ends (a device): a run that writes more than a
    // megabyte is stopped and fails its test.
    bool endless = false;
};

// c, with err_lines added.
bad_case with_err(bad_case c, const std::string& err_lines) {
    c.err_lines = err_lines;
    return c;
}

void PrintTo(const bad_case& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> three_names = {"E.txt", "H.txt", "out.eps"};
const std::string answers = "10\n1\nt\nn\n";

// A pattern file that the run refuses with a message on the standard error.
bad_case refused_file(const std::string& name, const std::string& e_file, const std::string& message) {
    return {name, e_file, uniform, three_names, answers, 1, stream::err, message};
}
// The same, where the standard output after the opening dialogue is the
// given echo of the file, up to the refused line.
bad_case refused_file(const std::string& name, const std::string& e_file, const std::string& echo,
                      const std::string& message) {
    bad_case c = refused_file(name, e_file, message);
    c.echo = echo;
    return c;
}
// A pattern file that makes a complete run.
bad_case accepted_file(const std::string& name, const std::string& e_file, const std::string& h_file = uniform) {
    return {name, e_file, h_file, three_names, answers, 0, stream::out, closing};
}
bad_case with_echo(bad_case c, const std::string& echo) {
    c.echo = echo;
    return c;
}
// Console answers with no file named on the command line.
bad_case dialogue(const std::string& name, const std::string& input, int status, const std::string& message) {
    return {name, uniform, uniform, {}, input, status, stream::out, message};
}

// Forty characters, none a blank: pieces of long text lines.
const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";

std::string at_line(const std::string& what, int line) {
    return what + " at line " + std::to_string(line) + " of input file E.txt. \n";
}
const std::string too_few = "Fewer than two data points in input file E.txt. \n";
const std::string not_text = "Not a text file: a NUL byte";
const std::string uniform_echo = "0: 0.000000\t0.00\t1.0000\n1: 180.0000\t0.00\t1.0000\n";

// Bytes of a fixed pseudo-random sequence, drawn from the control
// characters and the upper half (no digit, so no line of them is a data
// line; no Ctrl-Z, which would end the file; no NUL, which is in no text).
std::string binary_bytes(std::size_t count) {
    std::string s;
    fixed_sequence sequence(12345);
    while (s.size() < count) {
        const unsigned byte = (sequence.next() >> 16) & 0xff;
        if ((byte < 32 && byte != 26 && byte != 0) || byte >= 128) s += static_cast<char>(byte);
    }
    return s;
}

std::string text_lines(std::size_t total_bytes) {
    const std::string line = std::string(70, '-') + " commentary\n";
    std::string s;
    s.reserve(total_bytes + line.size());
    while (s.size() < total_bytes) s += line;
    return s;
}

void make_directory(const std::string& dir) { std::filesystem::create_directory(dir + "/folder"); }
void make_unreadable(const std::string& dir) { chmod((dir + "/E.txt").c_str(), 0); }

#ifdef _WIN32
bool is_root() { return false; }
#else
bool is_root() { return geteuid() == 0; }
#endif

class bad_input : public ::testing::TestWithParam<bad_case> {};

TEST_P(bad_input, ends_with_its_status_and_message) {
    const bad_case& c = GetParam();
    if (c.needs_unprivileged) SKIP_ON_WINDOWS("a file without read permission is a POSIX file mode");
    if (c.needs_unprivileged && is_root())
        GTEST_SKIP() << "running as root, which can read a file without read permission";
    temp_dir dir;
    dir.write("E.txt", c.e_file);
    dir.write("H.txt", c.h_file);
    if (c.prepare != nullptr) c.prepare(dir.path());

    run_setup setup;
    setup.cwd = dir.path();
    setup.input = c.input;
    if (c.endless) setup.output_limit = 1L << 20;
    const run_result r = run_talvorin(c.args, setup);
    // A run stopped for writing too much is not compared line by line.
    if (c.endless) {
        ASSERT_EQ(r.status, c.status) << "the run did not end; it wrote " << r.out.size() << " bytes";
    }
    const std::string count_line = std::to_string(c.args.size()) + " files specified \n";
    EXPECT_EQ(r.status, c.status);
    if (c.where == stream::err) {
        EXPECT_EQ(r.err, count_line + c.err_lines + c.message);
        if (c.echo) {
            EXPECT_EQ(r.out, dialogue_start + *c.echo) << first_difference(r.out, dialogue_start + *c.echo);
        }
    } else {
        EXPECT_EQ(r.err, count_line + c.err_lines);
        EXPECT_TRUE(ends_with(r.out, c.message))
            << "standard output does not end with \"" << c.message << "\"; it ends with \""
            << r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0) << "\"";
    }
    if (c.echo && c.where == stream::out) {
        EXPECT_TRUE(starts_with(r.out, dialogue_start + *c.echo))
            << first_difference(r.out.substr(0, dialogue_start.size() + c.echo->size()), dialogue_start + *c.echo);
    }
    if (c.status != 0) return;

    EXPECT_FALSE(has_non_number(r.out)) << "inf or nan on the standard output";
    std::string page_name = "out.eps";
    for (const std::string& a : c.args)
        if (a.find(".eps") != std::string::npos) page_name = a;
    const std::string page = dir.file(page_name);
    const std::string eps = read_output(page);
    EXPECT_TRUE(ends_with(eps, "%%EOF\n")) << "page does not end with %%EOF";
    EXPECT_FALSE(has_non_number(eps)) << "inf or nan in the page";
    if (!have_ghostscript()) GTEST_SKIP() << "Ghostscript (gs) not on PATH: the page was not rendered";
    const command_result rendered = render_page(page);
    EXPECT_EQ(rendered.status, 0) << rendered.output;
    EXPECT_EQ(rendered.output, "") << "Ghostscript reported errors for the page";
}

std::vector<bad_case> cases() {
    std::vector<bad_case> all = {
        // What is not a pattern.
        refused_file("empty_file", "", "", too_few),
        // A data line begins with a digit: blanks, tabs and signs before
        // one make a text line, echoed as it stands.
        refused_file("only_text_lines", "E-plane\n angle dB\n-5 3\n\t10 2\n", "E-plane\n angle dB\n-5 3\n\t10 2\n",
                     too_few),
        refused_file("indented_points_are_text_lines", " 0 0\n 10 1\n", " 0 0\n 10 1\n", too_few),
        refused_file("one_data_line", "title\n0 0\n", "title\n0: 0.000000\t0.00\t1.0000\n", too_few),
        refused_file("one_data_line_between_text_lines", "a\n0 0\nb\n", "a\n0: 0.000000\t0.00\t1.0000\nb\n", too_few),
        // A data line without its level, or with a level that is no number:
        // the points before it are echoed, it is not.
        refused_file("angle_alone", "head\n0 0\n10\n20 1\n", "head\n0: 0.000000\t0.00\t1.0000\n",
                     at_line("Cannot read angle and dB", 3)),
        refused_file("level_not_a_number", "0 0\n10 abc\n", "0: 0.000000\t0.00\t1.0000\n",
                     at_line("Cannot read angle and dB", 2)),
        // An exponent mark is taken with the sign after it, so digits must
        // follow.
        refused_file("level_with_an_exponent_and_no_digits", "0 0\n10 4e\n", "0: 0.000000\t0.00\t1.0000\n",
                     at_line("Cannot read angle and dB", 2)),
        refused_file("level_with_a_signed_exponent_and_no_digits", "0 0\n10 5E+x\n", "0: 0.000000\t0.00\t1.0000\n",
                     at_line("Cannot read angle and dB", 2)),
        // A text line of 120 characters is read in two pieces, each echoed;
        // the refused line is still counted as the third line of the file.
        refused_file("line_number_counts_file_lines_not_pieces", repeated(forty, 3) + "\n0 0\n10 x\n",
                     forty + "\n" + forty + "\n0: 0.000000\t0.00\t1.0000\n", at_line("Cannot read angle and dB", 3)),
        // A NUL byte is in no text file: the file is refused at the first,
        // wherever it stands, and nothing of its line is echoed.
        refused_file("nul_bytes_only", std::string(1000, '\0'), "", at_line(not_text, 1)),
        refused_file("nul_byte_in_a_data_line", std::string("0 0\n10\0 3\n180 0\n", 17), "0: 0.000000\t0.00\t1.0000\n",
                     at_line(not_text, 2)),
        refused_file("nul_byte_in_a_text_line", std::string("a\0b\n\0\0\n", 7) + uniform, "", at_line(not_text, 1)),
        refused_file("nul_byte_after_the_points", uniform + std::string("end\0", 4), "uniform feed\n" + uniform_echo,
                     at_line(not_text, 4)),
        // In the second piece of a long line, still counted as its line.
        refused_file("nul_byte_at_character_100_of_a_line", "x\n" + std::string(99, 'a') + std::string(1, '\0') + "\n",
                     "x\n" + std::string(40, 'a') + "\n", at_line(not_text, 2)),
        refused_file("random_binary_bytes", binary_bytes(65536), too_few),
        accepted_file("random_binary_bytes_before_the_points", binary_bytes(65536) + "\n" + uniform),
        accepted_file("ten_megabytes_of_text_lines", text_lines(10 * 1024 * 1024) + uniform),
        accepted_file("line_of_100000_letters", std::string(100000, 'x') + "\n" + uniform),
        // Its first 80 characters are one number, with no level after it.
        refused_file("line_of_100000_digits", std::string(100000, '1') + "\n" + uniform,
                     at_line("Cannot read angle and dB", 1)),
        // Each 80-character piece of the line reads as the point (1, 1): the
        // second repeats the angle of the first, and is still line 1.
        refused_file("line_of_100000_characters_of_points", repeated("1 ", 50000) + "\n" + uniform,
                     at_line("Angle not greater than the one before", 1)),

        // Points the spline cannot take.
        // All 181 points are echoed, then the H-plane file.
        with_echo(accepted_file("181_points", points(181)), points_echo(181) + "uniform feed\n"),
        // Points 0..180 are echoed, the 182nd is not.
        refused_file("182_points", points(182), points_echo(181), at_line("More than 181 data points", 182)),
        refused_file("182_points_after_a_text_line", "first line\n" + points(182), "first line\n" + points_echo(181),
                     at_line("More than 181 data points", 183)),
        refused_file("descending_angles", "0 0\n90 10\n80 12\n180 20\n",
                     "0: 0.000000\t0.00\t1.0000\n1: 90.0000\t10.00\t0.1000\n",
                     at_line("Angle not greater than the one before", 3)),
        refused_file("descending_angles_after_a_text_line", "x\n20 0\n10 1\n", "x\n0: 20.000000\t0.00\t1.0000\n",
                     at_line("Angle not greater than the one before", 3)),
        refused_file("equal_angles", "0 0\n90 10\n90 12\n180 20\n",
                     "0: 0.000000\t0.00\t1.0000\n1: 90.0000\t10.00\t0.1000\n",
                     at_line("Angle not greater than the one before", 3)),
        refused_file("equal_angles_right_after_the_first_two", "0 0\n10 1\n10 2\n",
                     "0: 0.000000\t0.00\t1.0000\n1: 10.0000\t1.00\t0.7943\n",
                     at_line("Angle not greater than the one before", 3)),
        refused_file("angle_of_1e308", "0 0\n1e308 0\n", at_line("Angle above 360 degrees", 2)),
        // The first interval is 5e-324 degrees wide: the spline's slopes
        // there overflow, and at 0 degrees it has no value.
        {"angles_too_close_for_double_precision", "0 0\n4.9e-324 3\n180 0\n", uniform, three_names, answers, 1,
         stream::err, "Pattern of input file E.txt cannot be resampled at 0 degrees. \n"},

        // Levels.
        refused_file("level_1e999", "0 0\n10 1e999\n180 0\n", "0: 0.000000\t0.00\t1.0000\n",
                     at_line("Cannot read angle and dB", 2)),
        refused_file("data_line_5_comma_3", "5,3\n", "", at_line("Cannot read angle and dB", 1)),
        // 1e308 dB below the maximum is a power of 0; the straight line from
        // 1 at 0 degrees to 0 at 180 leaves power everywhere before 180.
        accepted_file("level_of_1e308", "0 0\n180 1e308\n", "0 0\n180 1e308\n"),
        // Power 0 at 60 degrees in both planes: the edge illumination of the
        // 60 degree half-angle has no logarithm.
        {"level_giving_a_ratio_of_0_in_both_planes", "0 0\n60 1e308\n180 0\n", "0 0\n60 1e308\n180 0\n", three_names,
         answers, 1, stream::err, " illegal log()"},
        refused_file("level_of_minus_1e308", "0 0\n10 -1e308\n180 0\n",
                     at_line("Level more than 340 dB above the maximum", 2)),
        with_err(accepted_file("levels_300_dB_above_0", "0 -300\n90 -290\n180 -300\n"),
                 "Warning: input file E.txt has a level of -300 dB at line 1; levels are dB below the maximum, "
                 "so they are not negative. Is their sign reversed? \n"),
        refused_file("level_341_dB_above_0", "0 0\n90 -341\n180 0\n",
                     at_line("Level more than 340 dB above the maximum", 2)),
        // The straight line through 1e33 at 0 degrees and 1e34 at 10 passes
        // the page's limit of 3.4e34 between 36 and 37 degrees.
        with_err({"spline_continued_far_above_0_dB", "0 -330\n10 -340\n", uniform, three_names, answers, 1, stream::err,
                  "Pattern of input file E.txt too far above the maximum to draw at 37 degrees. \n"},
                 "Warning: input file E.txt ends at 10 degrees; the pattern from there to 180 degrees is "
                 "extrapolated, and the spillover depends on it. \n"
                 "Warning: input file E.txt has a level of -330 dB at line 1; levels are dB below the maximum, "
                 "so they are not negative. Is their sign reversed? \n"),
        // Ratios near 1e-310: the integrals fall below the normal doubles.
        with_err({"levels_3100_dB_below_the_maximum", "0 3100\n180 3100\n", "0 3100\n180 3100\n", three_names, answers,
                  1, stream::err, " Feed pattern too weak to integrate at 20 degrees\n"},
                 "Warning: no level in input file E.txt is 0 dB (the smallest is 3100 dB); the edge "
                 "illumination is measured from 0 dB. \n"
                 "Warning: no level in input file H.txt is 0 dB (the smallest is 3100 dB); the edge "
                 "illumination is measured from 0 dB. \n"),

        // Names that are no usable file.
        with_err({"directory_as_input",
                  uniform,
                  uniform,
                  {"folder", "H.txt", "out.eps"},
                  answers,
                  1,
                  stream::out,
                  cannot_open_input,
                  make_directory},
                 "Input file folder: Is a directory. \n"),
        with_err({"directory_as_output",
                  uniform,
                  uniform,
                  {"E.txt", "H.txt", "folder"},
                  answers,
                  1,
                  stream::out,
                  cannot_open_output,
                  make_directory},
                 "Output file folder: Is a directory. \n"),
        with_err({"unreadable_input", uniform, uniform, three_names, answers, 1, stream::out, cannot_open_input,
                  make_unreadable, true},
                 "Input file E.txt: Permission denied. \n"),
        with_err({"output_in_a_missing_folder",
                  uniform,
                  uniform,
                  {"E.txt", "H.txt", "missing/out.eps"},
                  answers,
                  1,
                  stream::out,
                  cannot_open_output},
                 "Output file missing/out.eps: No such file or directory. \n"),

        // Standard input ending at each question in turn.
        {"input_ends_at_dish_diameter",
         uniform,
         uniform,
         {},
         "",
         1,
         stream::err,
         "No dish diameter given: the input ended. \n"},
        {"input_ends_at_feed_diameter",
         uniform,
         uniform,
         {},
         "10",
         1,
         stream::err,
         "No feed diameter given: the input ended. \n"},
        with_err(dialogue("input_ends_at_e_plane_name", "10 1", 1, cannot_open_input),
                 "No E-plane file name given: the input ended. \n"),
        with_err(dialogue("input_ends_at_h_plane_name", "10 1 E.txt", 1, cannot_open_input),
                 "No H-plane file name given: the input ended. \n"),
        with_err(dialogue("input_ends_at_output_name", "10 1 E.txt H.txt", 1, cannot_open_output),
                 "No output file name given: the input ended. \n"),
        dialogue("input_ends_at_title", "10 1 E.txt H.txt out.eps", 0, closing),
        dialogue("input_ends_at_colour", "10 1 E.txt H.txt out.eps\nmy dish", 0, closing),

        // Titles.
        {"title_of_10000_characters", uniform, uniform, three_names, "10\n1\n" + std::string(10000, 'x') + "\ny\n", 0,
         stream::out, closing},
        {"title_of_parentheses_and_backslashes", uniform, uniform, three_names, "10\n1\n((a) \\) \\\\ (( \\( ))) \\\n",
         0, stream::out, closing},
    };
#ifndef _WIN32
    // Files that open but are no pattern: /dev/zero, NUL bytes for ever,
    // ends at its first line; Linux's /proc/self/mem opens, and its first
    // read fails (nothing is mapped at address 0), which ends the run as a
    // file that cannot be opened does.
    if (std::filesystem::exists("/dev/zero")) {
        bad_case c = refused_file("dev_zero_as_pattern", uniform, "",
                                  "Not a text file: a NUL byte at line 1 of input file /dev/zero. \n");
        c.args = {"/dev/zero", "H.txt", "out.eps"};
        c.endless = true;
        all.push_back(c);
    }
    if (std::filesystem::exists("/proc/self/mem")) {
        const std::string reason = "Input file /proc/self/mem: Input/output error. \n";
        all.push_back(with_err({"read_error_in_e_plane_file",
                                uniform,
                                uniform,
                                {"/proc/self/mem", "H.txt", "out.eps"},
                                answers,
                                1,
                                stream::out,
                                cannot_read_input},
                               reason));
        // After the E-plane file's echo.
        all.push_back(with_err({"read_error_in_h_plane_file",
                                uniform,
                                uniform,
                                {"E.txt", "/proc/self/mem", "out.eps"},
                                answers,
                                1,
                                stream::out,
                                uniform_echo + cannot_read_input},
                               reason));
    }
#endif
    if (std::filesystem::exists("/dev/full"))
        all.push_back(with_err({"dev_full_as_output",
                                uniform,
                                uniform,
                                {"E.txt", "H.txt", "/dev/full"},
                                answers,
                                1,
                                stream::out,
                                "Cannot write output file. \n"},
                               "Output file /dev/full: No space left on device. \n"));
    return all;
}

INSTANTIATE_TEST_SUITE_P(catalogue, bad_input, ::testing::ValuesIn(cases()), case_name<bad_case>);

// A quiet run writes both lines of a read error on the standard error, and
// nothing but them after the argument-count line.
TEST(read_error, of_a_quiet_run_goes_to_the_standard_error) {
    SKIP_ON_WINDOWS("/proc/self/mem is Linux's");
    if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem here";
    temp_dir dir;
    dir.write("E.txt", uniform);
    const run_result r = run_talvorin({"--quiet", "E.txt", "/proc/self/mem", "out.eps"}, answers, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "3 files specified \nCannot read input file. \nInput file /proc/self/mem: Input/output error. \n");
    EXPECT_FALSE(file_exists(dir.file("out.eps")));
}

}  // namespace
