// What talvorin-nec and talvorin-import share in making TALVORIN's two
// pattern files from a simulator's far field: the program's answers to
// --help and --version, the form of the source's name in a file's heading,
// the warnings on cuts that both give, and writing the two files so that
// both replace their names together or neither does.
#pragma once

#include <cstddef>
#include <string>

class output_file;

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
