#include "nec/pattern_files.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "base/stop.h"
#include "output/output_file.h"
#include "text/number_text.h"

namespace {

[[noreturn]] void cannot_write(const char* program, const output_file& file) {
    stop_run(std::cerr, std::string(program) + ": " + file.name() + ": cannot write: " + file.reason() + "\n");
}

}  // namespace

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
    for (char c : file) name += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
    if (name.size() > room) {
        const std::size_t keep = room > 3 ? room - 3 : 0;
        name = "..." + name.substr(name.size() - std::min(keep, name.size()));
    }
    return name;
}

std::string late_start_warning(const std::string& plane, double first_deg) {
    return plane + " cut starts at " + general_text(first_deg) +
           " degrees off the axis, not 0; talvorin extrapolates the pattern from 0 to there";
}

std::string mixed_polarization_warning(int e_plane_phi) {
    return "on the axis |E(theta)| and |E(phi)| are within 3 dB of each other: the feed is "
           "circularly or slant polarized, and the E-plane file is only the cut at phi " +
           std::to_string(e_plane_phi);
}

void write_pattern_files(const char* program, output_file& e_out, const std::string& e_text, output_file& h_out,
                         const std::string& h_text) {
    if (!e_out.begin()) cannot_write(program, e_out);
    if (!h_out.begin()) cannot_write(program, h_out);
    if (!e_out.write(e_text, false)) cannot_write(program, e_out);
    if (!h_out.write(h_text, false)) cannot_write(program, h_out);
}

int commit_pattern_files(const char* program, output_file& e_out, output_file& h_out) {
    std::cout.flush();
    if (!std::cout) {
        std::cerr << std::string(program) + ": cannot write to standard output\n";
        return 1;
    }
    if (output_file* failed = commit_together({&e_out, &h_out})) cannot_write(program, *failed);
    return 0;
}
