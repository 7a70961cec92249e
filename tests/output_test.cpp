// What a run does to the file under its output name: an existing file is
// replaced only by a complete page, in one rename, and a run that fails or
// is interrupted leaves it exactly as it was and no temporary file behind.
// Some runs of the real executable here send it signals, limit the size of
// the files it may write, hand it pipes by descriptor, or look at file modes
// and links: those are POSIX only and left out of the Windows build.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/stop.h"
#include "output/output_file.h"
#include "support/command.h"
#include "support/dialogue.h"
#include "support/names.h"
#include "support/run.h"
#include "support/stops.h"
#include "support/text.h"

namespace {

const std::string uniform_pattern = "0 0\n180 0\n";
// The answers of the run whose page is tests/expected/eps_uniform.eps.
const std::string diameters = "10\n0\n";
const std::string page_answers = diameters + "Uniform feed (reference)\nn\n";
const std::string old_bytes = "%!PS-Adobe-3.0 EPSF-3.0\n% the page of an earlier run\n";

int this_process() {
#ifdef _WIN32
    return static_cast<int>(GetCurrentProcessId());
#else
    return static_cast<int>(getpid());
#endif
}

#ifndef _WIN32
unsigned permission_bits(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}
#endif

// A folder with the two pattern files of the uniform feed.
struct pattern_folder : ::testing::Test {
    temp_dir dir;
    void SetUp() override {
        dir.write("e.pat", uniform_pattern);
        dir.write("h.pat", uniform_pattern);
    }
    // A run in the folder as a shell starts it, with the usual umask; one
    // that stops writing for 10 s has hung.
    run_setup setup(const std::string& input) const {
        run_setup s;
        s.cwd = dir.path();
        s.input = input;
        s.umask_bits = 022;
        s.default_sigpipe = true;
        s.silence_limit_ms = 10000;
        return s;
    }
    std::set<std::string> folder_with(std::set<std::string> more) const {
        more.insert({"e.pat", "h.pat"});
        return more;
    }
};

#ifndef _WIN32
// ---------------------------------------------------------------------------
// A run ended from outside while the page is under way.

struct interruption_case {
    const char* name;
    std::string answers;  // given, with no end of input after them
    std::string prompt;   // the moment
    int signal_sent;      // 0: none
    bool close_stdout;    // the reader of the console goes away
    int ending_signal;    // the signal that must end the run
};

// A failing case shows its name, not its bytes.
void PrintTo(const interruption_case& c, std::ostream* os) { *os << c.name; }

class interrupted_run : public pattern_folder, public ::testing::WithParamInterface<interruption_case> {};

TEST_P(interrupted_run, keeps_the_old_file_and_leaves_nothing) {
    const interruption_case& c = GetParam();
    dir.write("out.eps", old_bytes);
    run_setup s = setup(c.answers);
    s.keep_input_open = true;
    s.prompt = c.prompt;
    s.signal_at_prompt = c.signal_sent;
    s.close_stdout_at_prompt = c.close_stdout;
    const run_result r = run_talvorin({"e.pat", "h.pat", "out.eps"}, s);
    EXPECT_EQ(r.signal, c.ending_signal) << "status " << r.status << "\n" << r.err;
    EXPECT_EQ(read_file(dir.file("out.eps")), old_bytes);
    EXPECT_EQ(folder_entries(dir.path()), folder_with({"out.eps"}));
}

INSTANTIATE_TEST_SUITE_P(
    output_file, interrupted_run,
    ::testing::Values(interruption_case{"ctrl_c_at_the_title", diameters, title_prompt, SIGINT, false, SIGINT},
                      interruption_case{"sigterm_at_the_title", diameters, title_prompt, SIGTERM, false, SIGTERM},
                      interruption_case{"hang_up_at_the_title", diameters, title_prompt, SIGHUP, false, SIGHUP},
                      interruption_case{"sigterm_at_the_colour", diameters + "T\n", colour_prompt, SIGTERM, false,
                                        SIGTERM},
                      interruption_case{"console_reader_gone", diameters, title_prompt, 0, true, SIGPIPE}),
    case_name<interruption_case>);

TEST_F(pattern_folder, kill_seen_from_a_shell_is_status_143) {
    dir.write("out.eps", old_bytes);
    // The run in the background with the shell's own input (a shell gives a
    // background run /dev/null otherwise), its number in a file; the shell
    // waits for it and shows its status as shells do.
    const std::string script = std::string("exec 3<&0; '") + TALVORIN_EXE +
                               "' e.pat h.pat out.eps <&3 3<&- & echo $! > pid; wait $!; echo status $?";
    int in_pipe[2];
    ASSERT_EQ(pipe(in_pipe), 0);
    const pid_t shell = fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        dup2(in_pipe[0], 0);
        close(in_pipe[0]);
        close(in_pipe[1]);
        const int out = open(dir.file("console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in_pipe[0]);
    // The diameters, and no end of input: the run waits at the title.
    ASSERT_EQ(write(in_pipe[1], diameters.data(), diameters.size()), static_cast<ssize_t>(diameters.size()));
    // The run may reach the title before the shell has written its number,
    // so both are waited for.
    std::string console;
    std::string pid;
    for (int k = 0; k < 1000 && !(ends_with(console, title_prompt) && ends_with(pid, "\n")); ++k) {
        usleep(10000);
        console = read_file(dir.file("console"));
        pid = read_file(dir.file("pid"));
    }
    ASSERT_TRUE(ends_with(console, title_prompt)) << console;
    ASSERT_TRUE(ends_with(pid, "\n")) << pid;
    kill(static_cast<pid_t>(std::stol(pid)), SIGTERM);
    int wstatus = 0;
    waitpid(shell, &wstatus, 0);
    close(in_pipe[1]);
    EXPECT_TRUE(ends_with(read_file(dir.file("console")), title_prompt + "status 143\n"))
        << read_file(dir.file("console"));
    EXPECT_EQ(read_file(dir.file("out.eps")), old_bytes);
    EXPECT_EQ(folder_entries(dir.path()), folder_with({"out.eps", "pid", "console"}));
}

// ---------------------------------------------------------------------------
// A write that fails part-way.

TEST_F(pattern_folder, write_failing_part_way_keeps_the_old_file) {
    dir.write("out.eps", old_bytes);
    run_setup s = setup(page_answers);
    // The header fits, the polar plot does not.
    s.file_size_limit = 4096;
    const run_result r = run_talvorin({"e.pat", "h.pat", "out.eps"}, s);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(ends_with(r.out, colour_prompt + "Cannot write output file. \n")) << r.out;
    EXPECT_EQ(r.err, "3 files specified \nOutput file out.eps: " + std::string(std::strerror(EFBIG)) + ". \n");
    EXPECT_EQ(r.out.find("Use Ghostscript"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("out.eps")), old_bytes);
    EXPECT_EQ(folder_entries(dir.path()), folder_with({"out.eps"}));
}
#endif  // POSIX

TEST_F(pattern_folder, output_that_cannot_be_made_is_refused_before_the_title) {
    const run_result r = run_talvorin({"e.pat", "h.pat", "missing/out.eps"}, setup(page_answers));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ends_with(r.out, "Cannot open output file. \n")) << r.out;
    EXPECT_EQ(r.out.find("Title line"), std::string::npos);
    EXPECT_EQ(folder_entries(dir.path()), folder_with({}));
}

// ---------------------------------------------------------------------------
// A successful run replaces the file and keeps what the user set up.

struct replacement_case {
    const char* name;
    const char* output_name;  // given on the command line
    bool old_file;            // page.eps exists before the run, mode 0640
    bool link;                // output_name is a link to page.eps
    int umask_bits;
    unsigned wanted_mode;  // of page.eps after the run
    // Links, modes and the umask are POSIX's; on Windows only the bytes and
    // the folder are checked, and the cases about modes or links skip.
    bool posix_only() const { return link || umask_bits != 022; }
};

// A failing case shows its name, not its bytes.
void PrintTo(const replacement_case& c, std::ostream* os) { *os << c.name; }

class replaced_output : public pattern_folder, public ::testing::WithParamInterface<replacement_case> {};

TEST_P(replaced_output, holds_the_whole_page_with_the_mode_kept) {
    const replacement_case& c = GetParam();
    if (c.posix_only()) SKIP_ON_WINDOWS("links, file modes and the umask are POSIX's");
    if (c.old_file) {
        dir.write("page.eps", old_bytes);
#ifndef _WIN32
        ASSERT_EQ(chmod(dir.file("page.eps").c_str(), 0640), 0);
#endif
    }
    std::set<std::string> wanted_entries = folder_with({"page.eps"});
    if (c.link) {
        std::filesystem::create_symlink("page.eps", dir.file(c.output_name));
        wanted_entries.insert(c.output_name);
    }
    run_setup s = setup(page_answers);
    s.umask_bits = c.umask_bits;
    const run_result r = run_talvorin({"e.pat", "h.pat", c.output_name}, s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ends_with(r.out, closing));
    const std::string page = read_output(dir.file("page.eps"));
    const std::string wanted = expected("eps_uniform.eps");
    EXPECT_EQ(page, wanted) << first_difference(page, wanted);
#ifndef _WIN32
    EXPECT_EQ(permission_bits(dir.file("page.eps")), c.wanted_mode);
#endif
    if (c.link) {
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(c.output_name)));
        EXPECT_EQ(std::filesystem::read_symlink(dir.file(c.output_name)).string(), "page.eps");
    }
    EXPECT_EQ(folder_entries(dir.path()), wanted_entries);
}

