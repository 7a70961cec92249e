// The manual pages doc/talvorin.1, doc/talvorin-nec.1 and
// doc/talvorin-import.1: each formats without a warning, and its
// DIAGNOSTICS cover every message of the catalogue its program can write.
#include <gtest/gtest.h>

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

// The manual's source as plain words: font changes dropped, escaped hyphens,
// backslashes and double quotes made plain, every line end a blank.
std::string manual_words(const std::string& page) {
    std::string text = read_file(page);
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    text = std::regex_replace(text, std::regex(R"(\\e)"), "\\");
    text = std::regex_replace(text, std::regex(R"(\\\(dq)"), "\"");
    text = std::regex_replace(text, std::regex(R"(\n)"), " ");
    return text;
}

const std::regex letter("[A-Za-z]");
const std::regex surrounding(R"(^[\s.]+|[\s.]+$)");

// The fixed texts of the messages the catalogue gives the programs of mask
// (messages::for_talvorin, for_nec, for_import): each text's pieces between
// the places its values go, reduced to their words (the blanks, line ends
// and final full stops around a piece are not what a reader looks up).
std::set<std::string> message_texts(unsigned mask) {
    std::set<std::string> texts;
    for (const messages::message* message : messages::all) {
        if ((message->programs & mask) == 0) continue;
        const std::string whole(message->text);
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

// Every entry of the catalogue has a name of its own and names a program.
TEST(manual, catalogue_entries_are_named_once) {
    std::set<std::string> names;
    for (const messages::message* message : messages::all) {
        EXPECT_TRUE(names.insert(message->name).second) << message->name << " twice";
        EXPECT_NE(message->programs & messages::for_all, 0u) << message->name;
    }
    // Each entry the catalogue's list defines is in messages::all, in the
    // list's order, and the header defines none outside the list.
    const std::string list = read_file(source_path("src/base/message_list.h"));
    const std::string entry_start = "\nTALVORIN_MESSAGE(";
    std::size_t defined = 0;
    std::vector<std::string> listed;
    for (std::size_t at = list.find(entry_start); at != std::string::npos; at = list.find(entry_start, at + 1)) {
        ++defined;
        const std::size_t name = list.find_first_not_of(" \n", at + entry_start.size());
        listed.push_back(list.substr(name, list.find(',', name) - name));
    }
    EXPECT_EQ(defined, names.size());
    std::vector<std::string> in_all;
    for (const messages::message* message : messages::all) in_all.emplace_back(message->name);
    EXPECT_EQ(listed, in_all);
    const std::string header = read_file(source_path("src/base/messages.h"));
    EXPECT_EQ(header.find(entry_start), std::string::npos) << "an entry of messages.h outside its list";
}

// A line as a program writes it is named by its entry, with the values in
// its places; a line that frames another message holds that message whole
// in its place, to be named in turn.
TEST(manual, catalogue_names_a_written_line) {
    struct line_case {
        std::string line;
        const messages::message* entry;
        std::vector<std::string> values;
    };
    const line_case cases[] = {
        {"talvorin: option '--dish' needs a number, not 'abc'. Try 'talvorin --help'.\n",
         &messages::usage_error,
         {"option '--dish' needs a number, not 'abc'."}},
        {"option '--dish' needs a number, not 'abc'.", &messages::option_needs_number_not, {"--dish", "abc"}},
        {"Input file E.txt: No such file or directory. \n",
         &messages::input_unopenable,
         {"E.txt", "No such file or directory"}},
        {"Cannot read angle and dB at line 4 of input file bad_E.txt. \n",
         &messages::refused_line,
         {"Cannot read angle and dB", "4", "bad_E.txt"}},
        {"talvorin-nec: feed.out: is a folder, not a NEC output file\n",
         &messages::converter_error,
         {"talvorin-nec", "feed.out", "is a folder, not a NEC output file"}},
        {"line 7 is longer than 65536 bytes: not a NEC output file", &messages::nec_line_too_long, {"7", "65536"}},
        {"Nothing a program writes\n", nullptr, {}},
    };
    for (const line_case& c : cases) {
        std::vector<std::string> values;
        EXPECT_EQ(messages::message_of_line(c.line, &values), c.entry) << c.line;
        EXPECT_EQ(values, c.values) << c.line;
    }
}

// The entries that frame another message say in which place it stands; the
// framed message read from there is named in turn, and no other entry is a
// frame.
TEST(manual, catalogue_names_the_place_of_a_framed_message) {
    EXPECT_EQ(messages::framed_place(&messages::usage_error), 0u);
    EXPECT_EQ(messages::framed_place(&messages::converter_usage_error), 1u);
    EXPECT_EQ(messages::framed_place(&messages::converter_warning), 1u);
    EXPECT_EQ(messages::framed_place(&messages::converter_error), 2u);
    EXPECT_EQ(messages::framed_place(&messages::option_needs_number_not), messages::not_a_frame);
    EXPECT_EQ(messages::framed_place(nullptr), messages::not_a_frame);
    std::vector<std::string> values;
    const messages::message* frame =
        messages::message_of_line("talvorin-nec: feed.out: is a folder, not a NEC output file\n", &values);
    ASSERT_EQ(frame, &messages::converter_error);
    ASSERT_LT(messages::framed_place(frame), values.size());
    EXPECT_EQ(messages::message_of_line(values[messages::framed_place(frame)]), &messages::nec_output_is_folder);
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
    const struct {
        unsigned program;
        const std::string& page;
    } pages[] = {
        {messages::for_talvorin, manual}, {messages::for_nec, nec_manual}, {messages::for_import, import_manual}};
    for (const auto& entry : pages) {
        const std::set<std::string> texts = message_texts(entry.program);
        ASSERT_FALSE(texts.empty()) << "no messages found";
        const std::string words = manual_words(entry.page);
        for (const std::string& text : texts)
            EXPECT_NE(words.find(text), std::string::npos) << entry.page << " does not mention \"" << text << "\"";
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
                                              "--beam",
                                              "--beam-page",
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
