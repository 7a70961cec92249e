#include "convert/converter.h"

#include "convert/conversion.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "base/console_streams.h"
#include "base/constants.h"
#include "base/messages.h"
#include "base/stop.h"
#include "convert/far_field.h"
#include "convert/formats.h"
#include "convert/nec_output.h"
#include "convert/pattern_files.h"
#include "input/text_file.h"
#include "output/output_file.h"
#include "output/paths.h"
#include "text/number_text.h"

namespace {

const char nec_usage[] =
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
    "  --circular       write a circular feed's fields A and C (the default where\n"
    "                   the axial ratio on the axis is below 6 dB)\n"
    "  --linear         write the principal planes of a linear feed\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "See the manual page talvorin-nec(1).\n";

// The most tables whose frequencies a message lists.
constexpr std::size_t listed_tables = 100;

// Takes the tables of the NEC output as they are read: the heads of the
// first listed_tables, for the messages, and the rows of the table the
// request names into the cut builder.
class table_chooser : public nec_table_taker {
public:
    // every: the fields of every row, not only of the planes' rows.
    table_chooser(const conversion_options& options, bool every) : options_(options), every_(every) {
        builder_.take_every_direction(every);
    }
    bool every_direction() const override { return every_; }

    bool begin_table(const nec_table_head& head) override {
        ++count_;
        if (heads_.size() < listed_tables) heads_.push_back(head);
        if (chosen_) return false;
        if (options_.has_frequency ? !at_frequency(head.has_frequency, head.frequency_mhz, options_) : count_ > 1)
            return false;
        chosen_ = true;
        head_ = head;
        return true;
    }
    void take_row(const far_field_sample& row) override { builder_.add(row); }

    long count() const { return count_; }
    bool chosen() const { return chosen_; }
    const nec_table_head& head() const { return head_; }
    cut_builder& builder() { return builder_; }