INSTANTIATE_TEST_SUITE_P(
    output_file, replaced_output,
    ::testing::Values(replacement_case{"existing_file", "page.eps", true, false, 022, 0640},
                      replacement_case{"existing_file_strict_umask", "page.eps", true, false, 077, 0640},
                      replacement_case{"through_a_link", "link.eps", true, true, 022, 0640},
                      replacement_case{"dangling_link", "link.eps", false, true, 022, 0644},
                      replacement_case{"new_file", "page.eps", false, false, 022, 0644},
                      replacement_case{"new_file_strict_umask", "page.eps", false, false, 077, 0600}),
    case_name<replacement_case>);

#ifdef _WIN32
TEST_F(pattern_folder, read_only_file_is_refused_before_the_title) {
    // The read-only attribute, which the move over the file would meet only
    // after the whole page had been written.
    const std::string page = dir.write("page.eps", old_bytes);
    std::filesystem::permissions(page, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    const run_result r = run_talvorin({"e.pat", "h.pat", "page.eps"}, setup(page_answers));
    std::filesystem::permissions(page, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ends_with(r.out, "Cannot open output file. \n")) << r.out;
    EXPECT_EQ(r.err, "3 files specified \nOutput file page.eps: " + std::string(std::strerror(EACCES)) + ". \n");
    EXPECT_EQ(read_file(page), old_bytes);
    EXPECT_EQ(folder_entries(dir.path()), folder_with({"page.eps"}));
}

TEST_F(pattern_folder, page_held_open_elsewhere_stays_as_it_was) {
    // A viewer that has the old page open, sharing it for reading only: the
    // move over it fails once the new page is complete.
    const std::string page = dir.write("page.eps", old_bytes);
    const HANDLE viewer = CreateFileA(page.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
    const run_result r = run_talvorin({"e.pat", "h.pat", "page.eps"}, setup(page_answers));
    CloseHandle(viewer);
    EXPECT_EQ(r.status, 1);
    // The closing line is out before the page is moved over its name.
    EXPECT_TRUE(ends_with(r.out, colour_prompt + closing + "Cannot write output file. \n")) << r.out;
    EXPECT_EQ(r.err, "3 files specified \nOutput file page.eps: " + std::string(std::strerror(EACCES)) + ". \n");
    EXPECT_EQ(read_file(page), old_bytes);
    EXPECT_EQ(folder_entries(dir.path()), folder_with({"page.eps"}));
}

TEST_F(pattern_folder, csv_file_held_open_elsewhere_brings_the_old_page_back) {
    // The page is moved in first; the CSV file's move then fails, and the old
    // page, kept as a second name until both are in, comes back.
    const std::string page = dir.write("page.eps", old_bytes);
    const std::string csv = dir.write("c.csv", "old results\n");
    const HANDLE viewer =
        CreateFileA(csv.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
    const run_result r = run_talvorin({"--csv", "c.csv", "e.pat", "h.pat", "page.eps"}, setup(page_answers));
    CloseHandle(viewer);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "3 files specified \nCannot write CSV file c.csv: " + std::string(std::strerror(EACCES)) + ". \n");
    EXPECT_EQ(read_file(page), old_bytes);
    EXPECT_EQ(read_file(csv), "old results\n");
    EXPECT_EQ(folder_entries(dir.path()), folder_with({"page.eps", "c.csv"}));
}
#endif

// ---------------------------------------------------------------------------
// Names that are not regular files are written directly.

// The null device under its names on this system: the page goes nowhere,
// and nothing is made in the folder.
TEST_F(pattern_folder, page_to_the_null_device_is_written_and_gone) {
#ifdef _WIN32
    const std::vector<std::string> names = {"NUL", "nul", "NUL:"};
#else
    const std::vector<std::string> names = {"/dev/null"};
#endif
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const run_result r = run_talvorin({"e.pat", "h.pat", name}, setup(page_answers));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(ends_with(r.out, colour_prompt + closing));
        EXPECT_EQ(folder_entries(dir.path()), folder_with({}));
    }
}

#ifndef _WIN32
TEST_F(pattern_folder, page_to_standard_output_follows_the_dialogue) {
    const run_result r = run_talvorin({"e.pat", "h.pat", "/dev/stdout"}, setup(page_answers));
    EXPECT_EQ(r.status, 0) << r.err;
    // The console up to the colour question, then the page, then the
    // closing message.
    const std::string tail = colour_prompt + expected("eps_uniform.eps") + closing;
    EXPECT_TRUE(ends_with(r.out, tail)) << first_difference(
        r.out.substr(r.out.size() - std::min(r.out.size(), tail.size())), tail);
    EXPECT_EQ(folder_entries(dir.path()), folder_with({}));
}

// All that arrives on fd until its end; fd is closed after.
std::string read_to_end(int fd) {
    std::string bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return bytes;
}

// Reads all that arrives on fd until its end, in its own thread; the run
// writes at the same time.
struct pipe_reader {
    std::string bytes;
    std::thread thread;
    explicit pipe_reader(int fd) : thread([this, fd] { bytes = read_to_end(fd); }) {}
    std::string wait() {
        thread.join();
        return bytes;
    }
};

TEST_F(pattern_folder, page_to_a_pipe_given_as_dev_fd) {
    if (!file_exists("/dev/fd")) GTEST_SKIP() << "no /dev/fd on this system";
    int page_pipe[2];
    ASSERT_EQ(pipe(page_pipe), 0);
    // The write end is inherited under its own number, as a shell's >(...)
    // hands it on.
    const std::string name = "/dev/fd/" + std::to_string(page_pipe[1]);
    pipe_reader reader(page_pipe[0]);
    const run_result r = run_talvorin({"e.pat", "h.pat", name}, setup(page_answers));
    close(page_pipe[1]);
    const std::string page = reader.wait();
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string wanted = expected("eps_uniform.eps");
    EXPECT_EQ(page, wanted) << first_difference(page, wanted);
    EXPECT_EQ(folder_entries(dir.path()), folder_with({}));
}

TEST_F(pattern_folder, named_fifo_gets_the_whole_page_in_one_stream) {
    const std::string fifo = dir.file("page.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // One open, read to its end, must give the whole page. A writer that
    // closed the FIFO between the parts of the page would end this read
    // after the header whenever the reader drains the pipe before the next
    // part reopens it (a race the writer usually wins, so this shows that
    // fault only now and then).
    std::string page;
    std::thread reader([&page, fifo] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        if (fd >= 0) page = read_to_end(fd);
    });
    const run_result r = run_talvorin({"e.pat", "h.pat", "page.fifo"}, setup(page_answers));
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string wanted = expected("eps_uniform.eps");
    EXPECT_EQ(page, wanted) << first_difference(page, wanted);
    EXPECT_EQ(folder_entries(dir.path()), folder_with({"page.fifo"}));
}
#endif  // POSIX

// ---------------------------------------------------------------------------
// An input file named as the output is refused.

struct same_file_case {
    const char* name;
    const char* output_name;
    const char* input_hit;  // the pattern file it names
};

// A failing case shows its name, not its bytes.
void PrintTo(const same_file_case& c, std::ostream* os) { *os << c.name; }

class input_as_output : public pattern_folder, public ::testing::WithParamInterface<same_file_case> {};

TEST_P(input_as_output, is_refused_before_anything_is_written) {
    const same_file_case& c = GetParam();
#ifndef _WIN32
    std::filesystem::create_symlink("e.pat", dir.file("e.link"));
    const std::set<std::string> wanted_entries = folder_with({"e.link"});
#else
    const std::set<std::string> wanted_entries = folder_with({});
#endif
    const run_result r = run_talvorin({"e.pat", "h.pat", c.output_name}, setup(page_answers));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("3 files specified \nOutput file ") + c.output_name +
                         " is one of the input files; give another name. \n");
    // The table is out, the page's questions are not asked.
    EXPECT_TRUE(ends_with(r.out, uniform_feed0_table())) << r.out;
    EXPECT_EQ(read_file(dir.file(c.input_hit)), uniform_pattern);
    EXPECT_EQ(folder_entries(dir.path()), wanted_entries);
}

