// The command line of a run: options and file names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/answers.h"
#include "fields/field_report.h"
#include "fields/offset.h"

// The offset dish of --offset or --offset-rim, and its feed's options.
struct offset_request {
    enum class dish_given { none, parent, rim };
    dish_given given = dish_given::none;
    std::string option;                   // the option that gave the dish, as its messages name it
    double first = 0.0, second = 0.0;     // F and H, or R1 and R2, in wavelengths
    std::optional<double> tilt_deg;       // --feed-tilt
    bool e_plane_across = false;          // --e-plane-across
    std::optional<std::string> csv_name;  // --offset-csv
};

struct command_line {
    std::vector<std::string> files;             // file names in the order given
    given_answers answers;                      // --dish, --feed, --title, --colour/--mono
    std::optional<std::string> csv_name;        // --csv: every half-angle as CSV
    bool quiet = false;                         // --quiet: only the table on standard output
    bool fields = false;                        // --fields (or --noise): the field analysis
    field_request field_options;                // --f-over-d, --noise and its scene, the dish's flaws, --beam
    std::optional<std::string> beam_page_name;  // --beam-page: the dish's beam on a page of its own
    offset_request offset;                      // --offset or --offset-rim, and their options
    std::optional<double> frequency_mhz;        // --frequency: the metres and millimetres
    // The usage error of a strut width not below the dish's radius, for a
    // dish diameter that the dialogue asks (strut_fits).
    std::string strut_width_error;
    bool help = false;                   // -h, --help
    bool version = false;                // --version
    std::optional<std::string> recover;  // --recover FOLDER: finish interrupted runs' files there
    bool other_than_recover = false;     // an option or file name besides --recover
};

// Reads argv[1..argc-1] into cl. Every argument that begins with '-' is an
// option, before or between the file names, until "--", after which every
// argument is a file name. A value follows its option as the next argument
// or after '=' (--dish=10). A number is read whole. The last of repeated
// options counts (--dish and --dish-m are one option, as are each length in
// wavelengths and its millimetre form). --f-over-d needs --fields (which
// --noise, --surface-rms, --struts and --feed-position imply), the scene's
// options (--elevation, --sky-k, --ground-k, --receiver-k) need --noise, the
// lengths in metres and millimetres need --frequency, and --struts and a
// strut width need each other. A length in metres or millimetres is turned
// into wavelengths here, as if that number had been typed. Returns "" when every argument is sound; otherwise the
// usage error, one line that names the option and what is wrong, ending with
// "Try 'talvorin --help'." and a line end.
// --offset and --offset-rim imply --fields and exclude --noise and
// --f-over-d (whose tables the offset block replaces); --feed-tilt,
// --e-plane-across and --offset-csv need one of them.
std::string parse_command_line(int argc, char* argv[], command_line& cl);

// The geometry of the offset dish of the request with the dish diameter
// dish_wl, in g. Returns "" when there is one; otherwise the usage error,
// as parse_command_line gives it: a diameter not above 0, or rim distances
// of no dish with H >= 0.
std::string resolve_offset(const offset_request& request, double dish_wl, offset_geometry& g);
