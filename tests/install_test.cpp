// cmake --install into a fresh prefix, then the installed program on the
// installed examples.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/run.h"
#include "support/text.h"

namespace {

// The example feeds in the source tree, by the name of their E-plane file
// without "_E.txt"; each has an H-plane file beside it.
std::vector<std::string> example_feeds() {
    std::vector<std::string> feeds;
    for (const auto& entry : std::filesystem::directory_iterator(source_path("examples"))) {
        const std::string name = entry.path().filename().string();
        if (ends_with(name, "_E.txt")) feeds.push_back(name.substr(0, name.size() - 6));
    }
    return feeds;
}

class installed : public testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = new temp_dir;
        if (crlf_line_ends) return;  // each test skips
        log_ = prefix_->file("install.log");
        status_ = shell(shell_quoted(TALVORIN_CMAKE) + " --install " + shell_quoted(TALVORIN_BINARY_DIR) +
                        " --prefix " + shell_quoted(prefix_->path() + "/usr") + " >" + shell_quoted(log_) + " 2>&1");
    }
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }
    void SetUp() override {
        SKIP_ON_WINDOWS("installs a POSIX layout and runs it through a POSIX shell; the Windows build ships as a ZIP");
        ASSERT_EQ(status_, 0) << read_file(log_);
    }

    static std::string path(const std::string& relative) { return prefix_->path() + "/usr/" + relative; }

    static temp_dir* prefix_;
    static std::string log_;
    static int status_;
};

temp_dir* installed::prefix_ = nullptr;
std::string installed::log_;
int installed::status_ = -1;

TEST_F(installed, places_program_manual_readme_and_examples) {
    EXPECT_TRUE(std::filesystem::is_regular_file(path("bin/talvorin")));
    EXPECT_EQ(read_file(path("share/man/man1/talvorin.1")), read_file(source_path("doc/talvorin.1")));
    EXPECT_EQ(read_file(path("share/doc/talvorin/README.md")), read_file(source_path("README.md")));
    // The documents the README links to.
    for (const char* name : {"doc/refusals.md", "doc/simulators.md", "doc/fields.md"})
        EXPECT_EQ(read_file(path(std::string("share/doc/talvorin/") + name)), read_file(source_path(name))) << name;
    for (const std::string& feed : example_feeds())
        for (const char* plane : {"_E.txt", "_H.txt"}) {
            const std::string name = "examples/" + feed + plane;
            EXPECT_EQ(read_file(path("share/doc/talvorin/" + name)), read_file(source_path(name))) << name;
        }
    EXPECT_EQ(read_file(path("share/doc/talvorin/examples/answers.txt")),
              read_file(source_path("examples/answers.txt")));
    // The bash completions, one file a program, named as the program.
    for (const char* program : {"talvorin", "talvorin-nec", "talvorin-import"})
        EXPECT_EQ(read_file(path(std::string("share/bash-completion/completions/") + program)),
                  read_file(source_path(std::string("completions/") + program)))
            << program;
}

// Every installed example, run by the installed program with the answers of
// the example run, ends in a complete page.
TEST_F(installed, program_runs_every_installed_example) {
    const std::vector<std::string> feeds = example_feeds();
    ASSERT_FALSE(feeds.empty());
    const std::string examples = path("share/doc/talvorin/examples/");
    temp_dir work;
    for (const std::string& feed : feeds) {
        SCOPED_TRACE(feed);
        const std::string eps = work.file(feed + ".eps");
        const std::string out = work.file(feed + ".out");
        const std::string err = work.file(feed + ".err");
        const int status =
            shell(shell_quoted(path("bin/talvorin")) + " " + shell_quoted(examples + feed + "_E.txt") + " " +
                  shell_quoted(examples + feed + "_H.txt") + " " + shell_quoted(eps) + " <" +
                  shell_quoted(examples + "answers.txt") + " >" + shell_quoted(out) + " 2>" + shell_quoted(err));
        EXPECT_EQ(status, 0) << read_file(err);
        EXPECT_EQ(read_file(err), "3 files specified \n");
        EXPECT_TRUE(ends_with(read_file(out), "\n\n Use Ghostscript to view or print output file.\n"));
        EXPECT_TRUE(ends_with(read_file(eps), "showpage\n%%EOF\n"));
    }
}

// The installed program is the one just built.
TEST_F(installed, program_tells_the_version_of_the_build) {
    temp_dir work;
    const std::string out = work.file("version.out");
    EXPECT_EQ(shell(shell_quoted(path("bin/talvorin")) + " --version >" + shell_quoted(out) + " 2>&1"), 0);
    EXPECT_EQ(read_file(out), run_talvorin({"--version"}, "").out);
}

