#include "app/driver.h"

#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "analysis/efficiency.h"
#include "app/answer_lines.h"
#include "app/answers.h"
#include "app/console.h"
#include "app/dialogue.h"
#include "app/options.h"
#include "base/messages.h"
#include "base/stop.h"
#include "fields/aperture.h"
#include "fields/field_report.h"
#include "fields/offset_report.h"
#include "input/pattern_reader.h"
#include "numeric/resample.h"
#include "numeric/voltage.h"
#include "output/output_file.h"
#include "output/page_file.h"
#include "page/beam_page.h"
#include "page/page.h"
#include "writers/console_tables.h"
#include "writers/page_writers.h"
#include "writers/results_csv.h"

// The one version of the program is the CMake project version.
#ifndef TALVORIN_VERSION
#error "TALVORIN_VERSION must be defined by the build, from the CMake project version"
#endif

namespace {

const char usage_text[] =
    "Usage: talvorin [E-plane-file [H-plane-file [output.eps]]]\n"
    "       talvorin [options] [--] [E-plane-file [H-plane-file [output.eps]]]\n"
    "       talvorin --recover FOLDER\n"
    "       talvorin --help | --version\n"
    "\n"
    "Estimates how well a feed illuminates a prime-focus parabolic dish from\n"
    "its E-plane and H-plane radiation patterns, prints a table of f/D, edge\n"
    "illumination and efficiencies for dish half-angles 20 to 90 degrees, and\n"
    "writes a page with a polar plot of the patterns and a graph of the\n"
    "efficiencies against f/D: a PDF when the output name ends in .pdf, an SVG\n"
    "when it ends in .svg (in any case), else Encapsulated PostScript.\n"
    "\n"
    "File names missing from the command line are asked for. The program then\n"
    "asks, in this order: dish diameter and feed (or feed support) diameter,\n"
    "both in wavelengths; any missing file names; a title line for the page;\n"
    "colour or monochrome (Y or N). Answers are read as words from standard\n"
    "input, the title as a whole line, so a script can pipe them in.\n"
    "\n"
    "Options answer the questions instead; a question answered is not asked.\n"
    "Options may come before or between the file names; \"--\" ends them.\n"
    "  --dish D       dish diameter in wavelengths\n"
    "  --feed F       feed (or feed support) diameter in wavelengths\n"
    "  --title TEXT   title line of the page (at most 80 characters kept)\n"
    "  --colour, --color\n"
    "                 efficiency graph in colour\n"
    "  --mono         efficiency graph in black\n"
    "  --csv FILE     also write every half-angle from 20 to 90 degrees to FILE\n"
    "                 as comma-separated values\n"
    "  --fields       also the field analysis: spillover, cross-polarisation,\n"
    "                 taper, phase and blockage efficiencies, the aperture\n"
    "                 efficiency and the phase centre (a third number on the\n"
    "                 pattern files' data lines is the phase, in degrees)\n"
    "  --f-over-d X   with --fields, also the figures of a dish of f/D X\n"
    "  --noise        also the antenna temperature and G/T (implies --fields)\n"
    "  --elevation DEG, --sky-k K, --ground-k K, --receiver-k K\n"
    "                 with --noise: the dish's elevation (default 90) and the\n"
    "                 sky, ground and receiver temperatures (10, 290, 40 K)\n"
    "  --frequency MHZ  the frequency: lengths in metres and millimetres, and\n"
    "                 the phase centre and focal length in millimetres\n"
    "  --dish-m M, --feed-m M\n"
    "                 with --frequency, the two diameters in metres\n"
    "  --surface-rms E, --surface-rms-mm E\n"
    "                 the rms error of the dish's surface (implies --fields)\n"
    "  --struts N --strut-width W (or --strut-width-mm W)\n"
    "                 N struts (1 to 16) of width W from the rim to the feed\n"
    "  --feed-position P, --feed-position-mm P\n"
    "                 the feed's phase reference P from the focus, toward the\n"
    "                 dish: the aperture efficiency with the feed mounted there\n"
    "                 (lengths in wavelengths; -mm in millimetres, which needs\n"
    "                 --frequency)\n"
    "  --beam         also the dish's gain in dBi, beamwidths, first sidelobes and\n"
    "                 cross-polar peak (implies --fields)\n"
    "  --beam-page FILE\n"
    "                 also the dish's beam as a page of its own (implies --beam)\n"
    "  --offset F,H   an offset dish: the parent paraboloid's focal length F and\n"
    "                 the clearance H from its axis to the near rim, in\n"
    "                 wavelengths (implies --fields); an offset block of feed\n"
    "                 tilts replaces the second table\n"
    "  --offset-rim R1,R2\n"
    "                 the same dish from the distances, in wavelengths, from\n"
    "                 the focus to the nearest and the farthest point of the rim\n"
    "  --offset-mm F,H, --offset-rim-mm R1,R2\n"
    "                 the same in millimetres (needs --frequency)\n"
    "  --feed-tilt DEG\n"
    "                 with an offset dish, also the feed at DEG degrees from the\n"
    "                 parent axis (default: the bisector of the rim angles)\n"
    "  --e-plane-across\n"
    "                 with an offset dish, the feed's E-plane across the dish's\n"
    "                 plane of symmetry (default: in it)\n"
    "  --offset-csv FILE\n"
    "                 with an offset dish, also write every whole degree of feed\n"
    "                 tilt to FILE as comma-separated values\n"
    "  --quiet        only the table on standard output\n"
    "  --recover FOLDER\n"
    "                 alone: finish the files of runs that ended part way in\n"
    "                 FOLDER (all old or all new) and remove their leftovers\n"
    "  -h, --help     this text\n"
    "  --version      the program's name and version\n"
    "Each value may also follow its option after '=', as in --dish=10.\n"
    "\n"
    "Pattern files: lines that begin with a digit hold an angle in degrees off\n"
    "the feed axis and a level in dB below the pattern maximum, separated by\n"
    "blanks or tabs, with angles increasing; every other line is commentary.\n"
    "\n"
    "See the manual page talvorin(1) and README.md for an example session.\n";

// One pattern file as the run keeps it: its points, for the field analysis,
// and its levels on the whole-degree grid.
struct taken_pattern {
    pattern_points points;
    degree_values levels;
};

// Checks, reads and resamples one pattern file. The echo's first angle has
// first_angle_decimals decimals: 6 for the run's first file, 4 for the
// second, whose echo goes on in the format of the first one's last angle.
taken_pattern take_pattern(const std::string& fname, std::ostream& out, std::ostream& message_stream, std::ostream& err,
                           int first_angle_decimals) {
    check_pattern_file(fname.c_str(), message_stream, err);
    taken_pattern taken;
    taken.points = read_pattern(fname.c_str(), out, first_angle_decimals, message_stream, err);
    taken.levels = resample_to_degrees(taken.points, err);
    check_resampled(taken.levels, fname, err);
    return taken;
}

// Runs one step of the run that a person typing can answer again: with
// ask_again, a fatal stop inside it (its message is out by then) comes
// back as false instead of ending the run. Nothing may be pending in the
// output component while it runs, since a stop removes what is.
template <typename Step>
bool step_answered(bool ask_again, Step step) {
    if (!ask_again) {
        step();
        return true;
    }
    const stop_handler previous = set_stop_handler(throw_run_stopped);
    try {
        step();
    } catch (const run_stopped&) {
        set_stop_handler(previous);
        return false;
    }
    set_stop_handler(previous);
    return true;
}

// The texts for one of the three names of a run: its question, and what is
// said when the input ends there or the name is empty.
struct name_question {
    const char* prompt;
    const char* ended;
    const char* empty;
};

const name_question e_plane_question = {"Input file for E-plane pattern: ", messages::no_e_plane_name,
                                        messages::empty_e_plane_name};
const name_question h_plane_question = {"\n\nInput file for H-plane pattern: ", messages::no_h_plane_name,
                                        messages::empty_h_plane_name};
const name_question output_question = {"\nOutput file (should be .EPS ): ", messages::no_output_name,
                                       messages::empty_output_name};

// The standard output of a quiet run: everything written through it is
// dropped, except while the gate is open for the table. Writes pass to the
// real buffer unchanged and unbuffered, so a failure of the standard output
// still marks the stream that writes through the gate bad.
class quiet_gate : public std::streambuf {
public:
    explicit quiet_gate(std::streambuf* real) : real_(real) {}

