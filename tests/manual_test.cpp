// The manual pages doc/talvorin.1, doc/talvorin-nec.1 and
// doc/talvorin-import.1: each formats
// without a warning, and its DIAGNOSTICS cover every message its program's
// sources can print.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/messages.h"
#include "support/command.h"
#include "support/names.h"
#include "support/run.h"
#include "support/text.h"

namespace {

const std::string manual = source_path("doc/talvorin.1");
const std::string nec_manual = source_path("doc/talvorin-nec.1");
const std::string import_manual = source_path("doc/talvorin-import.1");

struct linter {
    const char* program;  // the program that lints
    const char* command;  // followed by the manual's path
    const char* page;     // doc/<page>
};

void PrintTo(const linter& tool, std::ostream* os) { *os << tool.command << " doc/" << tool.page; }

class manual_lint : public testing::TestWithParam<linter> {};

// Both tools print nothing and exit 0 for a clean page; groff -ww turns on
// every warning, mandoc -T lint reports style and syntax problems.
TEST_P(manual_lint, formats_without_warnings) {
    const linter tool = GetParam();
    SKIP_ON_WINDOWS("the linters run on the host");
    if (!have_program(tool.program)) GTEST_SKIP() << tool.program << " is not installed";
    const command_result r =
        run_command(std::string(tool.command) + " " + shell_quoted(source_path(std::string("doc/") + tool.page)));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

std::string linter_name(const testing::TestParamInfo<linter>& param) {
    const std::string page = param.param.page;
    return std::string(param.param.program) + (page == "talvorin.1"       ? ""
                                               : page == "talvorin-nec.1" ? "_nec"
                                                                          : "_import");
}

INSTANTIATE_TEST_SUITE_P(manual, manual_lint,
                         testing::Values(linter{"groff", "groff -man -ww -z", "talvorin.1"},
                                         linter{"mandoc", "mandoc -T lint", "talvorin.1"},
                                         linter{"groff", "groff -man -ww -z", "talvorin-nec.1"},
                                         linter{"mandoc", "mandoc -T lint", "talvorin-nec.1"},
                                         linter{"groff", "groff -man -ww -z", "talvorin-import.1"},
                                         linter{"mandoc", "mandoc -T lint", "talvorin-import.1"}),
                         linter_name);

// The manual's source as plain words: font changes dropped, escaped hyphens
// and backslashes made plain, every line end a blank.
std::string manual_words(const std::string& page) {
    std::string text = read_file(page);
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

// The fixed texts of the converters' messages, as found in their sources:
// the string literals of every statement that writes to the standard error,
// composes a message (msg <<), or is one of their ways to an error and a
// warning (fail, warn). Each is reduced to its words: the blanks, line ends
// and final full stops around it are not what a reader looks up. The
// program whose messages a source holds: talvorin-nec's (src/nec and its
// entry point) or talvorin-import's (src/import and its entry point);
// talvorin's own are all in messages.h.
enum class program_of_source { talvorin, nec, import };

program_of_source program_of(const std::filesystem::path& path) {
    if (path.parent_path().filename() == "nec" || path.filename() == "nec_main.cpp") return program_of_source::nec;
    if (path.parent_path().filename() == "import" || path.parent_path().parent_path().filename() == "import" ||
        path.filename() == "import_main.cpp")
        return program_of_source::import;
    return program_of_source::talvorin;
}

const std::regex letter("[A-Za-z]");
const std::regex surrounding(R"(^[\s.]+|[\s.]+$)");

std::set<std::string> converter_message_texts(program_of_source program) {
    const std::regex message_code(R"(stop_run\s*\(|refuse\s*\(|std::cerr|msg\s*<<|(?:^|[^.>\w])(?:fail|warn)\s*\()");
    std::set<std::string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source_path("src"))) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        if (program_of(entry.path()) != program) continue;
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

// The fixed texts of talvorin's messages, all of them in messages.h: each
// text's pieces between the places its values go, reduced to their words
// as above.
std::set<std::string> talvorin_message_texts() {
    std::set<std::string> texts;
    for (const char* message : messages::all_texts) {
        const std::string whole(message);
        std::size_t at = 0;
        while (at <= whole.size()) {
            std::size_t hole = whole.find("{}", at);
            if (hole == std::string::npos) hole = whole.size();
            const std::string text = std::regex_replace(whole.substr(at, hole - at), surrounding, "");
            if (std::regex_search(text, letter)) texts.insert(text);
            at = hole + 2;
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
    for (const program_of_source program :
         {program_of_source::talvorin, program_of_source::nec, program_of_source::import}) {
        const std::set<std::string> texts =
            program == program_of_source::talvorin ? talvorin_message_texts() : converter_message_texts(program);
        ASSERT_FALSE(texts.empty()) << "no messages found";
        const std::string page = program == program_of_source::nec      ? nec_manual
                                 : program == program_of_source::import ? import_manual
                                                                        : manual;
        const std::string words = manual_words(page);
        for (const std::string& text : texts)
            EXPECT_NE(words.find(text), std::string::npos) << page << " does not mention \"" << text << "\"";
    }
}

// The options that the help text lists: the first word of each name on the
// lines that begin with two blanks and a dash ("  --dish D ...",
// "  -h, --help ...").
std::set<std::string> help_options() {
    std::set<std::string> options;
    const std::string help = run_talvorin({"--help"}, "").out;
    // The names and their value words, up to the two blanks before the text.
    const std::regex option_line(R"(^  (-(?:[^ ]| [^ ])*))");
    const std::regex name(R"(-[-A-Za-z]+)");
    std::size_t start = 0;
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        const std::string line = help.substr(start, end - start);
        std::smatch names;
        if (std::regex_search(line, names, option_line)) {
            const std::string listed = names[1];
            for (std::sregex_iterator it(listed.begin(), listed.end(), name), last; it != last; ++it)
                options.insert(it->str());
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return options;
}

// The tags of the entries under OPTIONS (the line after each .TP), as
// plain words.
std::vector<std::string> manual_option_tags() {
    const std::string text = read_file(manual);
    const std::size_t begin = text.find("\n.SH OPTIONS\n");
    const std::size_t end = text.find("\n.SH ", begin + 1);
    std::vector<std::string> tags;
    if (begin == std::string::npos) return tags;
    const std::string section = text.substr(begin, end - begin);
    for (std::size_t at = section.find("\n.TP\n"); at != std::string::npos; at = section.find("\n.TP\n", at + 1)) {
        const std::size_t tag_start = at + 5;
        const std::string tag = section.substr(tag_start, section.find('\n', tag_start) - tag_start);
        tags.push_back(std::regex_replace(tag, std::regex(R"(\\-)"), "-"));
    }
    return tags;
}

TEST(manual, documents_every_option_of_the_help) {
    const std::set<std::string> options = help_options();
    // The help text's own list, as the usage line names them.
    EXPECT_EQ(options, (std::set<std::string>{"--dish",
                                              "--feed",
                                              "--title",
                                              "--colour",
                                              "--color",
                                              "--mono",
                                              "--csv",
                                              "--fields",
                                              "--f-over-d",
                                              "--noise",
                                              "--elevation",
                                              "--sky-k",
                                              "--ground-k",
                                              "--receiver-k",
                                              "--frequency",
                                              "--dish-m",
                                              "--feed-m",
                                              "--surface-rms",
                                              "--surface-rms-mm",
                                              "--struts",
                                              "--strut-width",
                                              "--strut-width-mm",
                                              "--feed-position",
                                              "--feed-position-mm",
                                              "--offset",
                                              "--offset-rim",
                                              "--offset-mm",
                                              "--offset-rim-mm",
                                              "--feed-tilt",
                                              "--e-plane-across",
                                              "--offset-csv",
                                              "--quiet",
                                              "--recover",
                                              "-h",
                                              "--help",
                                              "--version"}));
    const std::vector<std::string> tags = manual_option_tags();
    for (const std::string& option : options) {
        bool found = false;
        for (const std::string& tag : tags)
            if (std::regex_search(tag, std::regex("(^|[ \"])" + option + "($|[ \",])"))) found = true;
        EXPECT_TRUE(found) << "no entry for " << option << " under OPTIONS in the manual page";
    }
}

}  // namespace
