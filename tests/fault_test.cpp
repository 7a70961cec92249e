// Runs of the real programs in which one call to the system fails, as on a
// full disk or a failing device, or a signal arrives at that call: the
// preloaded library tests/fault/fault_inject.cpp does it. The page and the
// CSV file (or talvorin-nec's two files) are put in together or not at all:
// a failure leaves every old file as it was, and says which file and why.
// The sweep over every call of a run is tests/fault/fault_sweep.py; these
// are the cases that show each rule by name. Linux only.
#include <gtest/gtest.h>

#if defined(TALVORIN_FAULT_LIBRARY)

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/dialogue.h"
#include "support/names.h"
#include "support/run.h"
#include "support/text.h"

namespace {

const std::string uniform_pattern = "0 0\n180 0\n";
const std::string old_page = "%!PS-Adobe-3.0 EPSF-3.0\n% the page of an earlier run\n";
const std::string old_csv = "what the last run wrote\n";
const std::string old_e = "E-plane of an earlier run\n0 0\n180 -20\n";
const std::string old_h = "H-plane of an earlier run\n0 0\n180 -20\n";

// The run of the expected page tests/expected/eps_uniform.eps, with a CSV
// file too.
const std::vector<std::string> page_and_csv = {"--dish=10", "--feed=0", "--title=Uniform feed (reference)",
                                               "--mono",    "--csv",    "results.csv",
                                               "e.pat",     "h.pat",    "out.eps"};

struct fault {
    const char* kind;  // as the library names it: write, open, rename, fsync...
    int call;          // which call of that kind, from 1
    const char* what;  // the errno's name, or the signal's with signal set
    bool signal = false;
};

std::vector<std::string> environment_of(const fault& f) {
    return {std::string("LD_PRELOAD=") + TALVORIN_FAULT_LIBRARY, std::string("FAULT_KIND=") + f.kind,
            "FAULT_N=" + std::to_string(f.call), std::string(f.signal ? "FAULT_SIGNAL=" : "FAULT_ERRNO=") + f.what};
}

struct failed_call_case {
    const char* name;
    bool nec;  // talvorin-nec's run, else talvorin's page and CSV file
    fault f;
    std::string out_end;  // what the standard output ends with
    std::string err;      // the whole standard error
};

void PrintTo(const failed_call_case& c, std::ostream* os) { *os << c.name; }

class failed_call : public ::testing::TestWithParam<failed_call_case> {};

TEST_P(failed_call, leaves_every_old_file_and_says_which_and_why) {
    const failed_call_case& c = GetParam();
    temp_dir dir;
    run_setup s;
    s.cwd = dir.path();
    s.environment = environment_of(c.f);
    std::set<std::string> files;
    std::vector<std::pair<std::string, std::string>> old;
    std::vector<std::string> args;
    if (c.nec) {
        dir.write("feed.out", read_file(source_path("examples/nec/dipole_reflector.out")));
        old = {{"E.txt", old_e}, {"H.txt", old_h}};
        files = {"feed.out", "E.txt", "H.txt"};
        s.program = TALVORIN_NEC_EXE;
        args = {"feed.out", "E.txt", "H.txt"};
    } else {
        dir.write("e.pat", uniform_pattern);
        dir.write("h.pat", uniform_pattern);
        old = {{"out.eps", old_page}, {"results.csv", old_csv}};
        files = {"e.pat", "h.pat", "out.eps", "results.csv"};
        args = page_and_csv;
    }
    for (const auto& [name, bytes] : old) dir.write(name, bytes);
    const run_result r = run_talvorin(args, s);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ends_with(r.out, c.out_end)) << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 200));
    EXPECT_EQ(r.err, c.err);
    for (const auto& [name, bytes] : old) EXPECT_EQ(read_file(dir.file(name)), bytes) << name;
    EXPECT_EQ(folder_entries(dir.path()), files);
}