    void show(bool open) { open_ = open; }

private:
    int_type overflow(int_type c) override {
        if (!open_ || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return real_->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override { return open_ ? real_->sputn(s, n) : n; }
    int sync() override { return real_->pubsync(); }

    std::streambuf* real_;
    bool open_ = false;
};

// A comma-separated file of a run: the results of --csv, or the offset
// dish's rows of --offset-csv. It is written once the results exist, before
// the page, to a temporary file that replaces the named file only when the
// run has succeeded.
class csv_output {
public:
    csv_output(const std::optional<std::string>& name, std::ostream& err) : err_(err) {
        if (name) file_.emplace(*name);
    }

    // Refuses a name that is one of the run's other files (other_csv: the
    // other CSV file, or nullptr), then writes what fill gives; when the
    // output name is asked again, the names are checked again and the file
    // is left as written.
    template <typename Fill>
    void write(Fill fill, const std::string& e_name, const std::string& h_name, const std::string& ofname,
               const csv_output* other_csv) {
        if (!file_) return;
        const std::string& name = file_->name();
        if (is_same_file(name, e_name) || is_same_file(name, h_name))
            stop_run(err_, messages::fill(messages::csv_is_input, {name}));
        if (is_same_file(name, ofname)) stop_run(err_, messages::fill(messages::csv_is_output, {name}));
        if (other_csv != nullptr && other_csv->file_ && is_same_file(name, other_csv->file_->name()))
            stop_run(err_, messages::fill(messages::csv_is_csv, {name}));
        if (written_) return;
        written_ = true;
        if (!file_->begin()) stop_run(err_, messages::fill(messages::csv_unopenable, {name, file_->reason()}));
        std::ostringstream text;
        fill(text);
        if (!file_->write(text.str(), false)) refuse_write(file_->reason());
    }

    // The file for the commit, or nullptr when none is asked for.
    output_file* file() { return file_ ? &*file_ : nullptr; }

    [[noreturn]] void refuse_write(const std::string& reason) {
        stop_run(err_, messages::fill(messages::cannot_write_csv, {file_->name(), reason}));
    }

private:
    std::ostream& err_;
    std::optional<output_file> file_;
    bool written_ = false;
};

// The beam page of the beam its report chose, with the page's answers: the
// symmetric dish's, or the offset dish's own.
page::beam_page_input beam_page_of(const beam_curve& beam, double dish_wl, bool offset_dish,
                                   const page::page_answers& answers) {
    page::beam_page_input input;
    input.title = answers.title;
    input.in_colour = answers.colour;
    input.dish_wl = dish_wl;
    input.figures = beam.figures;
    input.angle_deg = beam.angle_deg;
    input.powers = beam.powers;
    input.offset_dish = offset_dish;
    return input;
}

}  // namespace

namespace {

// --recover FOLDER: the commits of runs that ended part way there finished,
// each said in one line, and the leftover temporary files removed.
int recover_by_hand(const std::string& folder, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::vector<recovered_commit> done = recover_folder(folder, error);
    if (!error.empty()) {
        err << messages::fill(messages::cannot_recover, {folder, error});
        return 1;
    }
    if (done.empty()) out << messages::fill(messages::nothing_to_recover, {folder});
    for (const recovered_commit& commit : done) {
        std::string names;
        for (std::size_t k = 0; k < commit.names.size(); ++k)
            names += (k == 0 ? "" : k + 1 == commit.names.size() ? " and " : ", ") + commit.names[k];
        out << messages::fill(commit.new_files ? messages::recovered_new : messages::recovered_old, {folder, names});
    }
    out.flush();
    return out ? 0 : 1;
}

// The old versions kept beside the files that could not be removed.
void warn_of_leftovers(std::initializer_list<const output_file*> outputs, std::ostream& err) {
    for (const output_file* output : outputs)
        if (output != nullptr && !output->leftover().empty())
            err << messages::fill(messages::old_version_left,
                                  {output->name(), output->leftover(), output->leftover_reason()});
}

}  // namespace

int talvorin_main(int argc, char* argv[], const console_streams& console, elementary::memo* memo) {
    std::istream& in = console.in;
    std::ostream& err = console.err;
    // Options are checked before anything is written: a usage error leaves
    // one line on the standard error and status 2.
    command_line cl;
    const std::string usage_error = parse_command_line(argc, argv, cl);
    if (!usage_error.empty()) {
        err << usage_error;
        return 2;
    }
    if (cl.help) {
        console.out << usage_text;
        console.out.flush();
        return 0;
    }
    // The offset dish: with the diameter given, found and checked before
    // anything is written; else from the dish-diameter answer, below.
    std::optional<offset_geometry> offset_dish;
    if (cl.offset.given != offset_request::dish_given::none && cl.answers.dish_dia) {
        offset_dish.emplace();
        const std::string offset_error = resolve_offset(cl.offset, *cl.answers.dish_dia, *offset_dish);
        if (!offset_error.empty()) {
            err << offset_error;
            return 2;
        }
    }
    if (cl.version) {
        console.out << "talvorin " TALVORIN_VERSION "\n";
        console.out.flush();
        return 0;
    }
    if (cl.recover) return recover_by_hand(*cl.recover, console.out, err);

    // One write: the error stream is unbuffered. Only file names count.
    const std::vector<std::string>& files = cl.files;
    err << messages::fill(messages::files_specified, {std::to_string(files.size())});

    // When every diameter and file name is given, nothing has been read from
    // the standard input before the title and colour questions.
    given_answers given = cl.answers;
    given.answer_line_pending = !given.dish_dia || !given.feed_dia || files.size() < 3;
    // The standard output of the run: a quiet run's passes only the table.
    quiet_gate gate(console.out.rdbuf());
    std::ostream gated(&gate);
    gated.copyfmt(console.out);
    std::ostream& out = cl.quiet ? gated : console.out;
    // Messages meant for the console: on the standard error of a quiet run,
    // which keeps its standard output for the table.
    std::ostream& message_stream = cl.quiet ? err : out;

    write_banner(out);
    // Every answer read from here on has a line of bounded length.
    const answer_lines answer_limit(in);
    const diameters sizes = ask_diameters(given, standard_input_is_typed(), in, out, err);
    // Struts as wide as the radius of a dish whose diameter was asked: the
    // same usage error as when it is given (which the options have checked),
    // once the diameter is known.
    if (!cl.answers.dish_dia && !strut_fits(cl.field_options.flaws, sizes.dish)) {
        out.flush();
        err << cl.strut_width_error;
        return 2;
    }
    // The offset dish, from the dish-diameter answer: refused as a usage
    // error, before the files when the answer was typed.
    if (cl.offset.given != offset_request::dish_given::none && !offset_dish) {
        offset_dish.emplace();
        const std::string offset_error = resolve_offset(cl.offset, sizes.dish, *offset_dish);
        if (!offset_error.empty()) {
            out.flush();
            err << offset_error;
            return 2;
        }
    }

    // The first, second and third file names of the command line name the
    // E-plane file, the H-plane file and the output file; what is missing is
    // asked for, and so is a name that failed while a person is typing.
    const bool ask_again = standard_input_is_typed();
    auto next_name = [&files, &in, &out, &err](std::size_t index, const name_question& question, bool asked_before) {
        if (index <= files.size() && !asked_before) return std::optional<std::string>(files[index - 1]);
        return ask_name(question.prompt, in, out, err);
    };
    // A pattern file's name, checked, read and resampled; asked again after
    // a refusal while a person types.
    auto take_plane = [&](std::size_t index, const name_question& question, int first_angle_decimals,
                          std::string& name) {
        taken_pattern taken{};
        for (bool asked_before = false;; asked_before = true) {
            const std::optional<std::string> answer = next_name(index, question, asked_before);
            if (!answer) {
                message_stream << messages::cannot_open_input << std::flush;
                stop_run(err, question.ended);
            }
            name = *answer;
            const bool answered = step_answered(ask_again, [&] {
                if (name.empty()) {
                    message_stream << messages::cannot_open_input << std::flush;
                    stop_run(err, question.empty);
                }
                taken = take_pattern(name, out, message_stream, err, first_angle_decimals);
            });
            if (answered) return taken;
        }
    };

    std::string e_name;
    const taken_pattern e_pattern = take_plane(1, e_plane_question, 6, e_name);
    const degree_values& e_plane = e_pattern.levels;
    std::string h_name;
    const taken_pattern h_pattern = take_plane(2, h_plane_question, 4, h_name);
    const degree_values& h_plane = h_pattern.levels;

    const efficiency_results results = efficiency_table(feed_voltage(e_plane, h_plane, memo), sizes, err, memo);
    gate.show(true);
    print_efficiency_table(results, out);
    // The field analysis (and the noise figures) after the table, from the
    // files' points.
    std::optional<field_report> fields;
    std::optional<offset_report> offset_results;
    if (cl.fields) {
        // One analysis of the feed serves the symmetric dish and the offset one.
        const aperture_analysis analysis{feed_model(plane_cut_of(e_pattern.points), plane_cut_of(h_pattern.points))};
        fields = analyse_fields(analysis, sizes.dish, sizes.feed, cl.field_options);
        if (offset_dish) {
            offset_results.emplace(analyse_offset(
                analysis, *offset_dish, offset_feed{cl.offset.e_plane_across, e_pattern.points.circular_hand},
                cl.offset.tilt_deg, cl.offset.csv_name.has_value(), cl.beam_page_name.has_value()));
            offset_results->wavelength_m = cl.field_options.wavelength_m;
            write_offset_block(out, *offset_results);
        } else {
            write_field_tables(out, *fields, e_pattern.points.circular_hand);
        }
    }
    const field_report* const field_figures = fields ? &*fields : nullptr;
    const std::optional<degree_values> aperture =
        fields ? std::optional<degree_values>(aperture_by_half_angle(*fields)) : std::nullopt;
    gate.show(false);

    // The results file is complete before the page is begun; both replace
    // their names only once the page is complete too. The page is written to
    // a temporary file beside its name (or to the name itself when it is a
    // device or a pipe), opened once by begin(); it replaces the name only
    // once complete. The file is opened before the page's questions, so a
    // name that cannot be written is refused (or, for a person typing,
    // asked again) before the title is asked.
    std::optional<double> dish_mm;
    if (cl.field_options.wavelength_m) dish_mm = to_millimetres(sizes.dish, *cl.field_options.wavelength_m);
    csv_output csv(cl.csv_name, err);
    csv_output offset_csv(cl.offset.csv_name, err);
    std::string ofname;
    std::optional<output_file> page;
    for (bool asked_before = false;; asked_before = true) {
        const std::optional<std::string> answer = next_name(3, output_question, asked_before);
        ofname = answer.value_or("");
        // A refusal the person typing can mend by another name.
        auto refuse = [&](const std::string& text) {
            if (!ask_again) stop_run(err, text);
            err << text;
        };
        // Writing the page over a pattern file would destroy it.
        if (is_same_file(ofname, e_name) || is_same_file(ofname, h_name)) {
            refuse(messages::fill(messages::output_is_input, {ofname}));
            continue;
        }
        csv.write([&](std::ostream& text) { write_results_csv(results, text, field_figures, dish_mm); }, e_name, h_name,
                  ofname, nullptr);
        if (offset_results)
            offset_csv.write([&](std::ostream& text) { write_offset_csv(*offset_results, text); }, e_name, h_name,
                             ofname, &csv);
        if (ofname.empty()) {
            message_stream << messages::cannot_open_output << std::flush;
            if (!answer) stop_run(err, output_question.ended);
            refuse(output_question.empty);
            continue;
        }
        page.emplace(ofname);
        if (page->begin()) break;
        message_stream << messages::cannot_open_output << std::flush;
        refuse(messages::fill(messages::output_unopenable, {ofname, page->reason()}));
    }
    // The beam page, when asked for: refused when it names another file of
    // the run, begun now so that a name that cannot be written is refused
    // before the questions.
    std::optional<output_file> beam_page;
    if (cl.beam_page_name) {
        const std::string& name = *cl.beam_page_name;
        if (is_same_file(name, e_name) || is_same_file(name, h_name))
            stop_run(err, messages::fill(messages::beam_page_is_input, {name}));
        if (is_same_file(name, ofname) || (cl.csv_name && is_same_file(name, *cl.csv_name)) ||
            (cl.offset.csv_name && is_same_file(name, *cl.offset.csv_name)))
            stop_run(err, messages::fill(messages::beam_page_is_output, {name}));
        beam_page.emplace(name);
        if (!beam_page->begin())
            stop_run(err, messages::fill(messages::beam_page_unopenable, {name, beam_page->reason()}));
    }
    const page_format format = page_format_of(ofname);
    if (names_an_image(ofname)) err << messages::fill(messages::image_ending_as_eps, {ofname});
    const page::page_answers answers = ask_page_answers(given, in, out, err);
    const page::drawing drawing =
        page::describe_page(e_plane, h_plane, results, sizes, answers, aperture ? &*aperture : nullptr, memo);
    write_page_file(*page, page_in(format, drawing), format == page_format::pdf, message_stream, err);
    if (beam_page) {
        const page_format beam_format = page_format_of(beam_page->name());
        // An offset dish's page shows its own beam, never the symmetric dish's.
        const page::beam_page_input beam_input =
            offset_results ? beam_page_of(*offset_results->page_beam, offset_results->geometry.dish_wl, true, answers)
                           : beam_page_of(fields->page_beam, fields->dish_wl, false, answers);
        const std::string text = drawing_in(beam_format, page::describe_beam_page(beam_input));
        if (!beam_page->write(text, beam_format == page_format::pdf))
            stop_run(err, messages::fill(messages::cannot_write_beam_page, {beam_page->name(), beam_page->reason()}));
    }

    // The closing line before the files are in: a run whose standard output
    // is lost fails and leaves the old files as they were.
    out << viewing_hint(format) << '\n';
    out.flush();
    if (!out) {
        // Standard output was lost (closed pipe, full disk): the table never
        // reached the user, so the run did not succeed.
        err << messages::cannot_write_stdout;
        return 1;
    }
    // The page, the beam page and the two CSV files replace their names
    // together, or none does.
    if (output_file* failed =
            commit_together({&*page, beam_page ? &*beam_page : nullptr, csv.file(), offset_csv.file()})) {
        if (failed == &*page) refuse_page_write(ofname, page->reason(), message_stream, err);
        if (beam_page && failed == &*beam_page)
            stop_run(err, messages::fill(messages::cannot_write_beam_page, {beam_page->name(), beam_page->reason()}));
        if (failed == offset_csv.file()) offset_csv.refuse_write(failed->reason());
        csv.refuse_write(failed->reason());
    }
    warn_of_leftovers({&*page, beam_page ? &*beam_page : nullptr, csv.file(), offset_csv.file()}, err);
    return 0;
}
