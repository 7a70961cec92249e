/*
 * Serves the converters at both ends of a run: it turns the command line into options and file
 * names, and finished cuts into two files. Problems in the options come back as text for the
 * caller to report, while failures on files end the run. Output goes in two stages,
 * write_pattern_files and then commit_pattern_files, so that both texts are complete before either
 * file is committed.
 */
#include "convert/pattern_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <optional>

#include "base/arguments.h"
#include "base/messages.h"
#include "base/stop.h"
#include "output/output_file.h"
#include "text/decimal.h"
#include "text/number_text.h"
#include "text/typed_name.h"

namespace {

[[noreturn]] void cannot_write(const char* program, const output_file& file) {
    converter_fail(program, file.name(), messages::fill(messages::cannot_write_file, {file.reason()}));
}

// Largest floor: TALVORIN reads levels down to 340 dB below the maximum
// (power ratio 1e-34).
constexpr double max_floor_db = 340.0;

// Takes one of the options both converters know; "" or the usage error's text.
std::string take_common_option(std::string_view option, std::string_view value, conversion_options& options) {
    // Each option handled here takes a number, so it is parsed once, before the option's name is
    // looked at.
    double number = 0.0;
    if (!parse_decimal_word(value, number)) return messages::fill(messages::option_needs_number_not, {option, value});
    if (option == "--frequency") {
        // Written as a negation so that a NaN, for which every comparison is false, would be
        // refused too.
        if (!(number > 0.0)) return messages::fill(messages::frequency_not_positive, {value});
        options.frequency_mhz = number;
        options.has_frequency = true;
    } else if (option == "--floor") {
        if (!(number > 0.0 && number <= max_floor_db)) return messages::fill(messages::floor_out_of_range, {value});
        options.floor_db = number;
    } else {
        // Only --e-plane is left, as read_conversion_options lets no other name through. The
        // comparison is exact: 90 and 90.0 pass, 89.9 does not.
        if (number != 0.0 && number != 90.0) return messages::fill(messages::e_plane_not_0_or_90, {value});
        options.e_plane_phi = number == 0.0 ? 0 : 90;
    }
    return "";
}

}  // namespace

// Returns "" when all arguments are taken, or the usage error's text at the first bad one; options
// and names then keep what was stored before it. The number of names is not checked here.
std::string read_conversion_options(
    int argc, char* argv[], const std::vector<std::string>& extra,
    const std::function<std::string(std::string_view option, std::string_view value)>& take_extra,
    conversion_options& options, std::vector<std::string>& names) {
    argument_reader reader(argc, argv);
    argument_reader::argument arg;
    while (reader.next(arg)) {
        if (!arg.is_option) {
            names.push_back(typed_name(arg.text));
            continue;
        }
        const std::string_view option = arg.text;
        if (option == "--circular" || option == "--linear") {
            if (arg.value) return messages::fill(messages::option_takes_no_value, {option});
            const polarization wanted = option == "--circular" ? polarization::circular : polarization::linear;
            // Repeating the same option is harmless; the two together are refused in either order.
            if (options.wanted != polarization::from_fields && options.wanted != wanted)
                return messages::circular_and_linear.text;
            options.wanted = wanted;
            continue;
        }
        const bool is_extra = std::find(extra.begin(), extra.end(), option) != extra.end();
        // Checked before a value is asked for, so that a mistyped option is called unknown and not
        // told that it lacks a value.
        if (option != "--frequency" && option != "--floor" && option != "--e-plane" && !is_extra)
            return messages::fill(messages::unknown_option, {option});
        const std::optional<std::string_view> value = reader.value_of(arg);
        if (!value) return messages::fill(messages::option_needs_value, {option});
        const std::string bad = is_extra ? take_extra(option, *value) : take_common_option(option, *value, options);
        if (!bad.empty()) return bad;
    }
    return "";
}

// Must not return: cannot_write is declared noreturn and ends with this call.
void converter_fail(const char* program, const std::string& file, const std::string& what) {
    stop_run(std::cerr, messages::fill(messages::converter_error, {program, file, what}));
}

void converter_warning(const std::string& file, const std::string& what) {
    std::cerr << messages::fill(messages::converter_warning, {file, what});
}

// Unlike converter_fail this returns, and the caller has to pass the 2 on as its exit status.
int converter_usage_error(const char* program, const std::string& what) {
    std::cerr << messages::fill(messages::converter_usage_error, {program, what, program});
    std::cerr.flush();
    return 2;
}

// Looks at the first argument only. True means that the answer is printed and the run is done; a
// --help further along is left to read_conversion_options.
bool answer_help_or_version(int argc, char* argv[], const char* program, const char* usage_text) {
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
    // Without the cast, bytes above 127 would be negative where char is signed, and the letters of
    // a UTF-8 name would turn into question marks.
    for (char c : file) name += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
    if (name.size() > room) {
        // The end of the name is kept, as it tells files in one folder apart. With room 10, a name
        // of 15 bytes becomes three dots and its last 7 bytes.
        const std::size_t keep = room > 3 ? room - 3 : 0;
        name = "..." + name.substr(name.size() - std::min(keep, name.size()));
    }
    return name;
}

std::string pattern_text(const std::string& heading, const pattern_cut& cut) {
    std::string text = heading;
    // A line: the angle (%g), the level (%.2f) and the phase, with the
    // room the writers ask for.
    char line[24 + 1 + 330 + 1 + 330 + 1];
    // An angle of 12.5, a level of -3 and a phase of -0.004 give "12.5 -3.00 0.00"; a cut without
    // phase gives the first two columns.
    for (const cut_point& point : cut.points) {
        char* end = write_general(line, point.angle_deg, 6);
        *end++ = ' ';
        end = write_fixed(end, point.level_db, 2);
        if (cut.has_phase) {
            // No "-0.00": a phase that rounds to zero is 0.
            const double phase = std::fabs(point.phase_deg) < 0.005 ? 0.0 : point.phase_deg;
            *end++ = ' ';
            end = write_fixed(end, phase, 2);
        }
        *end++ = '\n';
        // The writers return the position after their last character, so the line is appended by
        // its two ends and needs no terminating NUL.
        text.append(line, end);
    }
    return text;
}

void write_pattern_files(const char* program, output_file& e_out, const std::string& e_text, output_file& h_out,
                         const std::string& h_text) {
    // Both files are begun before either is written, so a second file that cannot be begun is
    // found before any text goes out.
    if (!e_out.begin()) cannot_write(program, e_out);
    if (!h_out.begin()) cannot_write(program, h_out);
    if (!e_out.write(e_text, false)) cannot_write(program, e_out);
    if (!h_out.write(h_text, false)) cannot_write(program, h_out);
}

int commit_pattern_files(const char* program, output_file& e_out, output_file& h_out) {
    // Standard output is flushed and tested first: if it is lost, the run returns 1 with neither
    // file committed.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << messages::fill(messages::converter_stdout_lost, {program});
        return 1;
    }
    if (output_file* failed = commit_together({&e_out, &h_out})) cannot_write(program, *failed);
    // Both files are in place by now, so an old version left behind is only worth a warning and
    // the status stays 0.
    for (const output_file* out : {&e_out, &h_out})
        if (!out->leftover().empty())
            converter_warning(out->name(), messages::fill(messages::converter_old_version_left,
                                                          {out->leftover(), out->leftover_reason()}));
    return 0;
}