const same_file_case same_file_cases[] = {
    {"e_plane_file", "e.pat", "e.pat"},
    {"h_plane_file", "h.pat", "h.pat"},
    {"e_plane_file_through_dot", "./e.pat", "e.pat"},
    {"h_plane_file_through_dot", "./h.pat", "h.pat"},
#ifdef _WIN32
    // Other spellings of one file on Windows: the backslash, and letters in
    // another case.
    {"e_plane_file_through_backslash", ".\\e.pat", "e.pat"},
    {"h_plane_file_in_capitals", "H.PAT", "h.pat"},
#else
    {"link_to_the_e_plane_file", "e.link", "e.pat"},
#endif
};

INSTANTIATE_TEST_SUITE_P(output_file, input_as_output, ::testing::ValuesIn(same_file_cases), case_name<same_file_case>);

#ifndef _WIN32
// A link to a name not made yet is that name: writing both would leave one
// file holding the other's bytes.
TEST_F(pattern_folder, csv_file_linked_to_the_page_not_yet_made_is_refused) {
    for (const auto& [link, target] : {std::pair<const char*, const char*>{"c.csv", "out.eps"}, {"out.eps", "c.csv"}}) {
        SCOPED_TRACE(link);
        std::filesystem::create_symlink(target, dir.file(link));
        const run_result r = run_talvorin(
            {"--dish=10", "--feed=0", "--title=t", "--mono", "e.pat", "h.pat", "out.eps", "--csv", "c.csv"}, setup(""));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "3 files specified \nCSV file c.csv is the output file; give another name. \n");
        EXPECT_EQ(folder_entries(dir.path()), folder_with({link}));
        std::filesystem::remove(dir.file(link));
    }
}