    std::string frequencies() const {
        std::vector<std::pair<bool, double>> list;
        for (const nec_table_head& head : heads_) list.emplace_back(head.has_frequency, head.frequency_mhz);
        return frequency_list(list, count_ - static_cast<long>(heads_.size()));
    }

private:
    const conversion_options& options_;
    bool every_;
    long count_ = 0;
    bool chosen_ = false;
    nec_table_head head_;
    std::vector<nec_table_head> heads_;
    cut_builder builder_;
};

// The head of the table the request names, or the end of the run.
const nec_table_head& choose_table(const request& req, const table_chooser& tables) {
    const std::string& file = req.names[0];
    if (tables.count() == 0) converter_fail(req.console, file, messages::nec_no_table.text);
    if (req.options.has_frequency) {
        if (tables.chosen()) return tables.head();
        converter_fail(
            req.console, file,
            messages::fill(messages::nec_no_table_at, {general_text(req.options.frequency_mhz), tables.frequencies()}));
    }
    if (tables.count() > 1)
        converter_fail(
            req.console, file,
            messages::fill(messages::nec_several_tables, {std::to_string(tables.count()), tables.frequencies()}));
    if (!tables.head().has_frequency)
        converter_fail(req.console, file,
                       messages::fill(messages::nec_no_frequency, {std::to_string(tables.head().title_line)}));
    return tables.head();
}

// The RP card that asks nec2c for theta 0 to 180 at phi 0 and 90 in steps
// of step degrees, or of 1 degree where step does not divide 180 or is
// finer than that.
std::string rp_card(double step) {
    double count = 180.0 / step;
    if (!(step >= 1.0 && step <= 180.0) || std::fabs(count - std::round(count)) > 1e-9) {
        step = 1.0;
        count = 180.0;
    }
    return "RP 0 " + std::to_string(static_cast<long>(std::round(count)) + 1) + " 2 1000 0 0 " + general_text(step) +
           " 90";
}

const char* plane_name(bool e_plane) { return e_plane ? "the E-plane" : "the H-plane"; }

// TALVORIN reads lines 80 characters at a time; the rest of a longer line
// would make a line of its own.
constexpr std::size_t line_limit = static_cast<std::size_t>(line_buffer_size - 1);

// The heading of a pattern file: what it is, with the phase's reference
// where the file has phases, and where it comes from; a long file name
// keeps its end. A NEC-2 table's takes two lines, a simulator's one.
std::string heading(const char* plane, const pattern_cut& cut, const conversion& from, const std::string& file) {
    std::string head = std::string(plane) + " at phi " + std::to_string(cut.phi_deg) + " and " +
                       std::to_string(cut.phi_deg + 180) + ", ";
    if (from.has_frequency) head += general_text(from.frequency_mhz) + " MHz, ";
    head += std::string("axis ") + (from.cuts.looks_along_minus_z ? "-z" : "+z");
    if (from.from_nec()) {
        // At most 51 characters before it: the line fits.
        if (cut.has_phase) head += ", phase ref. NEC model origin";
        head += "\nfrom ";
        return head + name_within(file, line_limit - 5) + "\n";
    }
    head += ", phase ref. origin, from ";
    const std::size_t room = line_limit > head.size() ? line_limit - head.size() : 0;
    return head + name_within(file, room) + "\n";
}

// The hand of a circular feed by the IEEE definition: the field turns
// clockwise seen from behind, looking along the direction it goes (right
// hand), or anticlockwise (left hand). hand is +1 when, with the time
// factor e^(+j omega t), the field on the axis turns from theta-hat to
// phi-hat, which is right-hand; GRASP's fields are for e^(-j omega t), and
// the same numbers are the other hand there.
bool is_right_hand(const conversion& from) {
    const bool minus_time = from.format == far_field_format::grasp;
    return (from.cuts.hand > 0) != minus_time;
}

const char* hand_name(bool right) { return right ? "right-hand" : "left-hand"; }

// The heading of a circular feed's file: what it holds, its hand and the
// dish's, then where it comes from.
std::string circular_heading(bool e_plane, const conversion& from, const std::string& file) {
    const bool right = is_right_hand(from);
    std::string head = std::string(e_plane ? "E-plane: circular A, " : "H-plane: circular C, ") + hand_name(right) +
                       " feed; the dish sends and receives " + hand_name(!right) + "\n";
    // A line that starts with a number would be a data line to talvorin.
    std::string second = "Feed ";
    if (from.has_frequency) second += "at " + general_text(from.frequency_mhz) + " MHz, ";
    second += std::string("axis ") + (from.cuts.looks_along_minus_z ? "-z" : "+z");
    second += from.from_nec() ? ", phase ref. NEC model origin, from " : ", phase ref. origin, from ";
    const std::size_t room = line_limit > second.size() ? line_limit - second.size() : 0;
    return head + second + name_within(file, room) + "\n";
}

// What the summary line says of a cut: how many angles, and what was done
// to make it one that talvorin reads.
std::string cut_summary(const pattern_cut& cut) {
    std::string text = std::to_string(cut.points.size()) + " angles";
    if (cut.whole_degrees_kept) text += ", the whole degrees of more than " + std::to_string(max_cut_angles);
    if (cut.floor_added) text += ", the floor from " + general_text(cut.floor_from) + " to 180 below the ground plane";
    return text;
}

// "1 angle, 135" or "2 angles, 135 to 180".
std::string angles_text(const pattern_cut& cut) {
    if (cut.one_sided_phases == 1) return "1 angle, " + general_text(cut.one_sided_first);
    return std::to_string(cut.one_sided_phases) + " angles, " + general_text(cut.one_sided_first) + " to " +
           general_text(cut.one_sided_last);
}

// The warnings on the cuts, in order: where a cut starts late, then per
// cut the rows without fields and the sides that differ, then the mixed
// polarization.
void warn_about_cuts(const converter_console& console, const conversion& from, const std::string& file) {
    const principal_cuts& cuts = from.cuts;
    for (const pattern_cut* cut : {&cuts.e_plane, &cuts.h_plane})
        if (cut->points.front().angle_deg > 0.0)
            converter_warning(console, file,
                              messages::fill(messages::cut_starts_late, {plane_name(cut == &cuts.e_plane),
                                                                         general_text(cut->points.front().angle_deg)}));
    for (const pattern_cut* cut : {&cuts.e_plane, &cuts.h_plane}) {
        const char* plane = plane_name(cut == &cuts.e_plane);
        const std::string phi = std::to_string(cut->phi_deg), far_phi = std::to_string(cut->phi_deg + 180);
        if (!cut->has_phase)
            converter_warning(console, file, messages::fill(messages::nec_rows_without_fields, {plane, phi, far_phi}));
        if (cut->one_sided_phases == 0) continue;
        converter_warning(console, file,
                          from.from_nec()
                              ? messages::fill(messages::nec_sides_differ, {plane, phi, far_phi, angles_text(*cut)})
                              : messages::fill(messages::far_field_sides_differ, {plane, angles_text(*cut)}));
    }
    if (cuts.mixed_polarization)
        converter_warning(console, file,
                          messages::fill(messages::mixed_polarization, {std::to_string(cuts.e_plane.phi_deg)}));
    if (cuts.slant)
        converter_warning(console, file,
                          messages::fill(messages::slant_polarization,
                                         {general_text(cuts.e_plane_angle_deg), std::to_string(cuts.e_plane.phi_deg)}));
    // The part that the two fields leave out, where it matters.
    if (cuts.circular && cuts.departure_db > -20.0) {
        char departure[330];
        const std::string departure_text(departure, write_fixed(departure, cuts.departure_db, 1));
        converter_warning(
            console, file,
            messages::fill(messages::circular_departure, {departure_text, general_text(cuts.departure_at_deg)}));
    }
}

// Parses argv into req; "" when good, else the usage error's text.
// "--help" and "--version" are answered before.
std::string parse_arguments(int argc, char* argv[], bool takes_format, request& req) {
    const auto take_format = [&req](std::string_view, std::string_view value) -> std::string {
        req.format = format_named(value);
        if (req.format == far_field_format::unknown)
            return messages::fill(messages::unknown_format, {format_list(), value});
        return "";
    };
    const std::vector<std::string> extra =
        takes_format ? std::vector<std::string>{"--format"} : std::vector<std::string>{};
    const std::string bad = read_conversion_options(argc, argv, extra, take_format, req.options, req.names);
    if (!bad.empty()) return bad;
    if (req.names.size() != 3)
        return messages::fill(takes_format ? messages::import_needs_three_names : messages::nec_needs_three_names,
                              {std::to_string(req.names.size())});
    return "";
}

}  // namespace

