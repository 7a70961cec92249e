#include "app/driver.h"

#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "analysis/efficiency.h"
#include "app/answers.h"
#include "app/dialogue.h"
#include "app/options.h"
#include "base/messages.h"
#include "base/stop.h"
#include "fields/field_report.h"
#include "input/pattern_reader.h"
#include "numeric/resample.h"
#include "numeric/voltage.h"
#include "output/output_file.h"
#include "output/page_file.h"
#include "output/results_csv.h"
#include "page/page.h"
#include "writers/page_writers.h"

// The one version of the program is the CMake project version.
#ifndef TALVORIN_VERSION
#error "TALVORIN_VERSION must be defined by the build, from the CMake project version"
#endif

namespace {

const char usage_text[] =
    "Usage: talvorin [E-plane-file [H-plane-file [output.eps]]]\n"
    "       talvorin [options] [--] [E-plane-file [H-plane-file [output.eps]]]\n"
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
    "                 sky, ground and receiver temperatures (10, 290, 0 K)\n"
    "  --quiet        only the table on standard output\n"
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
taken_pattern take_pattern(const std::string& fname, std::ostream& message_stream, int first_angle_decimals) {
    check_pattern_file(fname.c_str(), message_stream);
    taken_pattern taken;
    taken.points = read_pattern(fname.c_str(), std::cout, first_angle_decimals, message_stream);
    taken.levels = resample_to_degrees(taken.points);
    check_resampled(taken.levels, fname);
    return taken;
}

// The standard output of a quiet run: everything written to std::cout is
// dropped, except while the gate is open for the table. Writes pass to the
// real buffer unchanged, so a failure of the standard output still marks
// std::cout bad. Restores std::cout when it goes; a run that stops never
// returns, and std::cout keeps the gate, which lives on the stack of the
// ending process.
class quiet_console : public std::streambuf {
public:
    explicit quiet_console(bool quiet) {
        if (!quiet) return;
        real_ = std::cout.rdbuf(this);
    }
    ~quiet_console() override {
        if (real_ == nullptr) return;
        std::cout.flush();
        std::cout.rdbuf(real_);
    }
    quiet_console(const quiet_console&) = delete;
    quiet_console& operator=(const quiet_console&) = delete;