TEST_F(pattern_folder, nec_files_linked_to_each_other_are_refused) {
    dir.write("feed.out", read_file(source_path("examples/nec/dipole_reflector.out")));
    std::filesystem::create_symlink("E.txt", dir.file("H.txt"));
    run_setup s = setup("");
    s.program = TALVORIN_NEC_EXE;
    const run_result r = run_talvorin({"feed.out", "E.txt", "H.txt"}, s);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "talvorin-nec: H.txt: is named for both the E-plane and the H-plane file\n");
    EXPECT_EQ(folder_entries(dir.path()), folder_with({"feed.out", "H.txt"}));
}

TEST(output_file, same_file_follows_links_to_names_not_made_yet) {
    temp_dir dir;
    std::filesystem::create_symlink("out.eps", dir.file("c.csv"));
    std::filesystem::create_symlink("c.csv", dir.file("chain.csv"));
    std::filesystem::create_symlink(dir.file("out.eps"), dir.file("full.csv"));
    EXPECT_TRUE(is_same_file(dir.file("c.csv"), dir.file("out.eps")));
    EXPECT_TRUE(is_same_file(dir.file("out.eps"), dir.file("chain.csv")));
    EXPECT_TRUE(is_same_file(dir.file("full.csv"), dir.file("c.csv")));
    EXPECT_FALSE(is_same_file(dir.file("c.csv"), dir.file("other.eps")));
    std::filesystem::create_symlink("loop.a", dir.file("loop.b"));
    std::filesystem::create_symlink("loop.b", dir.file("loop.a"));
    EXPECT_FALSE(is_same_file(dir.file("loop.a"), dir.file("out.eps")));
}

