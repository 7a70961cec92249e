// Runs a program with its standard input and output on a pseudo-terminal,
// as a person at a terminal runs it: what the test types is read through
// the terminal's line discipline (Ctrl-D at the start of a line is the end
// of input), and the program sees a terminal on both. POSIX only.
#pragma once

#include <string>
#include <vector>

struct terminal_result {
    std::string screen;      // everything the terminal showed: the program's output and the echo of what was typed
    std::string err;         // standard error, which goes to a pipe of its own
    int status = -1;         // exit status; -1 when the process did not exit normally
    bool timed_out = false;  // the program waited for more input, or wrote nothing, for too long and was killed
};

// Runs exe with args (argv[1..]) in the folder cwd and types the lines of
// typed (each given with its own line end, or "\x04" for Ctrl-D) as a fast
// typist does, ahead of the questions: the terminal keeps them, one line
// per read, in order. A program that writes nothing for silence_ms (it
// waits for input that never comes) is killed and marked timed_out. The
// NAME=VALUE settings of environment are added to the run's environment.
terminal_result run_in_terminal(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
                                const std::vector<std::string>& typed, int silence_ms = 5000,
                                const std::vector<std::string>& environment = {});
