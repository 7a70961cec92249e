// The pieces of the converters' one driver that talvorin-nec's run and
// talvorin-import's share (converter.cpp, import_run.cpp): the request,
// the cuts made with what their file says of itself, and the writing.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert/far_field.h"
#include "convert/formats.h"
#include "convert/pattern_files.h"

// What the command line asks for, and the console of the run.
struct request {
    explicit request(const converter_console& run_console) : console(run_console) {}

    converter_console console;
    far_field_format format = far_field_format::unknown;  // unknown: from the content
    conversion_options options;
    std::vector<std::string> names;  // the far-field file, E-plane file, H-plane file
};

// The cuts made, with what the heading and the summary say of their file.
struct conversion {
    principal_cuts cuts;
    far_field_format format = far_field_format::nec;
    bool has_frequency = false;
    double frequency_mhz = 0.0;

    // A NEC-2 table: its headings and summary as talvorin-nec writes them.
    bool from_nec() const { return format == far_field_format::nec; }
};

// Answers --help and --version, or reads the command line into req (with
// --format where takes_format); the status the run ends with there (0
// after an answer, 2 after a usage error), or none when it goes on.
std::optional<int> begin_run(int argc, char* argv[], const char* usage_text, bool takes_format, request& req);

// "144, 432 and 1296 MHz" of the frequencies listed (has one, MHz), with
// "and N more" beyond them when more is above 0.
std::string frequency_list(const std::vector<std::pair<bool, double>>& frequencies, long more);

// The cuts that the options ask for: the floor, the E-plane and the
// polarisation.
cut_choice choice_for(const conversion_options& options);

// True when mhz is within 0.1 % of the frequency the options ask for.
bool at_frequency(bool has_frequency, double mhz, const conversion_options& options);

// What is wrong with the cuts, in the words of the file's kind: a NEC-2
// table's advice is the card to ask for, a simulator's what to export.
std::string problem_text(const cut_problem& problem, bool from_nec);

// Ends the run where an output file is the input (is_the_input says so)
// or both outputs are one file.
void refuse_outputs_named_as_inputs(const request& req, const char* is_the_input);

// Reads the NEC-2 output of the request (the table --frequency names) to
// cuts, or ends the run.
conversion convert_nec_output(const request& req);

// Writes both files of the cuts, the warnings and the summary, and puts
// the files in together; the run's status.
int write_conversion(const request& req, const conversion& from);
