// A person typing at a terminal: a mistake is answered with the same
// message as in a script, and the same question is asked again, so the
// answers already given stay; through a pipe the same input still ends the
// run at the mistake. Every row types a mistake and then the right answer,
// and must end with the page and table of the right answers alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/names.h"
#include "support/run.h"
#include "support/terminal.h"

namespace {

const std::string horn_e = source_path("examples/horn_E.txt");
const std::string horn_h = source_path("examples/horn_H.txt");

struct typing_case {
    std::string name;
    std::vector<std::string> args;   // file names on the command line
    std::vector<std::string> typed;  // the lines typed, the mistake among them
    std::string message;             // what the mistake writes on standard error
    int pipe_status;                 // the same input through a pipe: today's status
};

// The files every row can use: the two patterns, a pattern with a bad line,
// one whose name has blanks, and a folder where no page can be written.
struct typing_files {
    temp_dir dir;
    typing_files() {
        dir.write("E.txt", read_file(horn_e));
        dir.write("H.txt", read_file(horn_h));
        dir.write("My E plane.txt", read_file(horn_e));
        dir.write("bad.txt", "0 0\n10 abc\n");
    }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

// The rows of the table: the lines of a run whose every number is there.
std::vector<std::string> table_rows(const std::string& out) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(start, end - start);
        if (line.find('%') != std::string::npos) rows.push_back(line);
        start = end + 1;
    }
    return rows;
}

std::string without_carriage_returns(std::string text) {
    std::string plain;
    for (char c : text)
        if (c != '\r') plain += c;
    return plain;
}

// The right answers, all typed: diameters, the three names, title, colour.
const std::vector<std::string> right = {"10\n", "1\n", "E.txt\n", "H.txt\n", "out.eps\n", "Test feed\n", "n\n"};

std::vector<typing_case> typing_cases() {
    const std::string no_such_e = "Input file missing.txt: No such file or directory. \n";
    return {
        {"dish_with_unit",
         {},
         {"10m\n", "10\n", "1\n", "E.txt\n", "H.txt\n", "out.eps\n", "Test feed\n", "n\n"},
         "Cannot read the dish diameter from \"10m\": give a number of wavelengths, such as 10.5. \n",
         1},
        {"dish_with_decimal_comma",
         {},
         {"10,5\n", "10\n", "1\n", "E.txt\n", "H.txt\n", "out.eps\n", "Test feed\n", "n\n"},
         "Cannot read the dish diameter from \"10,5\": give a number of wavelengths, such as 10.5. \n",
         1},
        {"feed_not_a_number",
         {},
         {"10\n", "abc\n", "1\n", "E.txt\n", "H.txt\n", "out.eps\n", "Test feed\n", "n\n"},
         "Cannot read the feed diameter from \"abc\": give a number of wavelengths, such as 1.2. \n",
         1},
        {"missing_file",
         {},
         {"10\n", "1\n", "missing.txt\n", "E.txt\n", "H.txt\n", "out.eps\n", "Test feed\n", "n\n"},
         no_such_e,
         1},
        {"file_with_bad_line",
         {},
         {"10\n", "1\n", "E.txt\n", "bad.txt\n", "H.txt\n", "out.eps\n", "Test feed\n", "n\n"},
         "Cannot read angle and dB at line 2 of input file bad.txt. \n",
         1},
        {"unwritable_output",
         {},
         {"10\n", "1\n", "E.txt\n", "H.txt\n", "nowhere/out.eps\n", "out.eps\n", "Test feed\n", "n\n"},
         "Output file nowhere/out.eps: No such file or directory. \n",
         1},
        {"missing_file_on_command_line",
         {"missing.txt", "H.txt", "out.eps"},
         {"10\n", "1\n", "E.txt\n", "Test feed\n", "n\n"},
         no_such_e,
         1},
        {"quoted_name_with_blanks",
         {},
         {"10\n", "1\n", "\"My E plane.txt\"\n", "H.txt\n", "out.eps\n", "Test feed\n", "n\n"},
         "",
         0},
    };
}

void PrintTo(const typing_case& c, std::ostream* os) { *os << c.name; }

class typing : public testing::TestWithParam<typing_case> {};

TEST_P(typing, asks_again_and_ends_as_the_right_answers_do) {
    SKIP_ON_WINDOWS("a pseudo-terminal");
    const typing_case& c = GetParam();
    const typing_files files;
    const typing_files right_files;

    // The right answers alone, through a pipe.
    const run_result wanted = run_talvorin({}, joined(right), right_files.dir.path());
    ASSERT_EQ(wanted.status, 0) << wanted.err;
    const std::string wanted_page = read_file(right_files.dir.file("out.eps"));
    ASSERT_FALSE(wanted_page.empty());

    const terminal_result typed = run_in_terminal(TALVORIN_EXE, c.args, files.dir.path(), c.typed);
    ASSERT_FALSE(typed.timed_out) << "the run waited for more input:\n" << typed.screen;
    EXPECT_EQ(typed.status, 0) << typed.err;
    if (!c.message.empty()) {
        EXPECT_NE(typed.err.find(c.message), std::string::npos) << typed.err;
    }
    EXPECT_EQ(read_file(files.dir.file("out.eps")), wanted_page);
    // The table as the right answers print it, every row in its order.
    const std::string screen = without_carriage_returns(typed.screen);
    std::size_t at = 0;
    for (const std::string& row : table_rows(wanted.out)) {
        at = screen.find(row, at);
        ASSERT_NE(at, std::string::npos) << "row missing from the terminal: " << row;
    }

    // Through a pipe the mistake still ends the run, as it always has.
    const typing_files piped_files;
    const run_result piped = run_talvorin(c.args, joined(c.typed), piped_files.dir.path());
    EXPECT_EQ(piped.status, c.pipe_status);
    if (!c.message.empty()) {
        EXPECT_NE(piped.err.find(c.message), std::string::npos) << piped.err;
    }
}

INSTANTIATE_TEST_SUITE_P(cases, typing, testing::ValuesIn(typing_cases()), case_name<typing_case>);

// One Ctrl-D at the first question ends the run, without a second one.
TEST(typing_end_of_input, one_ctrl_d_at_the_first_question_ends_the_run) {
    SKIP_ON_WINDOWS("a pseudo-terminal");
    const typing_files files;
    const terminal_result typed = run_in_terminal(TALVORIN_EXE, {}, files.dir.path(), {"\x04"});
    ASSERT_FALSE(typed.timed_out) << "the run waited for a second end of input";
    EXPECT_EQ(typed.status, 1);
    EXPECT_EQ(typed.err, "0 files specified \nNo dish diameter given: the input ended. \n");
}

// An end of input at a later question ends it too, with its own message.
TEST(typing_end_of_input, ctrl_d_after_a_mistake_ends_the_run) {
    SKIP_ON_WINDOWS("a pseudo-terminal");
    const typing_files files;
    const terminal_result typed =
        run_in_terminal(TALVORIN_EXE, {}, files.dir.path(), {"10\n", "1\n", "missing.txt\n", "\x04"});
    ASSERT_FALSE(typed.timed_out) << typed.screen;
    EXPECT_EQ(typed.status, 1);
    EXPECT_NE(typed.err.find("No E-plane file name given: the input ended. \n"), std::string::npos) << typed.err;
}

}  // namespace