// ---------------------------------------------------------------------------
// A lost standard output fails the run before the files are replaced.

TEST_F(pattern_folder, standard_output_lost_leaves_the_old_files) {
    if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    dir.write("out.eps", old_bytes);
    dir.write("c.csv", "old results\n");
    dir.write("feed.out", read_file(source_path("examples/nec/dipole_reflector.out")));
    dir.write("E.txt", "old E\n");
    dir.write("H.txt", "old H\n");
    const std::string in_dir = "cd " + shell_quoted(dir.path()) + " && ";
    EXPECT_EQ(shell(in_dir + shell_quoted(TALVORIN_EXE) +
                    " --dish=10 --feed=0 --title=t --mono --csv c.csv e.pat h.pat out.eps </dev/null >/dev/full 2>err"),
              1);
    EXPECT_EQ(read_file(dir.file("err")), "3 files specified \nCannot write standard output. \n");
    EXPECT_EQ(shell(in_dir + shell_quoted(TALVORIN_NEC_EXE) + " feed.out E.txt H.txt </dev/null >/dev/full 2>err"), 1);
    EXPECT_EQ(read_file(dir.file("err")), "talvorin-nec: cannot write to standard output\n");
    EXPECT_EQ(read_file(dir.file("out.eps")), old_bytes);
    EXPECT_EQ(read_file(dir.file("c.csv")), "old results\n");
    EXPECT_EQ(read_file(dir.file("E.txt")), "old E\n");
    EXPECT_EQ(read_file(dir.file("H.txt")), "old H\n");
    EXPECT_EQ(folder_entries(dir.path()), folder_with({"out.eps", "c.csv", "feed.out", "E.txt", "H.txt", "err"}));
}

