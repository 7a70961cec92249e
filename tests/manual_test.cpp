// The manual page doc/talvorin.1: it formats without a warning, and its
// DIAGNOSTICS cover every message the program's sources can print.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/run.h"
#include "support/text.h"

namespace {

const std::string manual = source_path("doc/talvorin.1");

struct linter {
    const char* program;
    const char* command;  // followed by the manual's path
};

void PrintTo(const linter& tool, std::ostream* os) { *os << tool.command; }

class manual_lint : public testing::TestWithParam<linter> {};

// Both tools print nothing and exit 0 for a clean page; groff -ww turns on
// every warning, mandoc -T lint reports style and syntax problems.
TEST_P(manual_lint, formats_without_warnings) {
    const linter tool = GetParam();
    if (!have_program(tool.program)) GTEST_SKIP() << tool.program << " is not installed";
    const command_result r = run_command(std::string(tool.command) + " '" + manual + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

std::string linter_name(const testing::TestParamInfo<linter>& param) {
    return param.param.program;
}

INSTANTIATE_TEST_SUITE_P(manual, manual_lint,
                         testing::Values(linter{"groff", "groff -man -ww -z"},
                                         linter{"mandoc", "mandoc -T lint"}),
                         linter_name);

// The manual's source as plain words: font changes dropped, escaped hyphens
// and backslashes made plain, every line end a blank.
std::string manual_words() {
    std::string text = read_file(manual);
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    text = std::regex_replace(text, std::regex(R"(\\e)"), "\\");
    text = std::regex_replace(text, std::regex(R"(\n)"), " ");
    return text;
}

// A C++ source cut into statements (at each semicolon outside a literal),
// comments dropped; per statement its code without literals and the texts
// of its string literals.
struct statement {
    std::string code;
    std::vector<std::string> literals;
};

std::vector<statement> statements_of(const std::string& source) {
    std::vector<statement> out(1);
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            i = source.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (c == '\'') {
            for (++i; i < source.size() && source[i] != '\''; ++i)
                if (source[i] == '\\') ++i;
        } else if (c == '"') {
            std::string text;
            for (++i; i < source.size() && source[i] != '"'; ++i) {
                if (source[i] == '\\' && i + 1 < source.size()) {
                    ++i;
                    text += (source[i] == 'n') ? '\n' : source[i];
                } else {
                    text += source[i];
                }
            }
            out.back().literals.push_back(text);
        } else if (c == ';' || c == '{' || c == '}') {
            out.emplace_back();
        } else {
            out.back().code += c;
        }
    }
    return out;
}

// The fixed texts of the program's messages, as found in its sources: the
// string literals of every statement that ends a run (stop_run, or the
// reader's refuse, which calls it), writes to the standard error, or
// composes a message (msg <<). Each is reduced to its words: the blanks,
// line ends and final full stops around it are not what a reader looks up.
std::set<std::string> message_texts() {
    const std::regex message_code(R"(stop_run\s*\(|refuse\s*\(|std::cerr|msg\s*<<)");
    const std::regex letter("[A-Za-z]");
    const std::regex surrounding(R"(^[\s.]+|[\s.]+$)");
    std::set<std::string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source_path("src"))) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        for (const statement& st : statements_of(read_file(entry.path().string()))) {
            if (!std::regex_search(st.code, message_code)) continue;
            for (const std::string& literal : st.literals) {
                const std::string text = std::regex_replace(literal, surrounding, "");
                if (std::regex_search(text, letter)) texts.insert(text);
            }
        }
    }
    return texts;
}

// The version has one source, the CMake project version: the manual page's
// title line and the program's --version both give it.
TEST(manual, title_line_names_the_project_version) {
    const std::vector<std::string> lines = lines_of(read_file(manual));
    ASSERT_FALSE(lines.empty());
    const std::string& title = lines.front();
    EXPECT_EQ(title.rfind(".TH TALVORIN 1 ", 0), 0u) << title;
    EXPECT_NE(title.find(" \"talvorin " TALVORIN_VERSION "\" "), std::string::npos) << title;
    const run_result r = run_talvorin({"--version"}, "");
    EXPECT_EQ(r.out, "talvorin " TALVORIN_VERSION "\n");
    EXPECT_EQ(r.status, 0);
}

TEST(manual, diagnostics_name_every_message_of_the_program) {
    const std::set<std::string> texts = message_texts();
    ASSERT_FALSE(texts.empty()) << "no messages found under " << source_path("src");
    const std::string words = manual_words();
    for (const std::string& text : texts)
        EXPECT_NE(words.find(text), std::string::npos) << "the manual page does not mention \""
                                                       << text << "\"";
}

}  // namespace
