// File names as terminals give them: in single quotes (GNOME Terminal's
// drop), with backslashes before blanks (macOS Terminal's), from a home
// folder (typed ~/), at the questions of a typed run and of a piped one,
// and as the converters get them on their command lines; on Windows the
// backslashes of a path stay.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/names.h"
#include "support/run.h"
#include "support/terminal.h"
#include "text/typed_name.h"

namespace {

const std::string horn_e = source_path("examples/horn_E.txt");
const std::string horn_h = source_path("examples/horn_H.txt");

// ---------------------------------------------------------------------------
// The reading itself, in process: what each answer reads as, and what of
// its line is left for the next one.

// The bytes of a text, with what the reading left of them.
class text_source : public name_source {
public:
    explicit text_source(std::string text) : text_(std::move(text)) {}
    int peek() override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1; }
    void get() override { ++at_; }
    std::string rest() const { return text_.substr(at_); }

private:
    std::string text_;
    std::size_t at_ = 0;
};

struct reading_case {
    std::string name;
    name_rules rules;
    std::string answer;  // the answer's bytes from its first character on
    std::string read;    // the name read ($HOME stands for the home folder)
    std::string left;    // what is left for the next answer
};

void PrintTo(const reading_case& c, std::ostream* os) { *os << c.name; }

class typed_answer : public testing::TestWithParam<reading_case> {};

const std::string test_home = "/tmp/talvorin home";

std::string with_test_home(const std::string& text) {
    const std::size_t at = text.find("$HOME");
    return at == std::string::npos ? text : text.substr(0, at) + test_home + text.substr(at + 5);
}

TEST_P(typed_answer, reads_the_name_a_shell_would) {
    const reading_case& c = GetParam();
#ifdef _WIN32
    _putenv_s("HOME", test_home.c_str());
#else
    setenv("HOME", test_home.c_str(), 1);
#endif
    text_source source(c.answer);
    EXPECT_EQ(read_typed_name(source, false, c.rules), with_test_home(c.read));
    EXPECT_EQ(source.rest(), c.left);
}

const name_rules posix = name_rules::posix;
const name_rules windows = name_rules::windows;

INSTANTIATE_TEST_SUITE_P(
    answers, typed_answer,
    testing::Values(
        // Names without quotes, backslashes or a leading ~, byte for byte.
        reading_case{"plain", posix, "E.txt\nH.txt\n", "E.txt", "\nH.txt\n"},
        reading_case{"quote_and_tilde_inside", posix, "it's~E.txt rest", "it's~E.txt", " rest"},
        reading_case{"eight_bit_bytes", posix, "\xC3\xA9t\xE9.txt\n", "\xC3\xA9t\xE9.txt", "\n"},
        reading_case{"ends_at_a_carriage_return", posix, "E.txt\r\n", "E.txt", "\r\n"},
        // Single quotes: blanks and all, to the closing quote.
        reading_case{"single_quotes", posix, "'/home/me/my horn E.txt' H.txt", "/home/me/my horn E.txt", " H.txt"},
        reading_case{"quote_in_quotes", posix, "'/home/me/it'\\''s E.txt'\n", "/home/me/it's E.txt", "\n"},
        reading_case{"two_quotes_in_quotes", posix, "''\\'''\\'''\n", "''", "\n"},
        reading_case{"backslash_in_quotes", posix, "'a\\ b'\n", "a\\ b", "\n"},
        reading_case{"unclosed_quote_is_the_line", posix, "'my page.eps\nTitle\n", "my page.eps", "\nTitle\n"},
        reading_case{"unclosed_quote_drops_carriage_return", posix, "'my page.eps\r\nT\n", "my page.eps", "\nT\n"},
        reading_case{"tilde_in_quotes_stays", posix, "'~/E.txt'\n", "~/E.txt", "\n"},
        // Backslashes before a blank, a quote, a backslash; others stay.
        reading_case{"escaped_blanks", posix, "/Users/me/my\\ horn\\ E.txt\n", "/Users/me/my horn E.txt", "\n"},
        reading_case{"escaped_quotes_and_backslash", posix, "it\\'s\\\"\\\\x\n", "it's\"\\x", "\n"},
        reading_case{"escaped_tab", posix, "a\\\tb c", "a\tb", " c"},
        reading_case{"other_backslashes_stay", posix, "a\\nb\\(1\\).txt\n", "a\\nb\\(1\\).txt", "\n"},
        reading_case{"backslash_at_the_end", posix, "a\\", "a\\", ""},
        // The home folder.
        reading_case{"home_and_file", posix, "~/feeds/E.txt\n", "$HOME/feeds/E.txt", "\n"},
        reading_case{"home_alone", posix, "~ next", "$HOME", " next"},
        reading_case{"home_with_escaped_blank", posix, "~/my\\ feeds/E.txt\n", "$HOME/my feeds/E.txt", "\n"},
        reading_case{"no_such_user", posix, "~no-such-user-of-talvorin/E.txt\n", "~no-such-user-of-talvorin/E.txt",
                     "\n"},
        reading_case{"user_without_slash_stays", posix, "~backup\n", "~backup", "\n"},
        // Windows: backslashes separate folders, ~ is no home.
        reading_case{"windows_path", windows, "C:\\feeds\\E.txt\r\n", "C:\\feeds\\E.txt", "\r\n"},
        reading_case{"windows_backslash_before_blank", windows, "C:\\my\\ E.txt", "C:\\my\\", " E.txt"},
        reading_case{"windows_single_quotes", windows, "'C:\\my feeds\\E.txt' x", "C:\\my feeds\\E.txt", " x"},
        reading_case{"windows_quote_in_quotes", windows, "'it'\\''s.txt'\n", "it's.txt", "\n"},
        reading_case{"windows_tilde", windows, "~/E.txt\n", "~/E.txt", "\n"}),
    case_name<reading_case>);