// talvorin-nec beside talvorin, with its manual page and the NEC-2
// examples; the installed converter turns the installed nec2c output into
// the installed pattern files.
TEST_F(installed, places_talvorin_nec_its_manual_and_the_nec_examples) {
    EXPECT_TRUE(std::filesystem::is_regular_file(path("bin/talvorin-nec")));
    EXPECT_EQ(read_file(path("share/man/man1/talvorin-nec.1")), read_file(source_path("doc/talvorin-nec.1")));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(source_path("examples/nec"))) {
        const std::string name = "examples/nec/" + entry.path().filename().string();
        EXPECT_EQ(read_file(path("share/doc/talvorin/" + name)), read_file(source_path(name))) << name;
        ++files;
    }
    EXPECT_GE(files, 10);

    temp_dir work;
    const std::string nec_out = work.file("dipole_reflector.out");
    std::filesystem::copy_file(path("share/doc/talvorin/examples/nec/dipole_reflector.out"), nec_out);
    const std::string log = work.file("log");
    EXPECT_EQ(
        shell("cd " + shell_quoted(work.path()) + " && " + shell_quoted(path("bin/talvorin-nec")) +
              " dipole_reflector.out dipole_reflector_E.txt dipole_reflector_H.txt >" + shell_quoted(log) + " 2>&1"),
        0)
        << read_file(log);
    for (const char* plane : {"_E.txt", "_H.txt"}) {
        const std::string name = std::string("dipole_reflector") + plane;
        EXPECT_EQ(read_file(work.file(name)), read_file(path("share/doc/talvorin/examples/nec/" + name))) << name;
    }
}

// talvorin-import beside talvorin, with its manual page; the installed
// program converts the installed NEC-2 output as talvorin-nec does.
TEST_F(installed, places_talvorin_import_and_its_manual) {
    EXPECT_TRUE(std::filesystem::is_regular_file(path("bin/talvorin-import")));
    EXPECT_EQ(read_file(path("share/man/man1/talvorin-import.1")), read_file(source_path("doc/talvorin-import.1")));
    temp_dir work;
    std::filesystem::copy_file(path("share/doc/talvorin/examples/nec/dipole_reflector.out"),
                               work.file("dipole_reflector.out"));
    const std::string log = work.file("log");
    EXPECT_EQ(shell("cd " + shell_quoted(work.path()) + " && " + shell_quoted(path("bin/talvorin-import")) +
                    " dipole_reflector.out E.txt H.txt >" + shell_quoted(log) + " 2>&1"),
              0)
        << read_file(log);
    EXPECT_EQ(read_file(work.file("E.txt")), read_file(path("share/doc/talvorin/examples/nec/dipole_reflector_E.txt")));
}

// The README's install notes name, for each installed program, exactly the
// libraries that ldd lists for it.
std::set<std::string> libraries_in_notes(const std::string& program) {
    const std::string readme = read_file(source_path("README.md"));
    const std::size_t section = readme.find("\n## Installing\n");
    const std::size_t end = readme.find("\n## ", section + 1);
    const std::string notes = readme.substr(section, end - section);
    const std::size_t item = notes.find("\n- `" + program + "`:");
    if (item == std::string::npos) return {};
    std::size_t item_end = notes.find("\n- ", item + 1);
    item_end = std::min(item_end, notes.find("\n\n", item + 1));
    // The first sentence: the second of talvorin-import's is about a build
    // without HDF5.
    const std::string text = notes.substr(item, item_end - item);
    const std::string first = text.substr(0, text.find(".\n"));
    std::set<std::string> names;
    for (std::size_t open = first.find('`'); open != std::string::npos; open = first.find('`', open + 1)) {
        const std::size_t close = first.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string word = first.substr(open + 1, close - open - 1);
        if (word.find(".so") != std::string::npos) names.insert(word);
        open = close;
    }
    return names;
}

std::set<std::string> libraries_ldd_lists(const std::string& program_path, const std::string& log) {
    std::set<std::string> names;
    if (shell("ldd " + shell_quoted(program_path) + " >" + shell_quoted(log) + " 2>&1") != 0) return names;
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name.empty() || name.rfind("linux-vdso", 0) == 0) continue;
        if (name[0] == '/') name = name.substr(name.rfind('/') + 1);
        names.insert(name);
    }
    return names;
}

TEST_F(installed, loads_what_the_install_notes_say) {
#ifndef TALVORIN_INSTALL_NOTES_APPLY
    GTEST_SKIP() << "the notes tell of the Linux x86-64 programs with the C++ runtime linked in";
#else
    temp_dir work;
    for (const char* program : {"talvorin", "talvorin-nec", "talvorin-import"}) {
        SCOPED_TRACE(program);
        std::set<std::string> wanted = libraries_in_notes(program);
#ifndef TALVORIN_IMPORT_WITH_HDF5
        // Built without HDF5, talvorin-import needs what talvorin-nec needs.
        if (std::string(program) == "talvorin-import") wanted = libraries_in_notes("talvorin-nec");
#endif
        ASSERT_FALSE(wanted.empty()) << "the README's install notes name no library of " << program;
        const std::string log = work.file(std::string(program) + ".ldd");
        EXPECT_EQ(libraries_ldd_lists(path(std::string("bin/") + program), log), wanted) << read_file(log);
    }
#endif
}

}  // namespace
