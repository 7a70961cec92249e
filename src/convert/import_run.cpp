// talvorin-import's run: the simulators' far fields, each read by its
// format's reader into far-field samples, and NEC-2 output read by
// talvorin-nec's reader; one driver writes the files of both.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/console_streams.h"
#include "base/messages.h"
#include "convert/conversion.h"
#include "convert/converter.h"
#include "input/text_file.h"
#include "text/number_text.h"

namespace {

// The figures quoted here, such as 0.1 %, 60 and 6 dB, are plain text: the code that applies them
// does not read them from here, so a change to either needs the same change in the other.
const char import_usage[] =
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
    "  --circular       write a circular feed's fields A and C (the default where\n"
    "                   the axial ratio on the axis is below 6 dB)\n"
    "  --linear         write the principal planes of a linear feed\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "See the manual page talvorin-import(1).\n";

// What a line too long for any far-field file says.
std::string long_line_text(const line_too_long& long_line) {
    return messages::fill(messages::far_field_line_too_long,
                          {std::to_string(long_line.line), std::to_string(max_whole_line)});
}

// The format of the file, from its content: probe reads its bytes from the
// start.
far_field_format detect(const request& req, std::istream& probe) {
    const std::string& name = req.names[0];
    if (has_hdf5_signature(probe)) return far_field_format::openems;
    // The file is opened a second time by its name, so it does not matter how far the signature
    // test has read in probe.
    text_file in(name.c_str());
    far_field_format format = far_field_format::unknown;
    try {
        format = detect_text_format(in);
    } catch (const line_too_long& long_line) {
        converter_fail(req.console, name, long_line_text(long_line));
    }
    // A read error can cut the text short and leave the format unknown, so it is told here before
    // the caller blames the content.
    if (in.bad()) converter_fail(req.console, name, messages::cannot_read_to_end.text);
    return format;
}

// The block of the far field the request names, or the end of the run.
far_field_block& choose_block(const request& req, far_field_collector& collector) {
    const std::string& file = req.names[0];
    const std::vector<far_field_block*> blocks = collector.blocks();
    if (blocks.empty()) converter_fail(req.console, file, messages::far_field_empty.text);
    // Flag and frequency of each block, kept only so that the messages below can list what the
    // file holds.
    std::vector<std::pair<bool, double>> list;
    for (const far_field_block* block : blocks) list.emplace_back(block->has_frequency, block->frequency_mhz);
    if (req.options.has_frequency) {
        // The first block within tolerance wins. With blocks at 144 and 432 MHz, --frequency 432
        // passes over the first and returns the second.
        for (far_field_block* block : blocks)
            if (at_frequency(block->has_frequency, block->frequency_mhz, req.options)) return *block;
        const std::string mhz = general_text(req.options.frequency_mhz);
        // A lone block without a frequency has nothing to list, so its message names only the
        // frequency asked for.
        if (blocks.size() == 1 && !blocks.front()->has_frequency)
            converter_fail(req.console, file, messages::fill(messages::far_field_none_at_unknown, {mhz}));
        converter_fail(req.console, file, messages::fill(messages::far_field_none_at, {mhz, frequency_list(list, 0)}));
    }
    // Without --frequency no block is preferred over another: two or more end the run, with their
    // frequencies shown for the user to pick from.
    if (blocks.size() > 1)
        converter_fail(
            req.console, file,
            messages::fill(messages::far_field_several, {std::to_string(blocks.size()), frequency_list(list, 0)}));
    return *blocks.front();
}

// Reads a simulator's far field, in the request's format, to cuts.
conversion convert_far_field(const request& req, far_field_format format) {
    const std::string& in_name = req.names[0];
    // Done before any reading, so that a clash of names ends the run before the input is worked
    // on.
    refuse_outputs_named_as_inputs(req, messages::output_is_far_field_file);

    far_field_collector collector;
    std::string wrong;
    if (format == far_field_format::openems) {
        // This reader gets the name, not an open text_file, because the HDF5 library opens the
        // file itself, in a child process.
        wrong = read_openems(in_name, collector);
    } else {
        text_file in(in_name.c_str());
        if (!in.is_open())
            converter_fail(req.console, in_name, messages::fill(messages::cannot_open_file, {std::strerror(errno)}));
        try {
            // At most one of these applies. The formats nec and unknown do not come here, as
            // talvorin_import_main has dealt with both before the call.
            if (format == far_field_format::cst) wrong = read_cst(in, collector);
            if (format == far_field_format::feko) wrong = read_feko(in, collector);
            if (format == far_field_format::hfss) wrong = read_hfss(in, collector);
            if (format == far_field_format::grasp) wrong = read_grasp(in, collector);
        } catch (const line_too_long& long_line) {
            // Put into wrong like a reader's own complaint, so that both leave through the one
            // check below.
            wrong = long_line_text(long_line);
        }
    }
    // The order matters: a reader's fault or an overflow ends the run before a block is chosen, so
    // samples of a half-read file do not become cuts.
    if (!wrong.empty()) converter_fail(req.console, in_name, wrong);
    if (collector.overflowed()) converter_fail(req.console, in_name, messages::far_field_overflow.text);
    // block refers to what collector handed out, so collector has to stay alive until finish has
    // filled result.cuts.
    far_field_block& block = choose_block(req, collector);

    conversion result;
    result.format = format;
    result.has_frequency = block.has_frequency;
    result.frequency_mhz = block.frequency_mhz;
    const cut_problem problem = block.builder.finish(choice_for(req.options), result.cuts);
    if (problem.fault != cut_fault::none) converter_fail(req.console, in_name, problem_text(problem, false));
    return result;
}

}  // namespace

// Settles the format first, then hands the request to one of two conversions and the result to
// write_conversion. The exit status comes from begin_run or write_conversion; the failures found
// in between end the run through converter_fail instead of returning.
int talvorin_import_main(int argc, char* argv[], const console_streams& console) {
    request req({"talvorin-import", console.out, console.err});
    // A status means that the run is already over and is passed on as it is. Only without one may
    // req.names be used below.
    if (const std::optional<int> status = begin_run(argc, argv, import_usage, true, req)) return *status;
    const std::string& in_name = req.names[0];

    std::error_code ec;
    // With ec this test does not throw: a missing path just gives false and is reported by the
    // open below. Folders are caught first because on some systems opening one as a stream
    // succeeds.
    if (std::filesystem::is_directory(in_name, ec))
        converter_fail(req.console, in_name, messages::far_field_is_folder.text);
    far_field_format format = req.format;
    {
        // Opened even when --format names the format, so that a file that cannot be opened gives
        // the same message for every format. The inner block closes probe before a reader opens
        // the file again.
        std::ifstream probe(in_name, std::ios::binary);
        if (!probe.is_open())
            converter_fail(req.console, in_name, messages::fill(messages::cannot_open_file, {std::strerror(errno)}));
        // A format named by the user is taken at its word; the content is looked at only when none
        // was given.
        if (format == far_field_format::unknown) format = detect(req, probe);
    }
    if (format == far_field_format::unknown)
        converter_fail(req.console, in_name, messages::fill(messages::unknown_far_field_format, {format_list()}));
    return write_conversion(req,
                            format == far_field_format::nec ? convert_nec_output(req) : convert_far_field(req, format));
}
