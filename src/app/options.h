// The command line of a run: options and file names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/answers.h"
#include "fields/field_report.h"

struct command_line {
    std::vector<std::string> files;       // file names in the order given
    given_answers answers;                // --dish, --feed, --title, --colour/--mono
    std::optional<std::string> csv_name;  // --csv: every half-angle as CSV
    bool quiet = false;                   // --quiet: only the table on standard output
    bool fields = false;                  // --fields (or --noise): the field analysis
    field_request field_options;          // --f-over-d, --noise and its scene
    bool help = false;                    // -h, --help
    bool version = false;                 // --version
    std::optional<std::string> recover;   // --recover FOLDER: finish interrupted runs' files there
    bool other_than_recover = false;      // an option or file name besides --recover
};

// Reads argv[1..argc-1] into cl. Every argument that begins with '-' is an
// option, before or between the file names, until "--", after which every
// argument is a file name. A value follows its option as the next argument
// or after '=' (--dish=10). A number is read whole. The last of repeated
// options counts. --f-over-d needs --fields (which --noise implies), the
// scene's options (--elevation, --sky-k, --ground-k, --receiver-k) need
// --noise. Returns "" when every argument is sound; otherwise the
// usage error, one line that names the option and what is wrong, ending with
// "Try 'talvorin --help'." and a line end.
std::string parse_command_line(int argc, char* argv[], command_line& cl);
