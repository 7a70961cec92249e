#include "app/driver.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/options.h"
#include "numeric/resample.h"
#include "output/output_file.h"
#include "output/results_csv.h"
#include "record/answers.h"
#include "record/stop.h"
#include "record/talvorin.h"
#include "writers/page_file.h"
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

// Reads one white-space-separated word as a file name, after the prompt.
// An exhausted or failed input gives an empty name, which the open check
// then refuses.
std::string ask_name(const char* prompt) {
    std::string name;
    std::cin.clear();
    std::cout << prompt;
    std::cin >> name;
    return name;
}

// Checks, reads, fits and resamples one pattern file: into Ep for the first
// file of the run, Hp for the second.
void take_pattern(talvorin& record, const std::string& fname) {
    record.getfname(fname.c_str());
    record.fpdata_in(fname.c_str());
    record.spline();
    record.interpolate();
    check_resampled(record, fname);
}

// The standard output of a quiet run: everything written to std::cout is
// dropped, except while the gate is open for the table. Writes pass to the
// real buffer unchanged, so a failure of the standard output still marks
// std::cout bad. Restores std::cout and the messages of stop_run when it
// goes; a run that stops never returns, and std::cout keeps the gate,
// which lives on the stack of the ending process.
class quiet_console : public std::streambuf {
public:
    explicit quiet_console(bool quiet) {
        if (!quiet) return;
        real_ = std::cout.rdbuf(this);
        set_console_message_stream(&std::cerr);
    }
    ~quiet_console() override {
        if (real_ == nullptr) return;
        std::cout.flush();
        std::cout.rdbuf(real_);
        set_console_message_stream(nullptr);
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
    void write(const talvorin& record, const std::string& e_name, const std::string& h_name,
               const std::string& ofname) {
        if (!file_) return;
        const std::string& name = file_->name();
        if (is_same_file(name, e_name) || is_same_file(name, h_name))
            stop_run(std::cerr, "CSV file " + name + " is one of the input files; give another name. \n");
        if (is_same_file(name, ofname))
            stop_run(std::cerr, "CSV file " + name + " is the output file; give another name. \n");
        std::ofstream out;
        if (!file_->begin() || !file_->open(out, std::ios::trunc))
            stop_run(std::cerr, "Cannot open CSV file " + name + ": " + file_->reason() + ". \n");
        write_results_csv(record, out);
        out.close();
        if (out.fail()) refuse_write(std::strerror(errno != 0 ? errno : EIO));
    }

    // The file for the commit, or nullptr when none is asked for.
    output_file* file() { return file_ ? &*file_ : nullptr; }

    [[noreturn]] void refuse_write(const std::string& reason) {
        stop_run(std::cerr, "Cannot write CSV file " + file_->name() + ": " + reason + ". \n");
    }

private:
    std::optional<output_file> file_;
};

// Sets the answers given on the command line for the run's questions, and
// clears them again when the run returns.
struct answers_of_run {
    explicit answers_of_run(const given_answers& answers) { set_run_answers(answers); }
    ~answers_of_run() { set_run_answers(given_answers{}); }
    answers_of_run(const answers_of_run&) = delete;
    answers_of_run& operator=(const answers_of_run&) = delete;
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
    std::cerr << std::to_string(files.size()) + " files specified \n";

    // When every diameter and file name is given, nothing has been read from
    // the standard input before the title and colour questions.
    given_answers answers = cl.answers;
    answers.answer_line_pending = !answers.dish_dia || !answers.feed_dia || files.size() < 3;
    const answers_of_run given(answers);
    quiet_console console(cl.quiet);

    talvorin record;  // the one record of the run, all zero

    record.banner(std::cout);
    record.indata();

    // File names not yet used; the first, second and third name the E-plane
    // file, the H-plane file and the output file, and what is missing is
    // asked for.
    std::size_t args = files.size();
    auto next_name = [&args, &files](std::size_t index, const char* prompt) {
        if (args > 0) {
            --args;
            return files[index - 1];
        }
        return ask_name(prompt);
    };

    // The same name buffer serves both planes, as the E-plane pattern lives
    // on only in Ep once the H-plane file is read.
    std::string fname = next_name(1, "Input file for E-plane pattern: ");
    take_pattern(record, fname);
    const std::string e_name = fname;
    fname = next_name(2, "\n\nInput file for H-plane pattern: ");
    take_pattern(record, fname);

    record.average_power_to_voltage();
    console.show(true);
    record.integrate_pattern();
    console.show(false);

    const std::string ofname = next_name(3, "\nOutput file (should be .EPS ): ");
    // Writing the page over a pattern file would destroy it.
    if (is_same_file(ofname, e_name) || is_same_file(ofname, fname))
        stop_run(std::cerr, "Output file " + ofname + " is one of the input files; give another name. \n");
    // The results file is complete before the page is begun; both replace
    // their names only once the page is complete too.
    csv_output csv(cl.csv_name);
    csv.write(record, e_name, fname, ofname);
    // The stages write a temporary file beside ofname (or ofname itself when
    // it is a device or a pipe); it replaces ofname only once complete.
    output_file page(ofname);
    if (!page.begin()) {
        refuse_output_file(ofname, page.reason());
    }
    // The name picks the format: PDF, SVG, or the EPS of the three stages.
    const page_format format = page_format_of(ofname);
    if (format == page_format::eps) {
        record.PSfileheader(page.write_path().c_str());
        record.dplot(page.write_path().c_str());
        record.eplot(page.write_path().c_str());
    } else {
        write_page_file(record, page.write_path().c_str(), format);
    }
    // The closing line before the files are in: a run whose standard output
    // is lost fails and leaves the old files as they were.
    std::cout << viewing_hint(format) << nl;
    std::cout.flush();
    if (!std::cout) {
        // Standard output was lost (closed pipe, full disk): the table never
        // reached the user, so the run did not succeed.
        std::cerr << "Cannot write standard output. \n";
        return 1;
    }
    // The page and the results file replace their names together, or neither.
    if (output_file* failed = commit_together({&page, csv.file()})) {
        if (failed == &page) refuse_page_write(ofname, page.reason());
        csv.refuse_write(failed->reason());
    }
    return 0;
}
