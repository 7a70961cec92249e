#include "import/import_driver.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "base/stop.h"
#include "import/far_field.h"
#include "import/formats.h"
#include "input/text_file.h"
#include "nec/nec_driver.h"
#include "nec/pattern_files.h"
#include "output/output_file.h"
#include "text/decimal.h"
#include "text/number_text.h"

namespace {

const char program[] = "talvorin-import";

const char usage_text[] =
    "Usage: talvorin-import [options] FILE E-plane-file H-plane-file\n"
    "       talvorin-import --help | --version\n"
    "Writes the E-plane and H-plane pattern files of TALVORIN, with the phase, from\n"
    "the far field of a feed as a simulator writes it: NEC-2 output (nec), openEMS's\n"
    "NF2FF file (openems), CST's far-field export or .ffs file (cst), FEKO's .ffe\n"
    "file (feko), HFSS's far-field CSV (hfss) or a GRASP .cut file (grasp).\n"
    "The format is found from the content of FILE.\n"
    "The feed must look along +z or -z; the cuts are the planes phi 0/180 and 90/270.\n"
    "\n"
    "Options:\n"
    "  --format NAME    read FILE as nec, openems, cst, feko, hfss or grasp\n"
    "  --frequency MHZ  take the far field at this frequency (within 0.1 %)\n"
    "  --floor DB       deepest level written, dB below the maximum (default 60)\n"
    "  --e-plane PHI    0 or 90: the plane that is the E-plane (default: from the fields)\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "See the manual page talvorin-import(1).\n";

struct import_request {
    far_field_format format = far_field_format::unknown;  // unknown: from the content
    double frequency_mhz = 0.0;
    bool has_frequency = false;
    field_choice choice;
    // The numeric options as given, for talvorin-nec.
    std::vector<std::string> nec_options;
    std::vector<std::string> names;  // far-field file, E-plane file, H-plane file
};

[[noreturn]] void fail(const std::string& file, const std::string& what) { converter_fail(program, file, what); }

std::string parse_arguments(int argc, char* argv[], import_request& request) {
    conversion_options options;
    const auto take_format = [&request](const std::string&, const std::string& value) -> std::string {
        request.format = format_named(value);
        if (request.format == far_field_format::unknown)
            return "option '--format' needs one of " + std::string(format_list()) + ", not '" + value + "'";
        return "";
    };
    const std::string bad = read_conversion_options(argc, argv, {"--format"}, take_format, options, request.names);
    if (!bad.empty()) return bad;
    request.frequency_mhz = options.frequency_mhz;
    request.has_frequency = options.has_frequency;
    request.choice.floor_db = options.floor_db;
    request.choice.e_plane_phi = options.e_plane_phi;
    request.nec_options = options.given;
    if (request.names.size() != 3)
        return "needs 3 file names (far-field file, E-plane file, H-plane file), not " +
               std::to_string(request.names.size());
    return "";
}

// A stream buffer in front of the standard error's that names this program
// where talvorin-nec's conversion names itself at the start of a line.
class renaming_buffer : public std::streambuf {
public:
    explicit renaming_buffer(std::streambuf* to) : to_(to) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        line_ += traits_type::to_char_type(c);
        if (c == '\n') emit();
        return c;
    }
    int sync() override {
        emit();
        return to_->pubsync();
    }

private:
    void emit() {
        static const std::string from = "talvorin-nec: ";
        if (line_.compare(0, from.size(), from) == 0) line_ = std::string(program) + ": " + line_.substr(from.size());
        to_->sputn(line_.data(), static_cast<std::streamsize>(line_.size()));
        line_.clear();
    }
    std::streambuf* to_;
    std::string line_;
};

// Runs talvorin-nec's conversion on the request: its files, its summary and
// its warnings, its errors under this program's name.
int convert_nec(const import_request& request) {
    std::vector<std::string> args = {"talvorin-nec"};
    for (const std::string& option : request.nec_options) args.push_back(option);
    args.push_back("--");
    for (const std::string& name : request.names) args.push_back(name);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    // The buffer outlives the run: a fatal stop ends the process with the
    // standard error still pointing at it.
    static renaming_buffer* const renamer = new renaming_buffer(std::cerr.rdbuf());
    std::streambuf* const old = std::cerr.rdbuf(renamer);
    struct restore {
        std::streambuf* old;
        ~restore() {
            std::cerr.flush();
            std::cerr.rdbuf(old);
        }
    } restore_on_exit{old};
    return talvorin_nec_main(static_cast<int>(args.size()), argv.data());
}