INSTANTIATE_TEST_SUITE_P(
    faults, failed_call,
    ::testing::Values(
        // The page is renamed first, then the CSV file: the old page comes
        // back when the second rename fails.
        failed_call_case{"csv_rename_fails",
                         false,
                         {"rename", 2, "EIO"},
                         closing,
                         "3 files specified \nCannot write CSV file results.csv: Input/output error. \n"},
        failed_call_case{"page_rename_fails",
                         false,
                         {"rename", 1, "ENOSPC"},
                         closing + "Cannot write output file. \n",
                         "3 files specified \nOutput file out.eps: No space left on device. \n"},
        // Both temporary files reach the disk before either name changes.
        failed_call_case{"page_flush_fails",
                         false,
                         {"fsync", 1, "EIO"},
                         closing + "Cannot write output file. \n",
                         "3 files specified \nOutput file out.eps: Input/output error. \n"},
        failed_call_case{"csv_flush_fails",
                         false,
                         {"fsync", 2, "ENOSPC"},
                         closing,
                         "3 files specified \nCannot write CSV file results.csv: No space left on device. \n"},
        // The old page is kept as a second name until both are in; a disk
        // that cannot make it stops the commit before any rename.
        failed_call_case{"page_kept_as_a_link_fails",
                         false,
                         {"link", 1, "EIO"},
                         closing + "Cannot write output file. \n",
                         "3 files specified \nOutput file out.eps: Input/output error. \n"},
        // The journal of the two renames reaches the disk before them.
        failed_call_case{"journal_flush_fails",
                         false,
                         {"fsync", 3, "EIO"},
                         closing + "Cannot write output file. \n",
                         "3 files specified \nOutput file out.eps: Input/output error. \n"},
        failed_call_case{"nec_h_rename_fails",
                         true,
                         {"rename", 2, "EIO"},
                         " angles)\n",
                         "talvorin-nec: H.txt: cannot write: Input/output error\n"},
        failed_call_case{"nec_e_flush_fails",
                         true,
                         {"fsync", 1, "ENOSPC"},
                         " angles)\n",
                         "talvorin-nec: E.txt: cannot write: No space left on device\n"}),
    case_name<failed_call_case>);

// The new page and CSV file as a run without faults writes them, and
// nothing else in the folder but the files also named.
void expect_new_page_and_csv(const temp_dir& dir, const std::set<std::string>& also = {}) {
    EXPECT_EQ(read_file(dir.file("out.eps")), expected("eps_uniform.eps"));
    const std::string csv = read_file(dir.file("results.csv"));
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
              "half_angle_deg,f_over_D,edge_illumination_dB,total_pct,illumination_pct,spillover_pct,"
              "blockage_pct\n");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 72);
    std::set<std::string> files = {"e.pat", "h.pat", "out.eps", "results.csv"};
    files.insert(also.begin(), also.end());
    EXPECT_EQ(folder_entries(dir.path()), files);
}

// Where the file system has no hard links (FAT, some shares), the two files
// are still put in, one rename after the other.
TEST(faults, file_system_without_hard_links_still_gets_both_files) {
    temp_dir dir;
    dir.write("e.pat", uniform_pattern);
    dir.write("h.pat", uniform_pattern);
    dir.write("out.eps", old_page);
    dir.write("results.csv", old_csv);
    run_setup s;
    s.cwd = dir.path();
    s.environment = environment_of({"link", 1, "EPERM"});
    const run_result r = run_talvorin(page_and_csv, s);
    EXPECT_EQ(r.status, 0) << r.err;
    expect_new_page_and_csv(dir);
}

// A signal that arrives while the files are renamed is held back until both
// are in, and then the run has succeeded: it ends as a run without it.
TEST(faults, signal_between_the_two_renames_waits_for_both) {
    for (const char* sig : {"SIGINT", "SIGTERM"}) {
        SCOPED_TRACE(sig);
        temp_dir dir;
        dir.write("e.pat", uniform_pattern);
        dir.write("h.pat", uniform_pattern);
        dir.write("out.eps", old_page);
        dir.write("results.csv", old_csv);
        run_setup s;
        s.cwd = dir.path();
        s.environment = environment_of({"rename", 2, sig, true});
        const run_result r = run_talvorin(page_and_csv, s);
        EXPECT_EQ(r.status, 0) << "signal " << r.signal;
        expect_new_page_and_csv(dir);
    }
}

