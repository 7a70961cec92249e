#include "nec/nec_driver.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/stop.h"
#include "nec/nec_number.h"
#include "nec/nec_output.h"
#include "nec/pattern_cuts.h"
#include "nec/pattern_files.h"
#include "output/output_file.h"
#include "text/number_text.h"

namespace {

const char program[] = "talvorin-nec";

const char usage_text[] =
    "Usage: talvorin-nec [options] NEC-output E-plane-file H-plane-file\n"
    "       talvorin-nec --help | --version\n"
    "Writes the E-plane and H-plane pattern files of TALVORIN from the\n"
    "radiation-pattern table of a NEC-2 output file (nec2c -i feed.nec -o feed.out).\n"
    "The feed must look along +z or -z; the cuts are the rows at phi 0/180 and 90/270.\n"
    "\n"
    "Options:\n"
    "  --frequency MHZ  take the table at this frequency (within 0.1 %)\n"
    "  --floor DB       deepest level written, dB below the maximum (default 60)\n"
    "  --e-plane PHI    0 or 90: the plane that is the E-plane (default: from the fields)\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "See the manual page talvorin-nec(1).\n";

// What the command line asks for.
struct nec_request {
    double frequency_mhz = 0.0;
    bool has_frequency = false;
    cut_choice choice;
    std::vector<std::string> names;  // NEC output, E-plane file, H-plane file
};

// Ends the run with one error line about file.
[[noreturn]] void fail(const std::string& file, const std::string& what) { converter_fail(program, file, what); }

// Parses argv into request; "" when good, else the usage error's text.
// "--help" and "--version" are handled by the caller before.
std::string parse_arguments(int argc, char* argv[], nec_request& request) {
    conversion_options options;
    const std::string bad = read_conversion_options(argc, argv, {}, nullptr, options, request.names);
    if (!bad.empty()) return bad;
    request.frequency_mhz = options.frequency_mhz;
    request.has_frequency = options.has_frequency;
    request.choice.floor_db = options.floor_db;
    request.choice.e_plane_phi = options.e_plane_phi;
    if (request.names.size() != 3)
        return "needs 3 file names (NEC output, E-plane file, H-plane file), not " +
               std::to_string(request.names.size());
    return "";
}

// The most tables whose frequencies a message lists.
constexpr std::size_t listed_tables = 100;

// Takes the tables of the NEC output as they are read: the heads of the
// first listed_tables, for the messages, and the rows of the table the
// request names into the cut builder.
class table_chooser : public nec_table_taker {
public:
    explicit table_chooser(const nec_request& request) : request_(request) {}

    bool begin_table(const nec_table_head& head) override {
        ++count_;
        if (heads_.size() < listed_tables) heads_.push_back(head);
        if (chosen_) return false;
        if (request_.has_frequency) {
            if (!head.has_frequency ||
                !(std::fabs(head.frequency_mhz - request_.frequency_mhz) <= 0.001 * request_.frequency_mhz))
                return false;
        } else if (count_ > 1) {
            return false;
        }
        chosen_ = true;
        head_ = head;
        return true;
    }
    void take_row(const pattern_sample& row) override { builder_.add(row); }

