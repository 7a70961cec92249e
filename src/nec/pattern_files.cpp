/*
 * Carries a converter through everything around the conversion itself: parsing its arguments,
 * wording its errors and warnings, and replacing its two output files. Faults in the arguments
 * travel back as text, with an empty string for success, so the caller decides how to answer them;
 * a failing output file ends the run through converter_fail. Output has two stages that must keep
 * their order: write_pattern_files fills both files, and commit_pattern_files then puts them in
 * place.
 */
#include "nec/pattern_files.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "base/stop.h"
#include "nec/nec_number.h"
#include "output/output_file.h"
#include "text/number_text.h"

namespace {

[[noreturn]] void cannot_write(const char* program, const output_file& file) {
    converter_fail(program, file.name(), "cannot write: " + file.reason());
}

// Largest floor: TALVORIN reads levels down to 340 dB below the maximum
// (power ratio 1e-34).
constexpr double max_floor_db = 340.0;

// Takes one of the options both converters know; "" or the usage error's text.
std::string take_common_option(const std::string& option, const std::string& value, conversion_options& options) {
    double number = 0.0;
    // Checked before the options are told apart, since all three take a number.
    if (!read_decimal(value, number)) return "option '" + option + "' needs a number, not '" + value + "'";
    if (option == "--frequency") {
        // The negated comparison also refuses a NaN, which compares false with everything; the
        // floor's range check does the same.
        if (!(number > 0.0)) return "option '--frequency' needs a frequency above 0 MHz, not '" + value + "'";
        options.frequency_mhz = number;
        options.has_frequency = true;
    } else if (option == "--floor") {
        if (!(number > 0.0 && number <= max_floor_db))
            return "option '--floor' needs a level above 0 and at most 340 dB, not '" + value + "'";
        options.floor_db = number;
    } else {
        // Reached for every name but the two above, so the caller must let only the three common
        // options through.
        if (number != 0.0 && number != 90.0) return "option '--e-plane' needs 0 or 90, not '" + value + "'";
        options.e_plane_phi = number == 0.0 ? 0 : 90;
    }
    // Only accepted values get here. "--floor 30" and "--floor=30" are both kept as "--floor=30";
    // an option given twice is listed twice, while its last value counts.
    options.given.push_back(option + "=" + value);
    return "";
}

}  // namespace

std::string read_conversion_options(
    int argc, char* argv[], const std::vector<std::string>& extra,
    const std::function<std::string(const std::string& option, const std::string& value)>& take_extra,
    conversion_options& options, std::vector<std::string>& names) {
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An empty argument and a lone "-" are names too, being shorter than two characters.
        if (options_done || arg.size() < 2 || arg[0] != '-') {
            names.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        std::string option = arg;
        std::string value;
        bool has_value = false;
        const std::size_t equals = arg.find('=');
        // "--floor=" counts as having a value, the empty one, so the argument after it is not
        // consumed.
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            option = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            has_value = true;
        }
        // A name in extra goes to take_extra even if it is also a common option, and is not added
        // to options.given here.
        const bool is_extra = std::find(extra.begin(), extra.end(), option) != extra.end();
        if (option != "--frequency" && option != "--floor" && option != "--e-plane" && !is_extra)
            return "unknown option '" + option + "'";
        if (!has_value) {
            if (i + 1 >= argc) return "option '" + option + "' needs a value";
            // The next argument is the value whatever it looks like: in "--floor -5" the "-5" is
            // taken here and then fails the range check, rather than being read as an option.
            value = argv[++i];
        }
        const std::string bad = is_extra ? take_extra(option, value) : take_common_option(option, value, options);
        if (!bad.empty()) return bad;
    }
    return "";
}

void converter_fail(const char* program, const std::string& file, const std::string& what) {
    stop_run(std::cerr, std::string(program) + ": " + file + ": " + what + "\n");
}

// The full stop is added here, so the warning texts below end without one.
void converter_warning(const std::string& file, const std::string& what) {
    std::cerr << "Warning: " + file + ": " + what + ". \n";
}

int converter_usage_error(const char* program, const std::string& what) {
    std::cerr << std::string(program) + ": " + what + ". Try '" + program + " --help'.\n";
    std::cerr.flush();
    return 2;
}

bool answer_help_or_version(int argc, char* argv[], const char* program, const char* usage_text) {
    // Only the first argument is looked at, and read_conversion_options knows none of these names,
    // so this has to be asked first.
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::cout << usage_text;
    } else if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << program << " " TALVORIN_VERSION "\n";
    } else {
        return false;
    }
    std::cout.flush();
    return true;
}

std::string name_within(const std::string& file, std::size_t room) {
    std::string name;
    // Without the cast, bytes from 128 up would be negative where char is signed, and the letters
    // of UTF-8 names would turn into '?'.
    for (char c : file) name += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
    if (name.size() > room) {
        // The dots count towards the room: with room 10, a name of 15 characters becomes "..." and
        // its last 7.
        const std::size_t keep = room > 3 ? room - 3 : 0;
        name = "..." + name.substr(name.size() - std::min(keep, name.size()));
    }
    return name;
}

std::string late_start_warning(const std::string& plane, double first_deg) {
    return plane + " cut starts at " + general_text(first_deg) +
           " degrees off the axis, not 0; talvorin extrapolates the pattern from 0 to there";
}

// Needs the plane actually chosen, 0 or 90: the -1 of an unset option would be printed as it is.
std::string mixed_polarization_warning(int e_plane_phi) {
    return "on the axis |E(theta)| and |E(phi)| are within 3 dB of each other: the feed is "
           "circularly or slant polarized, and the E-plane file is only the cut at phi " +
           std::to_string(e_plane_phi);
}

void write_pattern_files(const char* program, output_file& e_out, const std::string& e_text, output_file& h_out,
                         const std::string& h_text) {
    // Both files are begun before either is written, so a second one that cannot be opened is
    // found before any text goes out.
    if (!e_out.begin()) cannot_write(program, e_out);
    if (!h_out.begin()) cannot_write(program, h_out);
    if (!e_out.write(e_text, false)) cannot_write(program, e_out);
    if (!h_out.write(h_text, false)) cannot_write(program, h_out);
}

int commit_pattern_files(const char* program, output_file& e_out, output_file& h_out) {
    std::cout.flush();
    // Buffered output may fail only when flushed, so the stream is tested after the flush and
    // before any file is replaced.
    if (!std::cout) {
        std::cerr << std::string(program) + ": cannot write to standard output\n";
        return 1;
    }
    if (output_file* failed = commit_together({&e_out, &h_out})) cannot_write(program, *failed);
    // Reached only when both files are in place, as cannot_write does not return; an old version
    // left behind therefore only warns and the status stays 0.
    for (const output_file* out : {&e_out, &h_out})
        if (!out->leftover().empty())
            converter_warning(out->name(), "its old version, kept as " + out->leftover() + ", could not be removed (" +
                                               out->leftover_reason() + "); the next run in its folder removes it");
    return 0;
}
