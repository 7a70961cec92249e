// What talvorin-nec and talvorin-import share in making TALVORIN's two
// pattern files from a simulator's far field: their command lines, the
// program's answers to --help and --version, the form of the source's name
// in a file's heading, the warnings on cuts that both give, and writing the
// two files so that both replace their names together or neither does.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class output_file;

// The options both converters take.
struct conversion_options {
    double frequency_mhz = 0.0;  // --frequency: the table or block at this frequency
    bool has_frequency = false;
    double floor_db = 60.0;  // --floor: the deepest level written, dB below the maximum
    int e_plane_phi = -1;    // --e-plane: 0 or 90; -1 to take it from the fields
    // Those given, as "--floor=30", in their order.
    std::vector<std::string> given;
};

// Reads a converter's command line: the file names (each read as a
// terminal writes a name, by typed_name of text/typed_name.h), and the options
// --frequency MHZ, --floor DB and --e-plane PHI, each as "--option VALUE"
// or "--option=VALUE", "--" ending the options. An option named in extra
// is the caller's: take_extra(option, value) takes it, returning "" or the
// usage error's text. Returns "" when the line is good, otherwise the usage
// error's text for the first option at fault.
std::string read_conversion_options(
    int argc, char* argv[], const std::vector<std::string>& extra,
    const std::function<std::string(const std::string& option, const std::string& value)>& take_extra,
    conversion_options& options, std::vector<std::string>& names);

// Ends the run of a converter with one error line about file:
// "program: FILE: WHAT".
[[noreturn]] void converter_fail(const char* program, const std::string& file, const std::string& what);

// A warning of a converter, in the form of talvorin's own: one line on the
// standard error, and the run goes on and writes what it would without it.
void converter_warning(const std::string& file, const std::string& what);

// The usage error of a converter: "program: WHAT. Try 'program --help'."
// on the standard error; returns its status, 2.
int converter_usage_error(const char* program, const std::string& what);

// Answers -h, --help or --version as argv's first argument: the usage text
// or "program VERSION" on the standard output. False when argv asks for
// neither.
bool answer_help_or_version(int argc, char* argv[], const char* program, const char* usage_text);

// file as a heading names it: control characters as '?', and a name longer
// than room characters as "..." and its end.
std::string name_within(const std::string& file, std::size_t room);

// "the E-plane cut starts at 2 degrees off the axis, not 0; ..." for a cut
// (plane: "the E-plane") whose first angle is first_deg, above 0.
std::string late_start_warning(const std::string& plane, double first_deg);

// The warning on a feed whose field on the axis has both components within
// 3 dB, with the E-plane cut at e_plane_phi.
std::string mixed_polarization_warning(int e_plane_phi);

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