// ---------------------------------------------------------------------------
// What a run killed by SIGKILL leaves, the next run of that output removes.

TEST_F(pattern_folder, temporaries_of_a_killed_run_go_with_the_next_run) {
    dir.write("out.eps", old_bytes);
    dir.write("c.csv", "old results\n");
    run_setup s = setup(diameters);
    s.keep_input_open = true;
    s.prompt = title_prompt;
    s.signal_at_prompt = SIGKILL;
    const run_result killed = run_talvorin({"--csv", "c.csv", "e.pat", "h.pat", "out.eps"}, s);
    ASSERT_EQ(killed.signal, SIGKILL);
    // The page's and the CSV file's, each named for the file and the process.
    std::set<std::string> left = folder_entries(dir.path());
    for (const std::string& name : folder_with({"out.eps", "c.csv"})) left.erase(name);
    ASSERT_EQ(left.size(), 2u);
    for (const std::string& name : left) EXPECT_EQ(name[0], '.') << name;
    EXPECT_EQ(read_file(dir.file("out.eps")), old_bytes);

    const run_result r = run_talvorin({"--csv", "c.csv", "e.pat", "h.pat", "out.eps"}, setup(page_answers));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_output(dir.file("out.eps")), expected("eps_uniform.eps"));
    EXPECT_EQ(folder_entries(dir.path()), folder_with({"out.eps", "c.csv"}));
}

// Those of any name in the folder go, as a run killed while it put in two
// files leaves the temporaries of both.
TEST_F(pattern_folder, only_temporaries_of_ended_processes_are_removed) {
    // A process number that no longer runs: a child that has ended.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string ended = ".out.eps." + std::to_string(child) + ".abcDE9";
    const std::string running = ".out.eps." + std::to_string(getpid()) + ".abcDE9";  // this test's
    const std::string other_file = ".other.eps." + std::to_string(child) + ".abcDE9";
    const std::string not_ours = ".out.eps.notes";
    for (const std::string& name : {ended, running, other_file, not_ours}) dir.write(name, "left\n");
    const run_result r = run_talvorin({"e.pat", "h.pat", "out.eps"}, setup(page_answers));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(folder_entries(dir.path()), folder_with({"out.eps", running, not_ours}));
}
#endif  // POSIX

TEST_F(pattern_folder, same_pattern_for_both_planes_is_still_read) {
    // The refusal is about the output only: one file may serve both planes.
    const run_result r = run_talvorin({"e.pat", "e.pat", "out.eps"}, setup(page_answers));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_output(dir.file("out.eps")), expected("eps_uniform.eps"));
}