    long count() const { return count_; }
    bool chosen() const { return chosen_; }
    const nec_table_head& head() const { return head_; }
    const std::vector<nec_table_head>& heads() const { return heads_; }
    cut_builder& builder() { return builder_; }

private:
    const nec_request& request_;
    long count_ = 0;
    bool chosen_ = false;
    nec_table_head head_;
    std::vector<nec_table_head> heads_;
    cut_builder builder_;
};

// "144, 432 and 1296 MHz"; beyond the tables listed, "and N more".
std::string frequency_list(const table_chooser& tables) {
    const std::vector<nec_table_head>& heads = tables.heads();
    const bool all = static_cast<long>(heads.size()) == tables.count();
    std::string list;
    for (std::size_t i = 0; i < heads.size(); ++i) {
        if (i > 0) list += (all && i + 1 == heads.size()) ? " and " : ", ";
        list += heads[i].has_frequency ? general_text(heads[i].frequency_mhz) : "an unknown frequency";
    }
    list += " MHz";
    if (!all) list += " and " + std::to_string(tables.count() - static_cast<long>(heads.size())) + " more";
    return list;
}

// The head of the table the request names, or the end of the run.
const nec_table_head& choose_table(const std::string& file, const table_chooser& tables, const nec_request& request) {
    if (tables.count() == 0) fail(file, "no radiation pattern table (RADIATION PATTERNS and its rows)");
    if (request.has_frequency) {
        if (tables.chosen()) return tables.head();
        fail(file, "no radiation pattern table at " + general_text(request.frequency_mhz) + " MHz; its tables are at " +
                       frequency_list(tables));
    }
    if (tables.count() > 1)
        fail(file, std::to_string(tables.count()) + " radiation pattern tables, at " + frequency_list(tables) +
                       "; choose one with --frequency");
    if (!tables.head().has_frequency)
        fail(file, "no FREQUENCY line before the radiation pattern table at line " +
                       std::to_string(tables.head().title_line));
    return tables.head();
}

// TALVORIN reads lines 80 characters at a time; the rest of a longer line
// would make a line of its own.
constexpr std::size_t line_limit = 80;

// The two text lines that head a pattern file: what it is, with the phase's
// reference where the file has phases, then where it comes from; a long NEC
// file name keeps its end.
std::string title_lines(const char* plane, const pattern_cut& cut, const nec_table_head& table, bool minus_z,
                        const std::string& file) {
    std::string first = std::string(plane) + " at phi " + std::to_string(cut.phi_deg) + " and " +
                        std::to_string(cut.phi_deg + 180) + ", " + general_text(table.frequency_mhz) + " MHz, axis " +
                        (minus_z ? "-z" : "+z");
    // At most 51 characters before it: the line fits.
    if (cut.has_phase) first += ", phase ref. NEC model origin";
    const std::string head = "from ";
    return first + "\n" + head + name_within(file, line_limit - head.size()) + "\n";
}

// The whole text of one pattern file: per angle the angle, the level and,
// where the cut has them, the phase.
std::string pattern_text(const std::string& title, const pattern_cut& cut) {
    std::string text = title;
    char line[96];
    for (const cut_point& point : cut.points) {
        if (!cut.has_phase) {
            std::snprintf(line, sizeof line, "%g %.2f\n", point.angle_deg, point.level_db);
        } else {
            // No "-0.00": a phase that rounds to zero is 0.
            const double phase = std::fabs(point.phase_deg) < 0.005 ? 0.0 : point.phase_deg;
            std::snprintf(line, sizeof line, "%g %.2f %.2f\n", point.angle_deg, point.level_db, phase);
        }
        text += line;
    }
    return text;
}

// What the summary line says of a cut: how many angles, and what was done
// to make it one that talvorin reads.
std::string cut_summary(const pattern_cut& cut) {
    std::string text = std::to_string(cut.points.size()) + " angles";
    if (cut.whole_degrees_kept) text += ", the whole degrees of more than " + std::to_string(max_cut_angles);
    if (cut.floor_added) text += ", the floor from " + general_text(cut.floor_from) + " to 180 below the ground plane";
    return text;
}

}  // namespace

