// Runs the real talvorin executable and captures all it does.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/files.h"  // temp_dir, read_file, file_exists: most tests of runs need them

struct run_result {
    std::string out;  // standard output
    std::string err;  // standard error
    int status = -1;  // exit status; -1 when the process did not exit normally
    int signal = 0;   // the signal that ended it; 0 when it exited
    // Its largest resident memory in KiB (POSIX); -1 where not measured.
    long peak_memory_kb = -1;
};

// How a run is set up beyond its arguments.
struct run_setup {
    std::string program;           // the executable; empty: talvorin
    std::string cwd;               // working directory; empty: the test's own
    std::string input;             // written to its standard input
    std::string input_file;        // a file to read as standard input instead (POSIX only)
    bool keep_input_open = false;  // true: no end of input after it, the run waits for more
    // Once standard output ends with prompt, the test acts: sends
    // signal_at_prompt (0: none) and, with close_stdout_at_prompt, stops
    // reading standard output and answers the page's two questions, so that
    // the run's next prompt meets the closed pipe.
    std::string prompt;
    int signal_at_prompt = 0;
    bool close_stdout_at_prompt = false;
    long file_size_limit = -1;  // RLIMIT_FSIZE in bytes, SIGXFSZ ignored; -1: none
    int umask_bits = -1;        // the run's umask; -1: the test's own
    // true: SIGPIPE at its default action, as a shell starts a program;
    // false: ignored, as the test process has it, so a lost console is a
    // failed write.
    bool default_sigpipe = false;
    // A run that writes nothing for this long is killed and fails its test
    // instead of hanging the suite.
    int silence_limit_ms = 60000;
    // NAME=VALUE settings added to the run's environment (POSIX only).
    std::vector<std::string> environment;
    // A run that writes more than this many bytes on its standard output and
    // error together is killed (and ends with SIGKILL), for a run that must
    // end but might write for ever; -1: no limit. POSIX builds only.
    long output_limit = -1;
};

// Runs the executable (talvorin unless setup names another) with args
// (argv[1..]) as setup says; a descriptor
// the test has open (such as a pipe's write end) is passed on under its
// own number.
run_result run_talvorin(const std::vector<std::string>& args, const run_setup& setup);

// Runs the executable with args (argv[1..]) in the working directory cwd
// (empty: the test's current directory), feeding stdin_text on standard
// input (then end of file). Standard output and error are handed over with
// "\n" line ends on every system: see from_text_mode.
run_result run_talvorin(const std::vector<std::string>& args, const std::string& stdin_text,
                        const std::string& cwd = "");
// The same for the executable at path exe.
run_result run_program(const std::string& exe, const std::vector<std::string>& args, const std::string& stdin_text,
                       const std::string& cwd = "");

// Reads a file that the program (or code under test) wrote in text mode,
// with its line ends made "\n": see from_text_mode. Files a test writes
// itself are read with read_file.
std::string read_output(const std::string& path);

// True in the Windows build, where text-mode files and the console end
// their lines with CR-LF.
#ifdef _WIN32
constexpr bool crlf_line_ends = true;
#else
constexpr bool crlf_line_ends = false;
#endif

// Text written in text mode, as the program meant it: on Windows every "\r\n"
// becomes "\n", and a "\n" without its "\r" fails the running test (the
// text was not written in text mode), naming what (e.g. "standard output").
// Elsewhere the text is returned as it is.
std::string from_text_mode(const std::string& text, const std::string& what);

// Skips the running test in the Windows build, saying why: for tests of
// POSIX-only behaviour (signals, file modes, /dev/full) or tests that need
// a POSIX shell and host tools (Ghostscript, groff, cmake --install).
#ifdef _WIN32
#define SKIP_ON_WINDOWS(why) GTEST_SKIP() << "not in the Windows build: " << (why)
#else
#define SKIP_ON_WINDOWS(why) static_cast<void>(0)
#endif

// The names in a folder (not its subfolders' contents), to show what a run
// left there.
std::set<std::string> folder_entries(const std::string& folder);

// The bundled example file or expected-output file, as full path / contents.
std::string source_path(const std::string& relative);
std::string expected(const std::string& name);  // contents of tests/expected/<name>
// The table of a uniform feed (0 dB from 0 to 180 degrees in both planes) on
// a dish of 10 wavelengths with no blockage, from its blank lines to its
// last row: the part of the whole run tests/expected/table_uniform_feed0.txt
// between the last file's echo and the page's first question.
std::string uniform_feed0_table();

// Names the first line where two texts differ, with both lines, or "" when
// they are equal: for readable failures on long outputs.
std::string first_difference(const std::string& actual, const std::string& wanted);