// ---------------------------------------------------------------------------
// The component in process: what a writer and the fatal stop see.

TEST(output_file, begin_makes_a_hidden_temporary_beside_the_name) {
    temp_dir dir;
    dir.write("page.eps", old_bytes);
    output_file page(dir.file("page.eps"));
    ASSERT_TRUE(page.begin()) << page.reason();
    EXPECT_FALSE(page.direct());
    // ".page.eps.PID.XXXXXX": the process that owns it, and six letters.
    const std::string temporary = std::filesystem::path(page.write_path()).filename().string();
    const std::string stem = ".page.eps." + std::to_string(this_process()) + ".";
    EXPECT_EQ(temporary.rfind(stem, 0), 0u) << temporary;
    EXPECT_EQ(temporary.size(), stem.size() + 6) << temporary;
    EXPECT_EQ(std::filesystem::path(page.write_path()).parent_path(), std::filesystem::path(dir.path()));
    std::ofstream file;
    ASSERT_TRUE(page.open(file, std::ios::trunc));
    file << "new";
    file.close();
    EXPECT_EQ(read_file(dir.file("page.eps")), old_bytes);  // not yet
    ASSERT_TRUE(page.commit()) << page.reason();
    EXPECT_EQ(read_file(dir.file("page.eps")), "new");
    EXPECT_EQ(folder_entries(dir.path()), std::set<std::string>{"page.eps"});
}

TEST(output_file, two_outputs_of_one_name_get_two_temporaries) {
    temp_dir dir;
    output_file first(dir.file("page.eps")), second(dir.file("page.eps"));
    ASSERT_TRUE(first.begin());
    ASSERT_TRUE(second.begin());
    EXPECT_NE(first.write_path(), second.write_path());
    EXPECT_EQ(folder_entries(dir.path()).size(), 2u);
}

TEST(output_file, failure_to_begin_tells_why) {
    temp_dir dir;
    output_file page(dir.file("missing/page.eps"));
    EXPECT_FALSE(page.begin());
    EXPECT_EQ(page.reason(), std::strerror(ENOENT));
    output_file empty("");
    EXPECT_FALSE(empty.begin());
    EXPECT_EQ(empty.reason(), std::strerror(ENOENT));
    output_file folder(dir.path());
    EXPECT_FALSE(folder.begin());
    EXPECT_EQ(folder.reason(), std::strerror(EISDIR));
}

TEST(output_file, fatal_stop_and_destruction_remove_the_temporary) {
    temp_dir dir;
    dir.write("page.eps", old_bytes);
    {
        output_file page(dir.file("page.eps"));
        ASSERT_TRUE(page.begin());
        {
            stops_throw throwing;
            std::ostringstream console;
            EXPECT_THROW(stop_run(console, "stop\n"), run_stopped);
        }
        EXPECT_EQ(folder_entries(dir.path()), std::set<std::string>{"page.eps"});
        EXPECT_TRUE(page.commit());  // nothing left to move
        EXPECT_EQ(read_file(dir.file("page.eps")), old_bytes);
    }
    {
        output_file page(dir.file("page.eps"));
        ASSERT_TRUE(page.begin());
    }
    EXPECT_EQ(folder_entries(dir.path()), std::set<std::string>{"page.eps"});
    EXPECT_EQ(read_file(dir.file("page.eps")), old_bytes);
}

TEST(output_file, same_file_is_identity_not_spelling) {
    temp_dir dir;
    const std::string e = dir.write("e.pat", uniform_pattern);
    dir.write("h.pat", uniform_pattern);
    EXPECT_TRUE(is_same_file(e, dir.path() + "/./e.pat"));
#ifndef _WIN32
    std::filesystem::create_symlink("e.pat", dir.file("e.link"));
    EXPECT_TRUE(is_same_file(e, dir.file("e.link")));
#endif
    EXPECT_FALSE(is_same_file(e, dir.file("h.pat")));  // same bytes, other file
    EXPECT_FALSE(is_same_file(e, dir.file("none")));
    EXPECT_FALSE(is_same_file("", e));
}

}  // namespace