std::string frequency_list(const std::vector<const far_field_block*>& blocks) {
    std::string list;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) list += (i + 1 == blocks.size()) ? " and " : ", ";
        list += blocks[i]->has_frequency ? general_text(blocks[i]->frequency_mhz) : "an unknown frequency";
    }
    return list + " MHz";
}

const far_field_block& choose_block(const std::string& file, const far_field_collector& collector,
                                    const import_request& request) {
    const std::vector<const far_field_block*> blocks = collector.blocks();
    if (blocks.empty()) fail(file, "holds no far-field samples");
    if (request.has_frequency) {
        for (const far_field_block* block : blocks)
            if (block->has_frequency &&
                std::fabs(block->frequency_mhz - request.frequency_mhz) <= 0.001 * request.frequency_mhz)
                return *block;
        if (blocks.size() == 1 && !blocks.front()->has_frequency)
            fail(file, "no far field at " + general_text(request.frequency_mhz) + " MHz; the file gives no frequency");
        fail(file, "no far field at " + general_text(request.frequency_mhz) + " MHz; its far fields are at " +
                       frequency_list(blocks));
    }
    if (blocks.size() > 1)
        fail(file, std::to_string(blocks.size()) + " far fields, at " + frequency_list(blocks) +
                       "; choose one with --frequency");
    return *blocks.front();
}

// The first line of a pattern file, at most 80 characters (the length of a
// line TALVORIN reads); a long file name keeps its end.
std::string title_line(const char* plane, const field_cut& cut, const far_field_block& block, bool minus_z,
                       const std::string& file) {
    std::string head = std::string(plane) + " at phi " + std::to_string(cut.phi_deg) + " and " +
                       std::to_string(cut.phi_deg + 180) + ", ";
    if (block.has_frequency) head += general_text(block.frequency_mhz) + " MHz, ";
    head += std::string("axis ") + (minus_z ? "-z" : "+z") + ", phase ref. origin, from ";
    constexpr std::size_t line_limit = 80;
    const std::size_t room = line_limit > head.size() ? line_limit - head.size() : 0;
    return head + name_within(file, room) + "\n";
}

std::string pattern_text(const std::string& title, const field_cut& cut) {
    std::string text = title;
    char line[96];
    for (const field_point& point : cut.points) {
        // A phase that rounds to zero is written without a sign.
        const double phase = std::fabs(point.phase_deg) < 0.005 ? 0.0 : point.phase_deg;
        std::snprintf(line, sizeof line, "%g %.2f %.2f\n", point.angle_deg, point.level_db, phase);
        text += line;
    }
    return text;
}

// What the summary line says of a cut: how many angles, and whether only
// the whole degrees of a finer cut were kept.
std::string cut_summary(const field_cut& cut) {
    std::string text = std::to_string(cut.points.size()) + " angles";
    if (cut.whole_degrees_kept) text += ", the whole degrees of more than 181";
    return text;
}

// What a line too long for any far-field file says.
std::string long_line_text(const line_too_long& long_line) {
    return "line " + std::to_string(long_line.line) + " is longer than " + std::to_string(max_whole_line) +
           " bytes: not a far-field file";
}

far_field_format detect(const std::string& name) {
    {
        std::ifstream raw(name, std::ios::binary);
        if (has_hdf5_signature(raw)) return far_field_format::openems;
    }
    text_file in(name.c_str());
    far_field_format format = far_field_format::unknown;
    try {
        format = detect_text_format(in);
    } catch (const line_too_long& long_line) {
        fail(name, long_line_text(long_line));
    }
    if (in.bad()) fail(name, "cannot read the file to its end");
    return format;
}

}  // namespace