    void show(bool open) { open_ = open; }

private:
    int_type overflow(int_type c) override {
        if (!open_ || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return real_->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override { return open_ ? real_->sputn(s, n) : n; }
    int sync() override { return real_->pubsync(); }

    std::streambuf* real_ = nullptr;
    bool open_ = false;
};

// The one comma-separated file of a run, when --csv names one. It is
// written once the results exist, before the page, to a temporary file that
// replaces the named file only when the run has succeeded.
class csv_output {
public:
    explicit csv_output(const std::optional<std::string>& name) {
        if (name) file_.emplace(*name);
    }

    // Refuses a name that is one of the run's other files, then writes.
    void write(const efficiency_results& results, const field_report* fields, const std::string& e_name,
               const std::string& h_name, const std::string& ofname) {
        if (!file_) return;
        const std::string& name = file_->name();
        if (is_same_file(name, e_name) || is_same_file(name, h_name))
            stop_run(std::cerr, messages::fill(messages::csv_is_input, {name}));
        if (is_same_file(name, ofname)) stop_run(std::cerr, messages::fill(messages::csv_is_output, {name}));
        if (!file_->begin()) stop_run(std::cerr, messages::fill(messages::csv_unopenable, {name, file_->reason()}));
        std::ostringstream text;
        write_results_csv(results, text, fields);
        if (!file_->write(text.str(), false)) stop_run(std::cerr, messages::fill(messages::cannot_write_csv, {name}));
    }

    void commit() {
        if (file_ && !file_->commit())
            stop_run(std::cerr, messages::fill(messages::csv_not_committed, {file_->name(), file_->reason()}));
    }

private:
    std::optional<output_file> file_;
};

}  // namespace

int talvorin_main(int argc, char* argv[]) {
    // Options are checked before anything is written: a usage error leaves
    // one line on the standard error and status 2.
    command_line cl;
    const std::string usage_error = parse_command_line(argc, argv, cl);
    if (!usage_error.empty()) {
        std::cerr << usage_error;
        return 2;
    }
    if (cl.help) {
        std::cout << usage_text;
        std::cout.flush();
        return 0;
    }
    if (cl.version) {
        std::cout << "talvorin " TALVORIN_VERSION "\n";
        std::cout.flush();
        return 0;
    }

    // One write: the error stream is unbuffered. Only file names count.
    const std::vector<std::string>& files = cl.files;
    std::cerr << messages::fill(messages::files_specified, {std::to_string(files.size())});

    // When every diameter and file name is given, nothing has been read from
    // the standard input before the title and colour questions.
    given_answers given = cl.answers;
    given.answer_line_pending = !given.dish_dia || !given.feed_dia || files.size() < 3;
    quiet_console console(cl.quiet);
    // Messages meant for the console: on the standard error of a quiet run,
    // which keeps its standard output for the table.
    std::ostream& message_stream = cl.quiet ? std::cerr : std::cout;

    write_banner(std::cout);
    const diameters sizes = ask_diameters(given, std::cin, std::cout);

    // File names not yet used; the first, second and third name the E-plane
    // file, the H-plane file and the output file, and what is missing is
    // asked for.
    std::size_t args = files.size();
    auto next_name = [&args, &files](std::size_t index, const char* prompt) {
        if (args > 0) {
            --args;
            return files[index - 1];
        }
        return ask_name(prompt, std::cin, std::cout);
    };

    const std::string e_name = next_name(1, "Input file for E-plane pattern: ");
    const taken_pattern e_pattern = take_pattern(e_name, message_stream, 6);
    const degree_values& e_plane = e_pattern.levels;
    const std::string h_name = next_name(2, "\n\nInput file for H-plane pattern: ");
    const taken_pattern h_pattern = take_pattern(h_name, message_stream, 4);
    const degree_values& h_plane = h_pattern.levels;

    const efficiency_results results = efficiency_table(feed_voltage(e_plane, h_plane), sizes);
    console.show(true);
    print_efficiency_table(results, std::cout);
    // The field analysis (and the noise figures) after the table, from the
    // files' points.
    std::optional<field_report> fields;
    if (cl.fields) {
        fields = analyse_fields(plane_cut_of(e_pattern.points), plane_cut_of(h_pattern.points), sizes.dish, sizes.feed,
                                cl.field_options);
        write_field_tables(std::cout, *fields);
    }
    const field_report* const field_figures = fields ? &*fields : nullptr;
    console.show(false);

    const std::string ofname = next_name(3, "\nOutput file (should be .EPS ): ");
    // Writing the page over a pattern file would destroy it.
    if (is_same_file(ofname, e_name) || is_same_file(ofname, h_name))
        stop_run(std::cerr, messages::fill(messages::output_is_input, {ofname}));
    // The results file is complete before the page is begun; both replace
    // their names only once the page is complete too.
    csv_output csv(cl.csv_name);
    csv.write(results, field_figures, e_name, h_name, ofname);
    // The page is written to a temporary file beside ofname (or ofname itself
    // when it is a device or a pipe), opened once by begin(); it replaces
    // ofname only once complete. The file is opened before the page's
    // questions, so a name that cannot be written is refused before the
    // title is asked.
    output_file page(ofname);
    if (!page.begin()) refuse_output_file(ofname, page.reason(), message_stream);
    const page_format format = page_format_of(ofname);
    const page::page_answers answers = ask_page_answers(given, std::cin, std::cout);
    const page::drawing drawing = page::describe_page(e_plane, h_plane, results, sizes, answers, field_figures);
    write_page_file(page, page_in(format, drawing), format == page_format::pdf, message_stream);
    if (!page.commit()) stop_run(message_stream, messages::cannot_write_output);
    csv.commit();

    std::cout << viewing_hint(format) << '\n';
    std::cout.flush();
    if (!std::cout) {
        // Standard output was lost (closed pipe, full disk): the table never
        // reached the user, so the run did not succeed.
        std::cerr << messages::cannot_write_stdout;
        return 1;
    }
    return 0;
}