#ifndef _WIN32
// ~user/ starts in that user's home, as the password database gives it.
TEST(typed_name, starts_in_a_named_users_home) {
    const passwd* me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(typed_name("~" + std::string(me->pw_name) + "/feeds/E.txt", posix),
              std::string(me->pw_dir) + "/feeds/E.txt");
}
#endif

// A command-line word is one name, blanks included.
TEST(typed_name, of_a_command_line_word_keeps_its_blanks) {
    EXPECT_EQ(typed_name("my horn.out", posix), "my horn.out");
    EXPECT_EQ(typed_name("'my horn.out'", posix), "my horn.out");
    EXPECT_EQ(typed_name("'it'\\''s horn.out'", posix), "it's horn.out");
    EXPECT_EQ(typed_name("my\\ horn.out", posix), "my horn.out");
    EXPECT_EQ(typed_name("'a\r'", posix), "a\r");
    EXPECT_EQ(typed_name("C:\\feeds\\E.txt", windows), "C:\\feeds\\E.txt");
}

// ---------------------------------------------------------------------------
// Whole runs: a person at a terminal and a pipe, with the same bytes.

struct name_case {
    std::string name;
    std::vector<std::string> typed;  // the three name lines
    std::string page;                // where the page goes, in the run's folder
};

void PrintTo(const name_case& c, std::ostream* os) { *os << c.name; }

// The run's folder, its home folder inside it, and the feeds under the
// names a terminal quotes.
struct name_files {
    temp_dir dir;
    name_files() {
        dir.write("my horn E.txt", read_file(horn_e));
        dir.write("it's H.txt", read_file(horn_h));
        std::filesystem::create_directories(dir.file("home/feeds"));
        dir.write("home/feeds/E.txt", read_file(horn_e));
        dir.write("home/H.txt", read_file(horn_h));
    }
    std::string home() const { return dir.file("home"); }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

std::vector<std::string> answers_with(const std::vector<std::string>& names) {
    std::vector<std::string> lines = {"10\n", "1\n"};
    lines.insert(lines.end(), names.begin(), names.end());
    lines.push_back("Test feed\n");
    lines.push_back("n\n");
    return lines;
}

// The lines of a run that hold the table's numbers.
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

std::string without_carriage_returns(const std::string& text) {
    std::string plain;
    for (char c : text)
        if (c != '\r') plain += c;
    return plain;
}

class typed_names : public testing::TestWithParam<name_case> {};

TEST_P(typed_names, end_in_the_page_and_table_of_the_right_answers) {
    SKIP_ON_WINDOWS("a pseudo-terminal, and names as POSIX shells quote them");
    const name_case& c = GetParam();

    // The same feeds under plain names, through a pipe.
    temp_dir plain;
    plain.write("E.txt", read_file(horn_e));
    plain.write("H.txt", read_file(horn_h));
    const run_result wanted = run_talvorin({}, joined(answers_with({"E.txt\n", "H.txt\n", "out.eps\n"})), plain.path());
    ASSERT_EQ(wanted.status, 0) << wanted.err;
    const std::string wanted_page = read_file(plain.file("out.eps"));
    ASSERT_FALSE(wanted_page.empty());

    const name_files files;
    const std::vector<std::string> home = {"HOME=" + files.home()};
    const terminal_result typed =
        run_in_terminal(TALVORIN_EXE, {}, files.dir.path(), answers_with(c.typed), 5000, home);
    ASSERT_FALSE(typed.timed_out) << "the run waited for more input:\n" << typed.screen;
    EXPECT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(typed.err, "0 files specified \n");
    EXPECT_EQ(read_file(files.dir.file(c.page)), wanted_page);
    const std::string screen = without_carriage_returns(typed.screen);
    std::size_t at = 0;
    for (const std::string& row : table_rows(wanted.out)) {
        at = screen.find(row, at);
        ASSERT_NE(at, std::string::npos) << "row missing from the terminal: " << row;
    }

    // Through a pipe the same bytes give the same run.
    const name_files piped_files;
    run_setup setup;
    setup.input = joined(answers_with(c.typed));
    setup.cwd = piped_files.dir.path();
    setup.environment = {"HOME=" + piped_files.home()};
    const run_result piped = run_talvorin({}, setup);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "0 files specified \n");
    EXPECT_EQ(read_file(piped_files.dir.file(c.page)), wanted_page);
    EXPECT_EQ(table_rows(piped.out), table_rows(wanted.out));
}