// "144, 432 and 1296 MHz" of the frequencies listed, with "and N more"
// beyond them when more is above 0.
std::string frequency_list(const std::vector<std::pair<bool, double>>& frequencies, long more) {
    std::string list;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        if (i > 0) list += (more == 0 && i + 1 == frequencies.size()) ? " and " : ", ";
        list += frequencies[i].first ? general_text(frequencies[i].second) : "an unknown frequency";
    }
    list += " MHz";
    if (more > 0) list += " and " + std::to_string(more) + " more";
    return list;
}

cut_choice choice_for(const conversion_options& options) {
    cut_choice choice;
    choice.floor_db = options.floor_db;
    choice.e_plane_phi = options.e_plane_phi;
    choice.wanted = options.wanted;
    return choice;
}

bool at_frequency(bool has_frequency, double mhz, const conversion_options& options) {
    return has_frequency && std::fabs(mhz - options.frequency_mhz) <= 0.001 * options.frequency_mhz;
}

// What is wrong with the cuts, in the words of the file's kind: a NEC-2
// table's advice is the card to ask for, a simulator's what to export.
std::string problem_text(const cut_problem& problem, bool from_nec) {
    static const char* const plane_phis[2] = {"phi 0 and 180", "phi 90 and 270"};
    const char* plane = plane_name(problem.e_plane);
    switch (problem.fault) {
    case cut_fault::none:
        break;
    case cut_fault::no_power:
        return from_nec ? messages::nec_no_power.text : messages::far_field_zero.text;
    case cut_fault::beam_off_axis:
        return messages::fill(messages::beam_off_axis,
                              {general_text(problem.angle_deg), general_text(problem.phi_deg)});
    case cut_fault::too_few_angles:
        return messages::fill(from_nec ? messages::nec_too_few_angles : messages::far_field_too_few_angles,
                              {plane_phis[problem.plane]});
    case cut_fault::ends_short:
        return from_nec ? messages::fill(messages::nec_cut_ends_short,
                                         {plane, general_text(problem.angle_deg), rp_card(problem.step_deg)})
                        : messages::fill(messages::far_field_cut_ends_short, {plane, general_text(problem.angle_deg)});
    case cut_fault::circular_without_fields:
        return messages::circular_without_fields.text;
    case cut_fault::read_every_direction:
        break;
    case cut_fault::too_many_angles:
        return from_nec ? messages::fill(messages::nec_cut_too_fine, {plane, rp_card(1.0)})
                        : messages::fill(messages::far_field_cut_too_fine, {plane});
    }
    return "";
}

void refuse_outputs_named_as_inputs(const request& req, const char* is_the_input) {
    for (std::size_t k = 1; k < 3; ++k)
        if (is_same_file(req.names[k], req.names[0])) converter_fail(req.console, req.names[k], is_the_input);
    if (is_same_file(req.names[1], req.names[2]))
        converter_fail(req.console, req.names[2], messages::output_named_twice.text);
}