// The calls a run makes to put its files in, as strace records them: each
// temporary file is opened once, and the descriptor that took its bytes is
// the one flushed to the disk, after its last write and before the renames;
// the old page is kept as a second name until both files are in, the page
// is renamed first, and the folder is flushed after both renames.
TEST(faults, each_file_is_flushed_through_the_descriptor_that_wrote_it) {
    if (!have_program("strace")) GTEST_SKIP() << "strace is not installed";
    temp_dir dir;
    dir.write("e.pat", uniform_pattern);
    dir.write("h.pat", uniform_pattern);
    dir.write("out.eps", old_page);
    dir.write("results.csv", old_csv);
    std::string command = "cd " + shell_quoted(dir.path()) +
                          " && strace -qq -e trace=openat,write,fsync,fdatasync,close,rename,link,unlink -o trace " +
                          shell_quoted(TALVORIN_EXE);
    for (const std::string& arg : page_and_csv) command += " " + shell_quoted(arg);
    if (shell(command + " </dev/null >/dev/null 2>err") != 0) GTEST_SKIP() << "strace cannot trace here";
    expect_new_page_and_csv(dir, {"trace", "err"});

    // One event per call: what, the descriptor or names, and its result.
    const std::regex call_line(R"re(^(\w+)\((.*)\)\s+= (-?\d+))re");
    const std::regex opened(R"re(^AT_FDCWD, "([^"]*)", ([A-Z_|]+))re");
    const std::regex two_names(R"re(^"([^"]*)", "([^"]*)")re");
    struct event {
        std::string call;
        std::string args;
        long result;
    };
    std::vector<event> events;
    std::istringstream trace(read_file(dir.file("trace")));
    for (std::string line; std::getline(trace, line);) {
        std::smatch m;
        if (std::regex_search(line, m, call_line)) events.push_back({m[1], m[2], std::stol(m[3])});
    }

    // Where each temporary file was opened, by the file it replaces.
    std::map<std::string, std::string> temporary;  // "out.eps" -> ".out.eps.PID.XXXXXX"
    std::map<std::string, long> fd_of;
    std::map<std::string, std::size_t> opened_at, last_write, flushed_at, closed_at, renamed_at;
    std::size_t kept_at = 0, folder_flushed_at = 0, backup_removed_at = 0;
    long folder_fd = -1;
    std::string backup;
    for (std::size_t k = 0; k < events.size(); ++k) {
        const event& e = events[k];
        std::smatch m;
        if (e.call == "openat" && std::regex_search(e.args, m, opened)) {
            const std::string path = m[1];
            for (const std::string target : {"out.eps", "results.csv"}) {
                if (path.rfind("." + target + ".", 0) != 0 || m[2].str().find("O_CREAT") == std::string::npos) continue;
                EXPECT_EQ(temporary.count(target), 0u) << target << " opened twice";
                temporary[target] = path;
                fd_of[target] = e.result;
                opened_at[target] = k;
            }
            if (path == "." && !renamed_at.empty()) folder_fd = e.result;
        } else if (e.call == "rename" && std::regex_search(e.args, m, two_names)) {
            renamed_at[m[2]] = k;
            EXPECT_EQ(temporary[m[2]], m[1].str());
        } else if (e.call == "link" && std::regex_search(e.args, m, two_names)) {
            EXPECT_EQ(m[1].str(), "out.eps");
            backup = m[2];
            kept_at = k;
        } else if (e.call == "unlink" && !backup.empty() && e.args == "\"" + backup + "\"") {
            backup_removed_at = k;
        } else {
            const long fd = std::atol(e.args.c_str());
            for (const auto& [target, target_fd] : fd_of) {
                if (fd != target_fd || closed_at.count(target) != 0) continue;
                if (e.call == "write") last_write[target] = k;
                if (e.call == "fsync" || e.call == "fdatasync") flushed_at[target] = k;
                if (e.call == "close") closed_at[target] = k;
            }
            if (fd == folder_fd && e.call == "fsync") folder_flushed_at = k;
        }
    }
    for (const std::string target : {"out.eps", "results.csv"}) {
        SCOPED_TRACE(target);
        ASSERT_EQ(temporary.count(target), 1u);
        ASSERT_EQ(last_write.count(target), 1u) << "nothing written through the descriptor opened";
        ASSERT_EQ(flushed_at.count(target), 1u) << "not flushed through the descriptor that wrote it";
        ASSERT_EQ(closed_at.count(target), 1u);
        ASSERT_EQ(renamed_at.count(target), 1u);
        EXPECT_LT(opened_at[target], last_write[target]);
        EXPECT_LT(last_write[target], flushed_at[target]);
        EXPECT_LT(flushed_at[target], closed_at[target]);
        EXPECT_LT(closed_at[target], kept_at);
    }
    EXPECT_LT(kept_at, renamed_at["out.eps"]);
    EXPECT_LT(renamed_at["out.eps"], renamed_at["results.csv"]);
    EXPECT_LT(renamed_at["results.csv"], folder_flushed_at);
    EXPECT_LT(folder_flushed_at, backup_removed_at);
}

// A run killed between its two renames leaves the new page beside the old
// CSV file; the journal written before them lets the next program there
// finish the commit. By hand: talvorin --recover, which says what it did.
TEST(journal, kill_between_the_renames_is_put_right_by_recover) {
    temp_dir dir;
    dir.write("e.pat", uniform_pattern);
    dir.write("h.pat", uniform_pattern);
    dir.write("out.eps", old_page);
    dir.write("results.csv", old_csv);
    run_setup s;
    s.cwd = dir.path();
    s.environment = environment_of({"rename", 2, "SIGKILL", true});
    const run_result killed = run_talvorin(page_and_csv, s);
    ASSERT_EQ(killed.signal, SIGKILL);
    EXPECT_EQ(read_file(dir.file("results.csv")), old_csv);  // the mixed pair, for now
    EXPECT_NE(read_file(dir.file("out.eps")), old_page);

    const std::string folder = std::filesystem::canonical(dir.path()).string();
    const run_result recovered = run_talvorin({"--recover", folder}, "");
    EXPECT_EQ(recovered.status, 0) << recovered.err;
    EXPECT_EQ(recovered.err, "");
    EXPECT_EQ(recovered.out, folder + ": the files of an interrupted run are put in whole: " + folder +
                                 "/out.eps and " + folder + "/results.csv. \n");
    EXPECT_EQ(read_output(dir.file("out.eps")), read_file(source_path("tests/expected/eps_uniform.eps")));
    EXPECT_NE(read_file(dir.file("results.csv")), old_csv);
    EXPECT_EQ(folder_entries(dir.path()), (std::set<std::string>{"e.pat", "h.pat", "out.eps", "results.csv"}));

    const run_result again = run_talvorin({"--recover", folder}, "");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, folder + ": no interrupted run to recover. \n");
}

TEST(journal, recover_refuses_a_missing_folder_and_other_arguments) {
    temp_dir dir;
    const run_result missing = run_talvorin({"--recover", dir.file("nowhere")}, "");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "Cannot recover " + dir.file("nowhere") + ": No such file or directory. \n");
    const run_result with_file = run_talvorin({"--recover", dir.path(), "e.pat"}, "");
    EXPECT_EQ(with_file.status, 2);
    EXPECT_EQ(with_file.err,
              "talvorin: option '--recover' takes no other options or file names. Try 'talvorin --help'.\n");
}

