// Runs of the real executable with options: answers given on the command
// line instead of the dialogue, --quiet, the CSV file of every half-angle,
// the usage errors and the README's scripting loop. Expectations are the
// hand-derived outputs of the typed dialogue with the prompts of the
// answered questions left out, the typed run of the same answers, and for
// the CSV file its rules, the closed-form f/D and the printed table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/efficiency.h"
#include "input/pattern_reader.h"
#include "numeric/elementary.h"
#include "numeric/resample.h"
#include "numeric/voltage.h"
#include "support/capture.h"
#include "support/command.h"
#include "support/dialogue.h"
#include "support/names.h"
#include "support/run.h"
#include "support/text.h"

namespace {

const std::string uniform_pattern = "0 0\n180 0\n";
const std::string uniform_title = "Uniform feed (reference)";

// text with the first occurrence of piece taken out; piece must be there.
std::string without(std::string text, const std::string& piece) {
    const std::size_t at = text.find(piece);
    EXPECT_NE(at, std::string::npos) << "no \"" << piece << "\" in the expected text";
    if (at != std::string::npos) text.erase(at, piece.size());
    return text;
}

// Everything the typed dialogue prints for the uniform feed, dish 10 and
// feed 0, with the three file names on the command line, less the prompts
// of the questions that options answer.
std::string uniform_dialogue_without(const std::vector<std::string>& prompts) {
    std::string text = expected("table_uniform_feed0.txt");
    for (const std::string& prompt : prompts) text = without(text, prompt);
    return text;
}

// ---------------------------------------------------------------------------
// Answers as options: each alone, all together, in every place and form.

struct answer_case {
    const char* name;
    std::vector<std::string> args;
    std::string input;                 // standard input of the run
    std::vector<std::string> skipped;  // prompts not written
};

void PrintTo(const answer_case& c, std::ostream* os) { *os << c.name; }

class answers_by_option : public testing::TestWithParam<answer_case> {};

TEST_P(answers_by_option, give_the_table_and_page_of_the_typed_answers) {
    const answer_case& c = GetParam();
    temp_dir dir;
    dir.write("E.txt", uniform_pattern);
    dir.write("H.txt", uniform_pattern);
    dir.write("-E.txt", uniform_pattern);
    const run_result r = run_talvorin(c.args, c.input, dir.path());
    const std::string wanted = uniform_dialogue_without(c.skipped);
    EXPECT_EQ(r.out, wanted) << first_difference(r.out, wanted);
    EXPECT_EQ(r.err, "3 files specified \n");
    EXPECT_EQ(r.status, 0);
    const std::string page = read_output(dir.file("out.eps"));
    const std::string wanted_page = expected("eps_uniform.eps");
    EXPECT_EQ(page, wanted_page) << first_difference(page, wanted_page);
}

const std::vector<std::string> all_prompts = {dish_prompt, feed_prompt, title_prompt, colour_prompt};

INSTANTIATE_TEST_SUITE_P(
    options, answers_by_option,
    testing::Values(
        answer_case{"typed_answers_no_option", {"E.txt", "H.txt", "out.eps"}, "10\n0\n" + uniform_title + "\nn\n", {}},
        answer_case{"dish_alone",
                    {"--dish", "10", "E.txt", "H.txt", "out.eps"},
                    "0\n" + uniform_title + "\nn\n",
                    {dish_prompt}},
        answer_case{"feed_alone",
                    {"--feed", "0", "E.txt", "H.txt", "out.eps"},
                    "10\n" + uniform_title + "\nn\n",
                    {feed_prompt}},
        // The rest of the feed answer's line is still skipped, then the
        // colour is the next line.
        answer_case{"title_alone",
                    {"--title", uniform_title, "E.txt", "H.txt", "out.eps"},
                    "10\n0 rest of line\nn\n",
                    {title_prompt}},
        answer_case{"mono_alone",
                    {"--mono", "E.txt", "H.txt", "out.eps"},
                    "10\n0\n" + uniform_title + "\ny\n",
                    {colour_prompt}},
        answer_case{"all_together",
                    {"--dish", "10", "--feed", "0", "--title", uniform_title, "--mono", "E.txt", "H.txt", "out.eps"},
                    "",
                    all_prompts},
        // Answers on standard input that differ from the options: it must
        // not be read at all.
        answer_case{"all_given_input_not_read",
                    {"--dish", "10", "--feed", "0", "--title", uniform_title, "--mono", "E.txt", "H.txt", "out.eps"},
                    "25\n2\nOther title\ny\n",
                    all_prompts},
        answer_case{"equals_form",
                    {"--dish=10", "--feed=0", "--title=" + uniform_title, "--mono", "E.txt", "H.txt", "out.eps"},
                    "",
                    all_prompts},
        answer_case{"options_between_and_after_names",
                    {"E.txt", "--dish", "10", "H.txt", "--feed=0.0", "out.eps", "--title", uniform_title, "--mono"},
                    "",
                    all_prompts},
        answer_case{
            "double_dash_ends_options",
            {"--dish=1e1", "--feed=0e0", "--mono", "--title", uniform_title, "--", "-E.txt", "H.txt", "out.eps"},
            "",
            all_prompts},
        // The title and colour are still asked; nothing was typed before
        // them, so the first line of the input is the title.
        answer_case{"diameters_and_names_given",
                    {"--dish", "10", "--feed", "0", "E.txt", "H.txt", "out.eps"},
                    uniform_title + "\nn\n",
                    {dish_prompt, feed_prompt}},
        // Nothing typed before the colour question: the first character of
        // the input is its answer.
        answer_case{"colour_is_the_first_line",
                    {"--dish", "10", "--feed", "0", "--title", uniform_title, "E.txt", "H.txt", "out.eps"},
                    "n\n",
                    {dish_prompt, feed_prompt, title_prompt}},
        answer_case{"last_of_repeated_options_counts",
                    {"--dish", "3", "--dish", "10", "--feed", "5", "--feed=0", "--colour", "--mono", "--title", "first",
                     "--title", uniform_title, "E.txt", "H.txt", "out.eps"},
                    "",
                    all_prompts}),
    case_name<answer_case>);

// The colour page, from its typed run, with colour given by either spelling
// and the title (which needs escaping on the page) as an option.
TEST(answers_by_option, colour_page_by_either_spelling) {
    const std::string title = "Horn (test) \\ x";
    for (const char* colour : {"--colour", "--color"}) {
        SCOPED_TRACE(colour);
        temp_dir dir;
        dir.write("e.pat", expected("eps_horn_e.pat"));
        dir.write("h.pat", expected("eps_horn_h.pat"));
        const run_result r = run_talvorin(
            {"--dish", "25", "--feed", "2", "--title", title, colour, "e.pat", "h.pat", "out.eps"}, "n\n", dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "3 files specified \n");
        const std::string page = read_output(dir.file("out.eps"));
        const std::string wanted = expected("eps_horn.eps");
        EXPECT_EQ(page, wanted) << first_difference(page, wanted);
    }
    // Typed diameters, title as an option, colour typed on the line after
    // the feed diameter's.
    temp_dir dir;
    dir.write("e.pat", expected("eps_horn_e.pat"));
    dir.write("h.pat", expected("eps_horn_h.pat"));
    const run_result r = run_talvorin({"--title", title, "e.pat", "h.pat", "out.eps"}, "25\n2\nyes\n", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string page = read_output(dir.file("out.eps"));
    EXPECT_EQ(page, expected("eps_horn.eps")) << first_difference(page, expected("eps_horn.eps"));
}

TEST(answers_by_option, names_still_asked_for_come_after_the_given_diameters) {
    temp_dir dir;
    dir.write("E.txt", uniform_pattern);
    dir.write("H.txt", uniform_pattern);
    const run_result r = run_talvorin({"--dish", "10", "--feed", "0", "--title", uniform_title, "--mono"},
                                      "E.txt\nH.txt\nout.eps\n", dir.path());
    // The typed run with names on the command line, with the name prompts
    // put where the dialogue asks them.
    std::string wanted = uniform_dialogue_without(all_prompts);
    const std::string first_echo = "0: 0.000000\t0.00\t1.0000\n";
    const std::string second_echo = "0: 0.0000\t0.00\t1.0000\n";
    const std::string table_start = "\n\n  Half";
    wanted.insert(wanted.find(first_echo), e_prompt);
    wanted.insert(wanted.find(second_echo), h_prompt);
    wanted.insert(wanted.find("\n\n Use Ghostscript"), out_prompt);
    EXPECT_EQ(r.out, wanted) << first_difference(r.out, wanted);
    EXPECT_EQ(r.err, "0 files specified \n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_output(dir.file("out.eps")), expected("eps_uniform.eps"));
}

TEST(answers_by_option, file_count_counts_names_only) {
    temp_dir dir;
    dir.write("E.txt", uniform_pattern);
    dir.write("H.txt", uniform_pattern);
    const run_result r = run_talvorin(
        {"--dish=10", "E.txt", "--feed=0", "H.txt", "out.eps", "x", "--mono", "y", "--title=t"}, "", dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "5 files specified \n");
    EXPECT_FALSE(file_exists(dir.file("x")));
    EXPECT_FALSE(file_exists(dir.file("y")));
}

// With every answer and name given the standard input is left as it was:
// a command run after talvorin on the same input reads all of it.
TEST(answers_by_option, standard_input_is_not_read_when_all_is_given) {
    SKIP_ON_WINDOWS("needs a POSIX shell");
    temp_dir dir;
    dir.write("E.txt", uniform_pattern);
    dir.write("H.txt", uniform_pattern);
    const std::string input = "25\n2\nOther title\ny\n";
    dir.write("input.txt", input);
    ASSERT_EQ(shell("cd " + shell_quoted(dir.path()) + " && { " + shell_quoted(TALVORIN_EXE) +
                    " --dish 10 --feed 0 --title T --mono E.txt H.txt out.eps"
                    " >out.txt 2>err.txt; echo $? >status.txt; cat >rest.txt; } <input.txt"),
              0);
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    EXPECT_EQ(read_file(dir.file("rest.txt")), input);
}

// ---------------------------------------------------------------------------
// --quiet: the table alone on standard output.

struct quiet_case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int names;  // file names on the command line
};

void PrintTo(const quiet_case& c, std::ostream* os) { *os << c.name; }

class quiet_run : public testing::TestWithParam<quiet_case> {};

TEST_P(quiet_run, prints_only_the_table) {
    const quiet_case& c = GetParam();
    temp_dir dir;
    dir.write("E.txt", uniform_pattern);
    dir.write("H.txt", uniform_pattern);
    const run_result r = run_talvorin(c.args, c.input, dir.path());
    const std::string wanted = uniform_feed0_table();
    EXPECT_EQ(r.out, wanted) << first_difference(r.out, wanted);
    EXPECT_EQ(r.err, std::to_string(c.names) + " files specified \n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_output(dir.file("out.eps")), expected("eps_uniform.eps"));
}

INSTANTIATE_TEST_SUITE_P(
    options, quiet_run,
    testing::Values(
        quiet_case{
            "everything_given",
            {"--quiet", "E.txt", "H.txt", "out.eps", "--dish", "10", "--feed", "0", "--title", uniform_title, "--mono"},
            "",
            3},
        // Questions still asked are read, without their prompts.
        quiet_case{"answers_typed", {"--quiet", "E.txt", "H.txt", "out.eps"}, "10\n0\n" + uniform_title + "\nn\n", 3},
        quiet_case{"names_typed", {"--quiet"}, "10\n0\nE.txt\nH.txt\nout.eps\n" + uniform_title + "\nn\n", 0}),
    case_name<quiet_case>);

// A quiet run that fails keeps its standard output empty: the message that
// would go there goes to the standard error.
TEST(quiet_run, messages_go_to_the_standard_error) {
    temp_dir dir;
    dir.write("E.txt", uniform_pattern);
    const run_result missing =
        run_talvorin({"--quiet", "--dish=10", "--feed=0", "E.txt", "H.txt", "out.eps"}, "", dir.path());
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err,
              "3 files specified \nCannot open input file. \n"
              "Input file H.txt: No such file or directory. \n");
    EXPECT_EQ(missing.status, 1);

    dir.write("H.txt", uniform_pattern);
    const run_result no_folder = run_talvorin(
        {"--quiet", "--dish=10", "--feed=0", "--title=t", "--mono", "E.txt", "H.txt", "none/out.eps"}, "", dir.path());
    EXPECT_EQ(no_folder.out, uniform_feed0_table());
    EXPECT_EQ(no_folder.err,
              "3 files specified \nCannot open output file. \n"
              "Output file none/out.eps: No such file or directory. \n");
    EXPECT_EQ(no_folder.status, 1);
}

// ---------------------------------------------------------------------------
// --csv: every half-angle 20..90 as comma-separated values.

const char csv_header[] =
    "half_angle_deg,f_over_D,edge_illumination_dB,total_pct,illumination_pct,spillover_pct,blockage_pct";

// The comma-separated fields of a row.
std::vector<std::string> fields_of(const std::string& row) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(row);
    while (std::getline(in, part, ',')) parts.push_back(part);
    return parts;
}

// Significant digits of a number's text in fixed or exponent notation.
int significant_digits(const std::string& text) {
    const std::string mantissa = text.substr(0, text.find_first_of("eE"));
    std::string digits;
    for (char ch : mantissa)
        if (ch >= '0' && ch <= '9') digits += ch;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 1;
    digits = digits.substr(first);
    // Trailing zeros of an integer written in fixed notation do not count.
    if (mantissa.find('.') == std::string::npos)
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return static_cast<int>(digits.size());
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The rows of the table in a run's standard output, by half-angle 20, 25,
// ..., 90: the lines that begin with two blanks and a digit.
std::vector<std::string> table_rows_of(const std::string& out) {
    std::vector<std::string> rows;
    for (const std::string& line : lines_of(out))
        if (line.size() > 4 && line.compare(0, 2, "  ") == 0 && line[2] >= '1' && line[2] <= '9') rows.push_back(line);
    return rows;
}

// The numbers of a CSV file, by half-angle: values[ang - 20][k] is column
// k + 1 (f/D, edge illumination, total, illumination, spillover, blockage).
using csv_values = std::vector<std::array<double, 6>>;

// Checks the CSV text against the rules of the file and against the table
// the same run printed (out), and returns its numbers. The rules: the
// header, then one row per degree 20..90 of seven fields, each number the
// shortest text that reads back as its double; f/D is 1/(4 tan(a/2)) of
// the half-angle a; the total is the product of the three efficiencies; a
// row of a multiple of 5 degrees, rounded as the table rounds (3 decimals
// for f/D, 2 for the rest), is the table's row.
csv_values check_csv_against_table(const std::string& csv, const std::string& out) {
    csv_values values;
    const std::vector<std::string> lines = lines_of(csv);
    EXPECT_EQ(lines.size(), 72u);
    EXPECT_FALSE(csv.empty() || csv.back() != '\n') << "the last row has no line end";
    if (lines.size() != 72u) return values;
    EXPECT_EQ(lines[0], csv_header);
    const std::vector<std::string> table_rows = table_rows_of(out);
    EXPECT_EQ(table_rows.size(), 15u);

    for (int ang = 20; ang <= 90; ++ang) {
        SCOPED_TRACE("half-angle " + std::to_string(ang));
        const std::vector<std::string> fields = fields_of(lines[static_cast<std::size_t>(ang - 19)]);
        std::array<double, 6> read{};
        EXPECT_EQ(fields.size(), 7u);
        if (fields.size() != 7u) return values;
        EXPECT_EQ(fields[0], std::to_string(ang));
        for (std::size_t k = 0; k < 6; ++k) {
            const std::string& text = fields[k + 1];
            char* end = nullptr;
            read[k] = std::strtod(text.c_str(), &end);
            EXPECT_TRUE(!text.empty() && *end == '\0') << "not a number: " << text;
            // In the fewest digits: one digit fewer does not read back.
            const int digits = significant_digits(text);
            if (digits > 1) {
                char shorter[64];
                std::snprintf(shorter, sizeof shorter, "%.*e", digits - 2, read[k]);
                EXPECT_NE(std::strtod(shorter, nullptr), read[k]) << text << " is longer than " << shorter;
            }
        }
        const double pi = 3.14159265358979323846;
        const double closed_form = 1.0 / (4.0 * std::tan(ang * pi / 360.0));
        // The program's degrees per radian, 57.29577951, is 180/pi to about
        // 1e-10 of its value; the f/D differs from the closed form by as
        // little.
        EXPECT_NEAR(read[0], closed_form, 1e-9 * closed_form);
        EXPECT_NEAR(read[2], read[3] * read[4] * read[5] / 1e4, 1e-12 * read[2] + 1e-300);
        if (ang % 5 == 0 && table_rows.size() == 15u) {
            const std::string row = "  " + std::to_string(ang) + "    " + fixed(read[0], 3) + "   " +
                                    fixed(read[1], 2) + " dB    " + fixed(read[2], 2) + "%   " + fixed(read[3], 2) +
                                    "%     " + fixed(read[4], 2) + "%    " + fixed(read[5], 2) + "%";
            EXPECT_EQ(row, table_rows[static_cast<std::size_t>((ang - 20) / 5)]);
        }
        values.push_back(read);
    }
    return values;
}

// What a run on the two pattern files computes, in this process: the feed
// voltage and the results. Its echo is thrown away.
struct run_record {
    degree_values vfeed{};
    efficiency_results results;
};

run_record compute_record(const std::string& e_path, const std::string& h_path, double dish, double feed) {
    std::ostringstream echo;
    const degree_values e_plane =
        resample_to_degrees(read_pattern(e_path.c_str(), echo, 6, echo, std::cerr), std::cerr);
    const degree_values h_plane =
        resample_to_degrees(read_pattern(h_path.c_str(), echo, 4, echo, std::cerr), std::cerr);
    run_record record;
    record.vfeed = feed_voltage(e_plane, h_plane);
    record.results = efficiency_table(record.vfeed, {dish, feed}, std::cerr);
    return record;
}

struct csv_case {
    const char* name;
    std::string e_plane;  // pattern texts
    std::string h_plane;
    double dish;
    double feed;
    std::string table_file;  // the whole typed run's expected output
    std::string err;         // the warnings after the argument-count line
};

void PrintTo(const csv_case& c, std::ostream* os) { *os << c.name; }

class csv_file : public testing::TestWithParam<csv_case> {};

TEST_P(csv_file, holds_every_half_angle_as_the_record_has_it) {
    const csv_case& c = GetParam();
    temp_dir dir;
    const std::string e_path = dir.write("E.txt", c.e_plane);
    const std::string h_path = dir.write("H.txt", c.h_plane);
    std::ostringstream dish, feed;
    dish << c.dish;
    feed << c.feed;
    const run_result r = run_talvorin({"--csv", "results.csv", "E.txt", "H.txt", "out.eps"},
                                      dish.str() + "\n" + feed.str() + "\ntitle\nn\n", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The run itself is the typed run's, the CSV file an addition.
    const std::string wanted_out = expected(c.table_file);
    EXPECT_EQ(r.out, wanted_out) << first_difference(r.out, wanted_out);
    EXPECT_EQ(r.err, "3 files specified \n" + c.err);
    EXPECT_EQ(folder_entries(dir.path()), (std::set<std::string>{"E.txt", "H.txt", "out.eps", "results.csv"}));

    const csv_values values = check_csv_against_table(read_output(dir.file("results.csv")), wanted_out);
    ASSERT_EQ(values.size(), 71u);

    // Each number is exactly the computed double (the edge illumination
    // through the logarithm that gives the same bits on every C library).
    const run_record record = compute_record(e_path, h_path, c.dish, c.feed);
    const efficiency_results& results = record.results;
    for (std::size_t ang = 20; ang <= 90; ++ang) {
        SCOPED_TRACE("half-angle " + std::to_string(ang));
        const std::array<double, 6> wanted = {
            results.f_over_D[ang],           elementary::log10(record.vfeed[ang]) * 20.0,
            100.0 * results.efficiency[ang], 100.0 * results.illum_eff[ang],
            100.0 * results.spill_eff[ang],  100.0 * results.blockage_eff[ang]};
        EXPECT_EQ(values[static_cast<std::size_t>(ang - 20)], wanted);
    }
}

INSTANTIATE_TEST_SUITE_P(
    options, csv_file,
    testing::Values(csv_case{"uniform_feed", uniform_pattern, uniform_pattern, 10, 1, "table_uniform_feed1.txt", ""},
                    csv_case{"uniform_feed_blocked_to_rim", uniform_pattern, uniform_pattern, 10, 20,
                             "table_uniform_feed20.txt",
                             "Warning: the feed (20 wavelengths) is as wide as the dish (10 wavelengths) or "
                             "wider, so it blocks the whole dish. \n"},
                    csv_case{"example_horn", read_file(source_path("examples/horn_E.txt")),
                             read_file(source_path("examples/horn_H.txt")), 10, 1, "table_horn_examples.txt", ""}),
    case_name<csv_case>);

// ---------------------------------------------------------------------------
// The bundled example feeds: a run with options against the same answers
// typed at the prompts, compared run against run.

struct typed_case {
    const char* name;
    const char* feed_name;  // examples/<feed_name>_E.txt and _H.txt
    const char* dish;
    const char* feed;
    const char* title;
    const char* colour_option;  // "--colour", "--color" or "--mono"
    const char* given;          // the answers given as options: d, f, t, c
};

void PrintTo(const typed_case& c, std::ostream* os) { *os << c.name; }

class typed_and_given : public testing::TestWithParam<typed_case> {};

TEST_P(typed_and_given, print_and_write_the_same) {
    const typed_case& c = GetParam();
    const std::string given = c.given;
    auto is_given = [&given](char answer) { return given.find(answer) != std::string::npos; };
    const std::string colour_answer = std::string(c.colour_option) == "--mono" ? "n" : "y";
    const std::vector<std::string> names = {source_path(std::string("examples/") + c.feed_name + "_E.txt"),
                                            source_path(std::string("examples/") + c.feed_name + "_H.txt"), "out.eps"};

    // The dialogue typed in full.
    temp_dir typed_dir;
    const run_result typed = run_talvorin(
        names, std::string(c.dish) + "\n" + c.feed + "\n" + c.title + "\n" + colour_answer + "\n", typed_dir.path());
    ASSERT_EQ(typed.status, 0) << typed.err;
    const std::string typed_page = read_output(typed_dir.file("out.eps"));

    // The same answers, those of given as options and the others typed.
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> skipped;
    if (is_given('d')) {
        args.insert(args.end(), {"--dish", c.dish});
        skipped.push_back(dish_prompt);
    } else {
        input += std::string(c.dish) + "\n";
    }
    if (is_given('f')) {
        args.push_back(std::string("--feed=") + c.feed);
        skipped.push_back(feed_prompt);
    } else {
        input += std::string(c.feed) + "\n";
    }
    if (is_given('t')) {
        args.insert(args.end(), {"--title", c.title});
        skipped.push_back(title_prompt);
    } else {
        input += std::string(c.title) + "\n";
    }
    if (is_given('c')) {
        args.push_back(c.colour_option);
        skipped.push_back(colour_prompt);
    } else {
        input += colour_answer + "\n";
    }
    // With every answer given the input holds other answers, which must not
    // be read.
    if (given.size() == 4) input = "25\n2\nOther title\n" + std::string(colour_answer == "y" ? "n" : "y") + "\n";
    args.insert(args.end(), names.begin(), names.end());

    temp_dir dir;
    const run_result r = run_talvorin(args, input, dir.path());
    std::string wanted = typed.out;
    for (const std::string& prompt : skipped) wanted = without(wanted, prompt);
    EXPECT_EQ(r.out, wanted) << first_difference(r.out, wanted);
    EXPECT_EQ(r.err, typed.err);
    EXPECT_EQ(r.status, 0);
    const std::string page = read_output(dir.file("out.eps"));
    EXPECT_EQ(page, typed_page) << first_difference(page, typed_page);

    // Quiet, with the CSV file: the table alone, the same page, and a CSV
    // file that agrees with the typed run's table.
    args.insert(args.begin(), {"--quiet", "--csv", "results.csv"});
    temp_dir quiet_dir;
    const run_result quiet = run_talvorin(args, input, quiet_dir.path());
    const std::size_t table_start = typed.out.find("\n\n  Half");
    const std::size_t table_end = typed.out.find("\n\n", typed.out.find("\n  90 ")) + 1;
    ASSERT_NE(table_start, std::string::npos);
    const std::string table = typed.out.substr(table_start, table_end - table_start);
    EXPECT_EQ(quiet.out, table) << first_difference(quiet.out, table);
    EXPECT_EQ(quiet.err, typed.err);
    EXPECT_EQ(quiet.status, 0);
    const std::string quiet_page = read_output(quiet_dir.file("out.eps"));
    EXPECT_EQ(quiet_page, typed_page) << first_difference(quiet_page, typed_page);
    EXPECT_EQ(check_csv_against_table(read_output(quiet_dir.file("results.csv")), typed.out).size(), 71u);
}

INSTANTIATE_TEST_SUITE_P(
    examples, typed_and_given,
    testing::Values(typed_case{"horn_dish_alone", "horn", "10", "1", "Small pyramidal horn", "--colour", "d"},
                    typed_case{"horn_feed_alone", "horn", "10", "1", "Small pyramidal horn", "--colour", "f"},
                    typed_case{"horn_title_alone", "horn", "10", "1", "Small pyramidal horn", "--colour", "t"},
                    typed_case{"horn_colour_alone", "horn", "10", "1", "Small pyramidal horn", "--colour", "c"},
                    typed_case{"horn_mono_alone", "horn", "10", "1", "Small pyramidal horn", "--mono", "c"},
                    typed_case{"horn_diameters", "horn", "10", "1", "Small pyramidal horn", "--colour", "df"},
                    typed_case{"horn_all", "horn", "10", "1", "Small pyramidal horn", "--colour", "dftc"},
                    typed_case{"waveguide_all", "waveguide", "7.5", "0.9", "Open waveguide (TE11)", "--color", "dftc"},
                    typed_case{"cos2_all", "cos2", "25", "2.5", "", "--mono", "dftc"},
                    typed_case{"cos4_all", "cos4", "40", "3", "cos^4 feed, 40 wavelengths", "--colour", "dftc"},
                    typed_case{"cos6_all", "cos6", "1e2", "-0", "cos^6 feed", "--mono", "dftc"},
                    // The warning about the diameters comes as for typed ones.
                    typed_case{"cos2_feed_as_wide_as_the_dish", "cos2", "2", "2", "Blocked", "--mono", "dftc"}),
    case_name<typed_case>);

// ---------------------------------------------------------------------------
// The README's scripting loop, run as a reader would: from a folder with the
// bundled examples and the built program.

// The first fenced block after the line at, without its fence lines.
std::string fenced_block_after(const std::string& text, std::size_t at) {
    const std::size_t fence = text.find("\n```", at);
    if (fence == std::string::npos) return "";
    const std::size_t begin = text.find('\n', fence + 1) + 1;
    const std::size_t end = text.find("\n```", begin);
    return end == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

TEST(readme_loop, prints_the_best_f_over_d_of_every_example_feed) {
    SKIP_ON_WINDOWS("the loop is a bash script");
    const std::string readme = read_file(source_path("README.md"));
    const std::size_t section = readme.find("\n## Scripting\n");
    ASSERT_NE(section, std::string::npos);
    const std::string script = fenced_block_after(readme, section);
    const std::string shown = fenced_block_after(readme, readme.find(script) + script.size());
    ASSERT_NE(script.find("build/talvorin"), std::string::npos) << script;

    temp_dir dir;
    std::filesystem::create_symlink(source_path("examples"), dir.file("examples"));
    std::filesystem::create_directory(dir.file("build"));
    std::filesystem::create_symlink(TALVORIN_EXE, dir.file("build/talvorin"));
    dir.write("loop.sh", script);
    EXPECT_EQ(shell("cd " + shell_quoted(dir.path()) + " && bash loop.sh </dev/null >out.txt 2>err.txt"), 0);
    EXPECT_EQ(read_file(dir.file("err.txt")), "");

    // For each example feed, the row of the highest total efficiency in its
    // CSV file (the first, if two are equal); the feeds by that total.
    std::vector<std::pair<double, std::string>> lines;
    for (const char* feed : {"cos2", "cos4", "cos6", "horn", "waveguide"}) {
        SCOPED_TRACE(feed);
        const std::string base = dir.file("sweep/") + feed;
        EXPECT_EQ(read_file(base + ".log"), "3 files specified \n");
        EXPECT_EQ(table_rows_of(read_file(base + ".txt")).size(), 15u);
        EXPECT_TRUE(file_exists(base + ".eps"));
        const std::vector<std::string> rows = lines_of(read_file(base + ".csv"));
        ASSERT_EQ(rows.size(), 72u);
        std::vector<std::string> best;
        for (std::size_t k = 1; k < rows.size(); ++k) {
            const std::vector<std::string> fields = fields_of(rows[k]);
            ASSERT_EQ(fields.size(), 7u);
            if (best.empty() || std::strtod(fields[3].c_str(), nullptr) > std::strtod(best[3].c_str(), nullptr))
                best = fields;
        }
        const double total = std::strtod(best[3].c_str(), nullptr);
        char line[128];
        std::snprintf(line, sizeof line, "%-10s f/D %.3f  half-angle %d  total %.2f%%\n", feed,
                      std::strtod(best[1].c_str(), nullptr), std::atoi(best[0].c_str()), total);
        lines.emplace_back(total, line);
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string wanted;
    for (const auto& line : lines) wanted += line.second;
    EXPECT_EQ(read_file(dir.file("out.txt")), wanted);
    // The README shows what the loop prints.
    EXPECT_EQ(shown, wanted);
}

// Runs that fail leave no CSV file, or the one that was there before, and
// no temporary file; a CSV file that cannot be made or written ends the run.
struct csv_failure_case {
    const char* name;
    std::vector<std::string> args;
    std::string err;
    std::set<std::string> files_after;  // the folder's files after the run
};

void PrintTo(const csv_failure_case& c, std::ostream* os) { *os << c.name; }

class csv_failure : public testing::TestWithParam<csv_failure_case> {};

TEST_P(csv_failure, ends_the_run_and_keeps_what_was_there) {
    const csv_failure_case& c = GetParam();
    if (c.args[1] == "/dev/full") SKIP_ON_WINDOWS("/dev/full is a POSIX device");
    temp_dir dir;
    dir.write("E.txt", uniform_pattern);
    dir.write("H.txt", uniform_pattern);
    dir.write("old.csv", "what was there before\n");
    std::vector<std::string> args = {"--dish=10", "--feed=0", "--title=t", "--mono"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const run_result r = run_talvorin(args, "", dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(folder_entries(dir.path()), c.files_after);
    EXPECT_EQ(read_file(dir.file("old.csv")), "what was there before\n");
    EXPECT_EQ(read_file(dir.file("E.txt")), uniform_pattern);
}

INSTANTIATE_TEST_SUITE_P(
    options, csv_failure,
    testing::Values(
        csv_failure_case{"input_file_missing",
                         {"--csv", "old.csv", "E.txt", "none.txt", "out.eps"},
                         "3 files specified \nInput file none.txt: No such file or directory. \n",
                         {"E.txt", "H.txt", "old.csv"}},
        csv_failure_case{"page_cannot_be_made",
                         {"--csv", "old.csv", "E.txt", "H.txt", "none/out.eps"},
                         "3 files specified \nOutput file none/out.eps: No such file or directory. \n",
                         {"E.txt", "H.txt", "old.csv"}},
        csv_failure_case{"folder_missing",
                         {"--csv", "none/r.csv", "E.txt", "H.txt", "out.eps"},
                         "3 files specified \nCannot open CSV file none/r.csv: No such file or directory. \n",
                         {"E.txt", "H.txt", "old.csv"}},
        csv_failure_case{"same_as_an_input_file",
                         {"--csv=./E.txt", "E.txt", "H.txt", "out.eps"},
                         "3 files specified \nCSV file ./E.txt is one of the input files; give another name. \n",
                         {"E.txt", "H.txt", "old.csv"}},
        csv_failure_case{"same_as_the_page",
                         {"--csv", "out.eps", "E.txt", "H.txt", "./out.eps"},
                         "3 files specified \nCSV file out.eps is the output file; give another name. \n",
                         {"E.txt", "H.txt", "old.csv"}},
        csv_failure_case{"disk_full",
                         {"--csv", "/dev/full", "E.txt", "H.txt", "out.eps"},
                         "3 files specified \nCannot write CSV file /dev/full: No space left on device. \n",
                         {"E.txt", "H.txt", "old.csv"}}),
    case_name<csv_failure_case>);

// A lone "-" is a name to each of the three programs, as "-" is no option
// anywhere: here the name of a file called "-", read as any other (no
// program reads its standard input in place of a file).
TEST(options, lone_dash_is_a_file_name_to_every_program) {
    temp_dir dir;
    dir.write("-", uniform_pattern);
    dir.write("H.txt", uniform_pattern);
    const run_result r = run_talvorin(
        {"--dish", "10", "--feed", "0", "--title", "t", "--mono", "-", "H.txt", "out.eps"}, "", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "3 files specified \n");
    EXPECT_EQ(folder_entries(dir.path()), (std::set<std::string>{"-", "H.txt", "out.eps"}));

    dir.write("-", read_file(source_path("examples/nec/dipole_reflector.out")));
    for (const char* exe : {TALVORIN_NEC_EXE, TALVORIN_IMPORT_EXE}) {
        const run_result c = run_program(exe, {"-", "E.txt", "H2.txt"}, "", dir.path());
        EXPECT_EQ(c.status, 0) << exe << ": " << c.err;
        EXPECT_EQ(c.out.rfind("-: 1296 MHz, axis +z, E-plane at phi ", 0), 0u) << c.out;
        EXPECT_EQ(read_output(dir.file("E.txt")).rfind("E-plane at phi ", 0), 0u) << exe;
    }
}

// ---------------------------------------------------------------------------
// Usage errors: one line on the standard error, status 2, nothing else.

struct usage_case {
    const char* name;
    std::vector<std::string> args;
    std::string err;
};

void PrintTo(const usage_case& c, std::ostream* os) { *os << c.name; }

class usage_error : public testing::TestWithParam<usage_case> {};

TEST_P(usage_error, is_one_line_and_status_2_before_anything_else) {
    const usage_case& c = GetParam();
    temp_dir dir;
    dir.write("E.txt", uniform_pattern);
    dir.write("H.txt", uniform_pattern);
    // Valid names and answers around the bad option: none of them is used.
    std::vector<std::string> args = {"E.txt", "H.txt", "out.eps", "--csv", "r.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const run_result r = run_talvorin(args, "10\n0\nt\nn\n", dir.path());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err + " Try 'talvorin --help'.\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(folder_entries(dir.path()), (std::set<std::string>{"E.txt", "H.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    options, usage_error,
    testing::Values(
        usage_case{"short_unknown", {"-v"}, "talvorin: unknown option '-v'."},
        usage_case{"long_unknown", {"--verbose"}, "talvorin: unknown option '--verbose'."},
        usage_case{"unknown_with_value", {"--size=10"}, "talvorin: unknown option '--size=10'."},
        usage_case{"short_form_of_a_long_option", {"-dish", "10"}, "talvorin: unknown option '-dish'."},
        usage_case{"dish_missing_value", {"--dish"}, "talvorin: option '--dish' needs a number."},
        usage_case{"feed_missing_value", {"--feed"}, "talvorin: option '--feed' needs a number."},
        usage_case{"dish_word", {"--dish", "abc"}, "talvorin: option '--dish' needs a number, not 'abc'."},
        usage_case{"dish_decimal_comma", {"--dish", "10,5"}, "talvorin: option '--dish' needs a number, not '10,5'."},
        usage_case{"feed_trailing_letter", {"--feed=1x"}, "talvorin: option '--feed' needs a number, not '1x'."},
        usage_case{"dish_empty", {"--dish="}, "talvorin: option '--dish' needs a number, not ''."},
        usage_case{"dish_too_large", {"--dish", "1e999"}, "talvorin: option '--dish' needs a number, not '1e999'."},
        usage_case{"dish_hexadecimal", {"--dish=0x10"}, "talvorin: option '--dish' needs a number, not '0x10'."},
        usage_case{
            "feed_followed_by_option", {"--feed", "--mono"}, "talvorin: option '--feed' needs a number, not '--mono'."},
        usage_case{"title_missing_value", {"--title"}, "talvorin: option '--title' needs a title."},
        usage_case{"csv_missing_value", {"--csv"}, "talvorin: option '--csv' needs a file name."},
        usage_case{"csv_empty", {"--csv="}, "talvorin: option '--csv' needs a file name."},
        usage_case{"quiet_with_value", {"--quiet=yes"}, "talvorin: option '--quiet' takes no value."},
        usage_case{"mono_with_value", {"--mono=1"}, "talvorin: option '--mono' takes no value."},
        usage_case{"colour_with_value", {"--colour=y"}, "talvorin: option '--colour' takes no value."},
        usage_case{
            "first_error_is_reported", {"--dish", "x", "-v"}, "talvorin: option '--dish' needs a number, not 'x'."}),
    case_name<usage_case>);

TEST(help, lists_every_option) {
    const run_result r = run_talvorin({"--help"}, "");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--dish D", "--feed F", "--title TEXT", "--colour", "--color", "--mono", "--csv FILE",
                               "--quiet", "-h, --help", "--version", "--dish=10", "\"--\""})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    // Help among other arguments, anywhere, is help alone.
    const run_result later = run_talvorin({"E.txt", "--dish=10", "--help"}, "");
    EXPECT_EQ(later.status, 0);
    EXPECT_EQ(later.out, r.out);
    EXPECT_EQ(later.err, "");
}

}  // namespace