// Reads the NEC-2 output of the request: its table, the one --frequency
// names, to cuts.
conversion convert_nec_output(const request& req) {
    const std::string& nec_name = req.names[0];
    refuse_outputs_named_as_inputs(req, messages::output_is_nec_output);

    std::error_code ec;
    if (std::filesystem::is_directory(nec_name, ec))
        converter_fail(req.console, nec_name, messages::nec_output_is_folder.text);
    // A linear feed's planes need only the rows of the planes; a circular
    // feed's fields need every row, read again where the first reading
    // finds it circular.
    const auto read_tables = [&req, &nec_name](bool every) {
        std::FILE* in = std::fopen(nec_name.c_str(), "rb");
        if (in == nullptr)
            converter_fail(req.console, nec_name, messages::fill(messages::cannot_open_file, {std::strerror(errno)}));
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(in, std::fclose);
        file_source source(in);
        std::unique_ptr<table_chooser> tables(new table_chooser(req.options, every));
        const nec_read_status status = read_nec_output(source, *tables);
        switch (status.result) {
        case nec_read_result::complete:
            break;
        case nec_read_result::read_error:
            converter_fail(req.console, nec_name, messages::cannot_read_to_end.text);
        case nec_read_result::not_text:
            converter_fail(req.console, nec_name,
                           messages::fill(messages::nec_not_text, {std::to_string(status.line)}));
        case nec_read_result::long_line:
            converter_fail(req.console, nec_name,
                           messages::fill(messages::nec_line_too_long,
                                          {std::to_string(status.line), std::to_string(max_whole_line)}));
        }
        return tables;
    };
    std::unique_ptr<table_chooser> tables = read_tables(false);
    const nec_table_head table = choose_table(req, *tables);

    conversion result;
    result.format = far_field_format::nec;
    result.has_frequency = true;
    result.frequency_mhz = table.frequency_mhz;
    cut_choice choice = choice_for(req.options);
    choice.over_ground = table.over_ground;
    cut_problem problem = tables->builder().finish(choice, result.cuts);
    if (problem.fault == cut_fault::read_every_direction) {
        tables = read_tables(true);
        problem = tables->builder().finish(choice, result.cuts);
    }
    if (problem.fault != cut_fault::none) converter_fail(req.console, nec_name, problem_text(problem, true));
    return result;
}

// Writes both files of the cuts, the warnings and the summary, and puts
// the files in together; the run's status.
int write_conversion(const request& req, const conversion& from) {
    const std::string& in_name = req.names[0];
    const principal_cuts& cuts = from.cuts;
    const std::string e_text = pattern_text(
        cuts.circular ? circular_heading(true, from, in_name) : heading("E-plane", cuts.e_plane, from, in_name),
        cuts.e_plane);
    const std::string h_text = pattern_text(
        cuts.circular ? circular_heading(false, from, in_name) : heading("H-plane", cuts.h_plane, from, in_name),
        cuts.h_plane);
    output_file e_out(req.names[1]), h_out(req.names[2]);
    write_pattern_files(req.console, e_out, e_text, h_out, h_text);
    warn_about_cuts(req.console, from, in_name);

    std::ostream& out = req.console.out;
    out << in_name << ": ";
    if (!from.from_nec()) out << format_name(from.format) << ", ";
    if (from.has_frequency) out << general_text(from.frequency_mhz) << " MHz, ";
    out << "axis " << (cuts.looks_along_minus_z ? "-z" : "+z");
    if (cuts.circular)
        out << ", circular, " << hand_name(is_right_hand(from)) << ", E-plane A (" << cut_summary(cuts.e_plane)
            << "), H-plane C (" << cut_summary(cuts.h_plane) << ")\n";
    else
        out << ", E-plane at phi " << cuts.e_plane.phi_deg << " and " << cuts.e_plane.phi_deg + 180 << " ("
            << cut_summary(cuts.e_plane) << "), H-plane at phi " << cuts.h_plane.phi_deg << " and "
            << cuts.h_plane.phi_deg + 180 << " (" << cut_summary(cuts.h_plane) << ")\n";
    // Both files replace their names together, or neither, once all else is
    // out, the input closed: nothing is left to do (and no signal can end
    // the run) once the new files are in.
    return commit_pattern_files(req.console, e_out, h_out);
}

std::optional<int> begin_run(int argc, char* argv[], const char* usage_text, bool takes_format, request& req) {
    if (answer_help_or_version(argc, argv, req.console, usage_text)) return 0;
    const std::string bad = parse_arguments(argc, argv, takes_format, req);
    if (!bad.empty()) return converter_usage_error(req.console, bad);
    return std::nullopt;
}

int talvorin_nec_main(int argc, char* argv[], const console_streams& console) {
    request req({"talvorin-nec", console.out, console.err});
    if (const std::optional<int> status = begin_run(argc, argv, nec_usage, false, req)) return *status;
    return write_conversion(req, convert_nec_output(req));
}