int talvorin_nec_main(int argc, char* argv[]) {
    if (answer_help_or_version(argc, argv, program, usage_text)) return 0;
    nec_request request;
    const std::string bad = parse_arguments(argc, argv, request);
    if (!bad.empty()) return converter_usage_error(program, bad);
    const std::string& nec_name = request.names[0];
    const std::string& e_name = request.names[1];
    const std::string& h_name = request.names[2];

    // Outputs that would overwrite the input or each other.
    for (const std::string* name : {&e_name, &h_name})
        if (is_same_file(*name, nec_name)) fail(*name, "is the NEC output file itself; name another output file");
    if (is_same_file(e_name, h_name)) fail(h_name, "is named for both the E-plane and the H-plane file");

    // The tables, read in one pass.
    std::error_code ec;
    if (std::filesystem::is_directory(nec_name, ec)) fail(nec_name, "is a folder, not a NEC output file");
    std::FILE* in = std::fopen(nec_name.c_str(), "rb");
    if (in == nullptr) fail(nec_name, std::string("cannot open: ") + std::strerror(errno));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(in, std::fclose);
    file_source source(in);
    const std::unique_ptr<table_chooser> tables(new table_chooser(request));
    const nec_read_status status = read_nec_output(source, *tables);
    switch (status.result) {
    case nec_read_result::complete:
        break;
    case nec_read_result::read_error:
        fail(nec_name, "cannot read the file to its end");
    case nec_read_result::not_text:
        fail(nec_name, "not a text file (a NUL byte in line " + std::to_string(status.line) + ")");
    case nec_read_result::long_line:
        fail(nec_name, "line " + std::to_string(status.line) + " is longer than " + std::to_string(max_nec_line) +
                           " bytes: not a NEC output file");
    }
    const nec_table_head& table = choose_table(nec_name, *tables, request);

    principal_cuts cuts;
    request.choice.over_ground = table.over_ground;
    const std::string wrong = tables->builder().finish(request.choice, cuts);
    if (!wrong.empty()) fail(nec_name, wrong);

    // Both files complete, or neither written.
    const char* axis = cuts.looks_along_minus_z ? "-z" : "+z";
    const std::string e_text =
        pattern_text(title_lines("E-plane", cuts.e_plane, table, cuts.looks_along_minus_z, nec_name), cuts.e_plane);
    const std::string h_text =
        pattern_text(title_lines("H-plane", cuts.h_plane, table, cuts.looks_along_minus_z, nec_name), cuts.h_plane);
    output_file e_out(e_name), h_out(h_name);
    write_pattern_files(program, e_out, e_text, h_out, h_text);

    for (const pattern_cut* cut : {&cuts.e_plane, &cuts.h_plane})
        if (cut->points.front().angle_deg > 0.0)
            converter_warning(nec_name, late_start_warning(cut == &cuts.e_plane ? "the E-plane" : "the H-plane",
                                                           cut->points.front().angle_deg));
    for (const pattern_cut* cut : {&cuts.e_plane, &cuts.h_plane}) {
        const std::string plane = cut == &cuts.e_plane ? "the E-plane" : "the H-plane";
        const std::string sides =
            " (phi " + std::to_string(cut->phi_deg) + " and " + std::to_string(cut->phi_deg + 180) + ")";
        if (!cut->has_phase)
            converter_warning(nec_name,
                              plane + sides +
                                  " has rows without the magnitude and phase of E(theta) and E(phi); its file has no "
                                  "phase column");
        if (cut->one_sided_phases > 0)
            converter_warning(nec_name,
                              "the two sides of " + plane + sides + " differ by more than 1 dB at " +
                                  std::to_string(cut->one_sided_phases) +
                                  (cut->one_sided_phases == 1 ? " angle, " : " angles, ") +
                                  general_text(cut->one_sided_first) +
                                  (cut->one_sided_phases == 1 ? "" : " to " + general_text(cut->one_sided_last)) +
                                  " degrees off the axis: the level there is the mean power of both sides, the "
                                  "phase the stronger side's");
    }
    if (cuts.mixed_polarization) converter_warning(nec_name, mixed_polarization_warning(cuts.e_plane.phi_deg));

    std::cout << nec_name << ": " << general_text(table.frequency_mhz) << " MHz, axis " << axis << ", E-plane at phi "
              << cuts.e_plane.phi_deg << " and " << cuts.e_plane.phi_deg + 180 << " (" << cut_summary(cuts.e_plane)
              << "), H-plane at phi " << cuts.h_plane.phi_deg << " and " << cuts.h_plane.phi_deg + 180 << " ("
              << cut_summary(cuts.h_plane) << ")\n";
    // Both files replace their names together, or neither, once all else is
    // out: the NEC file is closed first, so that nothing is left to do (and
    // no signal can end the run) once the new files are in.
    closer.reset();
    return commit_pattern_files(program, e_out, h_out);
}