// The old page, kept as a second name until both files are in, cannot be
// removed (two failures in a row): the run succeeds with the new files and
// a warning naming the kept file, which the next run in the folder removes.
TEST(journal, kept_old_version_that_stays_is_named_and_removed_next_time) {
    temp_dir dir;
    dir.write("e.pat", uniform_pattern);
    dir.write("h.pat", uniform_pattern);
    run_setup counting;
    counting.cwd = dir.path();
    counting.environment = {std::string("LD_PRELOAD=") + TALVORIN_FAULT_LIBRARY, "FAULT_COUNTS=" + dir.file("counts")};
    dir.write("out.eps", old_page);
    dir.write("results.csv", old_csv);
    ASSERT_EQ(run_talvorin(page_and_csv, counting).status, 0);
    std::istringstream counts(read_file(dir.file("counts")));
    long unlinks = 0;
    for (std::string kind; counts >> kind;) {
        long n = 0;
        counts >> n;
        if (kind == "unlink") unlinks = n;
    }
    ASSERT_GT(unlinks, 0);
    std::remove(dir.file("counts").c_str());
    // The kept file is the last removed, then tried again.
    dir.write("out.eps", old_page);
    dir.write("results.csv", old_csv);
    run_setup s;
    s.cwd = dir.path();
    s.environment = environment_of({"unlink", static_cast<int>(unlinks), "EIO"});
    s.environment.push_back("FAULT_REPEAT=2");
    const run_result r = run_talvorin(page_and_csv, s);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::regex warning(
        R"(3 files specified \nWarning: out\.eps: its old version, kept as (\.out\.eps\.[0-9]+\.\w{6}), )"
        R"(could not be removed \(Input/output error\); the next run in its folder removes it\. \n)");
    std::smatch kept;
    ASSERT_TRUE(std::regex_match(r.err, kept, warning)) << r.err;
    EXPECT_EQ(read_file(dir.file(kept[1])), old_page);
    EXPECT_EQ(read_output(dir.file("out.eps")), read_file(source_path("tests/expected/eps_uniform.eps")));
    // The next run takes it away.
    EXPECT_EQ(run_talvorin(page_and_csv, "", dir.path()).status, 0);
    EXPECT_EQ(folder_entries(dir.path()), (std::set<std::string>{"e.pat", "h.pat", "out.eps", "results.csv"}));
}

}  // namespace

#endif  // TALVORIN_FAULT_LIBRARY