INSTANTIATE_TEST_SUITE_P(
    terminals, typed_names,
    testing::Values(
        name_case{"single_quotes", {"'my horn E.txt'\n", "'it'\\''s H.txt'\n", "'my page.eps'\n"}, "my page.eps"},
        name_case{"backslashes", {"my\\ horn\\ E.txt\n", "it\\'s\\ H.txt\n", "my\\ page.eps\n"}, "my page.eps"},
        name_case{"home_folder", {"~/feeds/E.txt\n", "~/H.txt\n", "~/out.eps\n"}, "home/out.eps"},
        name_case{"quote_in_single_quotes", {"'my horn E.txt'\n", "'it'\\''s H.txt'\n", "out.eps\n"}, "out.eps"},
        // All three on one line, as dropped one after the other.
        name_case{"dropped_on_one_line", {"'my horn E.txt' it\\'s\\ H.txt ~/out.eps\n"}, "home/out.eps"}),
    case_name<name_case>);

// On Windows a path's backslashes separate its folders and stay.
TEST(typed_names_on_windows, keep_the_backslashes_of_a_path) {
#ifndef _WIN32
    GTEST_SKIP() << "the Windows build's rules";
#else
    // The drive C: of the Wine prefix (or of the Windows machine).
    const std::filesystem::path feeds = "C:\\feeds";
    std::error_code ec;
    std::filesystem::create_directories(feeds, ec);
    ASSERT_FALSE(ec) << ec.message();
    { std::ofstream(feeds / "E.txt", std::ios::binary) << read_file(horn_e); }
    temp_dir dir;
    std::filesystem::create_directories(dir.file("feeds"));
    dir.write("feeds/H.txt", read_file(horn_h));
    temp_dir plain;
    plain.write("E.txt", read_file(horn_e));
    plain.write("H.txt", read_file(horn_h));
    const run_result wanted = run_talvorin({}, joined(answers_with({"E.txt\n", "H.txt\n", "out.eps\n"})), plain.path());
    ASSERT_EQ(wanted.status, 0) << wanted.err;

    const run_result r =
        run_talvorin({}, joined(answers_with({"C:\\feeds\\E.txt\n", "feeds\\H.txt\n", "out.eps\n"})), dir.path());
    std::filesystem::remove_all(feeds, ec);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "0 files specified \n");
    EXPECT_EQ(read_output(dir.file("out.eps")), read_output(plain.file("out.eps")));
    EXPECT_EQ(table_rows(r.out), table_rows(wanted.out));
#endif
}

// The converters take a name that reaches them in one piece, quotes and
// all, as the questions do: the files they write are those of the same
// names given plainly, the source's name in their headings included.
struct converter_case {
    std::string name;
    std::string program;
    std::vector<std::string> args;  // the NEC-2 output is "my deck.out" in the run's folder
    std::string e_file;             // where the E-plane file goes, in the run's folder
};

void PrintTo(const converter_case& c, std::ostream* os) { *os << c.name; }

class typed_converter_names : public testing::TestWithParam<converter_case> {};

TEST_P(typed_converter_names, write_the_files_of_plain_names) {
    SKIP_ON_WINDOWS("names as POSIX shells quote them");
    const converter_case& c = GetParam();
    const std::string deck = read_file(source_path("examples/nec/dipole_reflector.out"));

    temp_dir plain;
    plain.write("my deck.out", deck);
    const run_result wanted = run_program(c.program, {"my deck.out", "E.txt", "H.txt"}, "", plain.path());
    ASSERT_EQ(wanted.status, 0) << wanted.err;

    temp_dir dir;
    dir.write("my deck.out", deck);
    std::filesystem::create_directories(dir.file("home"));
    run_setup setup;
    setup.program = c.program;
    setup.cwd = dir.path();
    setup.environment = {"HOME=" + dir.file("home")};
    const run_result r = run_talvorin(c.args, setup);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, wanted.err);
    EXPECT_EQ(read_file(dir.file(c.e_file)), read_file(plain.file("E.txt")));
    EXPECT_EQ(read_file(dir.file("home/H.txt")), read_file(plain.file("H.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    converters, typed_converter_names,
    testing::Values(
        converter_case{
            "nec_single_quotes", TALVORIN_NEC_EXE, {"'my deck.out'", "'it'\\''s E.txt'", "~/H.txt"}, "it's E.txt"},
        converter_case{"nec_backslashes", TALVORIN_NEC_EXE, {"my\\ deck.out", "my\\ E.txt", "~/H.txt"}, "my E.txt"},
        converter_case{"import_single_quotes",
                       TALVORIN_IMPORT_EXE,
                       {"--format", "nec", "'my deck.out'", "'E.txt'", "~/H.txt"},
                       "E.txt"}),
    case_name<converter_case>);

}  // namespace
