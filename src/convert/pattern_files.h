// What talvorin-nec and talvorin-import share around the cuts: their
// command line, the answers to --help and --version, the error and warning
// lines, the form of the source's name in a file's heading, the text of a
// pattern file, and writing the two files so that both replace their names
// together or neither does.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/far_field.h"

class output_file;

// The options both converters take.
struct conversion_options {
    double frequency_mhz = 0.0;  // --frequency: the table or block at this frequency
    bool has_frequency = false;
    double floor_db = 60.0;                           // --floor: the deepest level written, dB below the maximum
    int e_plane_phi = -1;                             // --e-plane: 0 or 90; -1 to take it from the fields
    polarization wanted = polarization::from_fields;  // --circular or --linear
};

// Reads a converter's command line (the grammar of base/arguments.h): the
// names, each read as a terminal writes a name (typed_name of
// text/typed_name.h), the options --frequency MHZ, --floor DB and
// --e-plane PHI, and --circular or --linear (not both), which take no
// value. An option named in extra is the caller's: take_extra(option,
// value) takes it, returning "" or the usage error's text. Returns "" when
// the line is good, otherwise the text of the usage error for the first
// option at fault.
std::string read_conversion_options(
    int argc, char* argv[], const std::vector<std::string>& extra,
    const std::function<std::string(std::string_view option, std::string_view value)>& take_extra,
    conversion_options& options, std::vector<std::string>& names);

// Ends the run of a converter with one error line about file:
// "program: FILE: WHAT".
[[noreturn]] void converter_fail(const char* program, const std::string& file, const std::string& what);

// A warning of a converter, in the form of talvorin's own: one line on the
// standard error, and the run goes on and writes what it would without it.
void converter_warning(const std::string& file, const std::string& what);

// The usage error of a converter: "program: WHAT Try 'program --help'." on
// the standard error; returns its status, 2.
int converter_usage_error(const char* program, const std::string& what);

// Answers -h, --help or --version as argv's first argument: the usage text
// or "program VERSION" on the standard output. False when argv asks for
// neither.
bool answer_help_or_version(int argc, char* argv[], const char* program, const char* usage_text);

// file as a heading names it: control characters as '?', and a name longer
// than room characters as "..." and its end.
std::string name_within(const std::string& file, std::size_t room);

// The whole text of one pattern file: the heading, then per angle the
// angle, the level and, where the cut has them, the phase.
std::string pattern_text(const std::string& heading, const pattern_cut& cut);

// Opens both files' temporaries and writes each text through the file its
// begin() opened, in text mode; the first that fails ends the run with
// "program: NAME: cannot write: REASON".
void write_pattern_files(const char* program, output_file& e_out, const std::string& e_text, output_file& h_out,
                         const std::string& h_text);

// Flushes the standard output, where the summary line is, then puts both
// files in together. Returns the run's status: 1, with the files left as
// they were, when the standard output cannot be written; a failed commit
// ends the run as write_pattern_files does.
int commit_pattern_files(const char* program, output_file& e_out, output_file& h_out);