int talvorin_import_main(int argc, char* argv[]) {
    if (answer_help_or_version(argc, argv, program, usage_text)) return 0;
    import_request request;
    const std::string bad = parse_arguments(argc, argv, request);
    if (!bad.empty()) return converter_usage_error(program, bad);
    const std::string& in_name = request.names[0];
    const std::string& e_name = request.names[1];
    const std::string& h_name = request.names[2];

    std::error_code ec;
    if (std::filesystem::is_directory(in_name, ec)) fail(in_name, "is a folder, not a far-field file");
    {
        std::ifstream probe(in_name, std::ios::binary);
        if (!probe.is_open()) fail(in_name, std::string("cannot open: ") + std::strerror(errno));
    }
    far_field_format format = request.format;
    if (format == far_field_format::unknown) format = detect(in_name);
    if (format == far_field_format::unknown)
        fail(in_name, std::string("is not a far-field file of a format read here (") + format_list() +
                          "); name its format with --format");
    if (format == far_field_format::nec) return convert_nec(request);

    for (const std::string* name : {&e_name, &h_name})
        if (is_same_file(*name, in_name)) fail(*name, "is the far-field file itself; name another output file");
    if (is_same_file(e_name, h_name)) fail(h_name, "is named for both the E-plane and the H-plane file");

    far_field_collector collector;
    std::string wrong;
    if (format == far_field_format::openems) {
        wrong = read_openems(in_name, collector);
    } else {
        text_file in(in_name.c_str());
        if (!in.is_open()) fail(in_name, std::string("cannot open: ") + std::strerror(errno));
        try {
            if (format == far_field_format::cst) wrong = read_cst(in, collector);
            if (format == far_field_format::feko) wrong = read_feko(in, collector);
            if (format == far_field_format::hfss) wrong = read_hfss(in, collector);
            if (format == far_field_format::grasp) wrong = read_grasp(in, collector);
        } catch (const line_too_long& long_line) {
            wrong = long_line_text(long_line);
        }
    }
    if (!wrong.empty()) fail(in_name, wrong);
    if (collector.overflowed())
        fail(in_name, "holds a field value beyond 1e150 or not a number, more than any field to compute with");
    const far_field_block& block = choose_block(in_name, collector, request);

    field_cuts cuts;
    wrong = make_field_cuts(block, request.choice, cuts);
    if (!wrong.empty()) fail(in_name, wrong);

    const bool minus_z = cuts.looks_along_minus_z;
    const std::string e_text = pattern_text(title_line("E-plane", cuts.e_plane, block, minus_z, in_name), cuts.e_plane);
    const std::string h_text = pattern_text(title_line("H-plane", cuts.h_plane, block, minus_z, in_name), cuts.h_plane);
    output_file e_out(e_name), h_out(h_name);
    write_pattern_files(program, e_out, e_text, h_out, h_text);

    for (const field_cut* cut : {&cuts.e_plane, &cuts.h_plane}) {
        const std::string plane = cut == &cuts.e_plane ? "the E-plane" : "the H-plane";
        if (cut->points.front().angle_deg > 0.0)
            converter_warning(in_name, late_start_warning(plane, cut->points.front().angle_deg));
        if (cut->uneven_angles > 0) {
            const std::string where = cut->uneven_angles == 1 ? "1 angle, " + general_text(cut->uneven_from_deg)
                                                              : std::to_string(cut->uneven_angles) + " angles, " +
                                                                    general_text(cut->uneven_from_deg) + " to " +
                                                                    general_text(cut->uneven_to_deg);
            converter_warning(
                in_name, "the two sides of " + plane + " differ by more than 1 dB at " + where +
                             " degrees off the axis; there the level is their mean power and the phase that of the "
                             "stronger side");
        }
    }
    if (cuts.mixed_polarization) converter_warning(in_name, mixed_polarization_warning(cuts.e_plane.phi_deg));

    std::cout << in_name << ": " << format_name(format) << ", ";
    if (block.has_frequency) std::cout << general_text(block.frequency_mhz) << " MHz, ";
    std::cout << "axis " << (minus_z ? "-z" : "+z") << ", E-plane at phi " << cuts.e_plane.phi_deg << " and "
              << cuts.e_plane.phi_deg + 180 << " (" << cut_summary(cuts.e_plane) << "), H-plane at phi "
              << cuts.h_plane.phi_deg << " and " << cuts.h_plane.phi_deg + 180 << " (" << cut_summary(cuts.h_plane)
              << ")\n";
    // Both files replace their names together, or neither, once all else is out.
    return commit_pattern_files(program, e_out, h_out);
}
