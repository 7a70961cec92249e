// Inputs of one endless line: every line that talvorin and talvorin-import
// read whole, and every answer talvorin reads, has a limit of 65536 bytes.
// Beyond it the run ends at once with one line that names the input and the
// line, status 1, and the old files as they were, in memory far below what
// the line would take (the peak measured on the real process).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/names.h"
#include "support/run.h"

#ifndef _WIN32

namespace {

constexpr long memory_budget_kb = 64 * 1024;

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// A file of one line of 100 MB, made once for every case.
const std::string& hundred_megabyte_line() {
    static const temp_dir dir;
    static const std::string path = [] {
        const std::string text(100 * 1000 * 1000, 'a');
        return dir.write("line.txt", text);
    }();
    return path;
}

// text, count times over.
std::string repeated(const std::string& text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) all += text;
    return all;
}

struct long_input {
    const char* name;
    bool import;             // talvorin-import's far-field file, else talvorin's standard input
    std::string input_file;  // "" for the text below
    std::string text;
    int status;
    std::string err_end;  // what the standard error ends with
};

void PrintTo(const long_input& c, std::ostream* os) { *os << c.name; }

std::string feko_head() {
    return "##File Type: Far field\n#Frequency: 1e9\n#\"Theta\" \"Phi\" \"Re(Etheta)\" \"Im(Etheta)\" \"Re(Ephi)\" "
           "\"Im(Ephi)\"\n0 0 1 0 0 0\n";
}

std::vector<long_input> long_inputs() {
    const std::string stdin_long = "Standard input: line 1 is longer than 65536 bytes: no answer is. \n";
    return {
        {"talvorin_on_dev_zero", false, "/dev/zero", "", 1, stdin_long},
        {"talvorin_on_a_100_mb_line", false, hundred_megabyte_line(), "", 1, stdin_long},
        // The third line of the answers, after the two diameters.
        {"talvorin_answer_on_line_3", false, "", "10\n1\n" + std::string(70000, 'e'), 1,
         "Standard input: line 3 is longer than 65536 bytes: no answer is. \n"},
        // A file name as a terminal writes it, in single quotes left open or
        // with backslashed blanks, is read to the line's end: the same limit.
        {"talvorin_single_quoted_answer_on_line_3", false, "", "10\n1\n'" + std::string(70000, 'e'), 1,
         "Standard input: line 3 is longer than 65536 bytes: no answer is. \n"},
        {"talvorin_backslashed_answer_on_line_3", false, "", "10\n1\n" + repeated("e\\ ", 30000), 1,
         "Standard input: line 3 is longer than 65536 bytes: no answer is. \n"},
        // 65536 bytes are a line; one more is not.
        {"talvorin_line_of_65536_bytes", false, "", "10" + std::string(65534, ' ') + "\n", 1,
         "No feed diameter given: the input ended. \n"},
        {"talvorin_line_of_65537_bytes", false, "", "10" + std::string(65535, ' ') + "\n", 1, stdin_long},
        {"import_on_dev_zero", true, "/dev/zero", "", 1,
         "talvorin-import: /dev/zero: line 1 is longer than 65536 bytes: not a far-field file\n"},
        {"import_on_a_100_mb_line", true, hundred_megabyte_line(), "", 1,
         "talvorin-import: " + hundred_megabyte_line() + ": line 1 is longer than 65536 bytes: not a far-field file\n"},
        // Found as FEKO's by its heading, then a row too long for any file.
        {"import_row_on_line_5", true, "", feko_head() + std::string(70000, '1') + "\n", 1,
         "talvorin-import: feed.ffe: line 5 is longer than 65536 bytes: not a far-field file\n"},
    };
}

class line_limit : public testing::TestWithParam<long_input> {};

TEST_P(line_limit, ends_the_run_naming_the_input_and_the_line) {
    const long_input& c = GetParam();
    temp_dir dir;
    dir.write("E.txt", "old E\n");
    run_setup s;
    s.cwd = dir.path();
    std::vector<std::string> args;
    if (c.import) {
        s.program = TALVORIN_IMPORT_EXE;
        if (c.input_file.empty()) dir.write("feed.ffe", c.text);
        args = {c.input_file.empty() ? std::string("feed.ffe") : c.input_file, "E.txt", "H.txt"};
    } else {
        s.input_file = c.input_file;
        s.input = c.text;
    }
    const run_result r = run_talvorin(args, s);
    EXPECT_EQ(r.status, c.status);
    ASSERT_GE(r.err.size(), c.err_end.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - c.err_end.size()), c.err_end);
    // The sanitizers' shadow memory alone is several times the budget.
    if (!sanitized()) {
        EXPECT_LT(r.peak_memory_kb, memory_budget_kb);
    }
    EXPECT_EQ(read_file(dir.file("E.txt")), "old E\n");
    EXPECT_FALSE(file_exists(dir.file("H.txt")));
}

INSTANTIATE_TEST_SUITE_P(inputs, line_limit, testing::ValuesIn(long_inputs()), case_name<long_input>);

}  // namespace

#endif
