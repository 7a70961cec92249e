#include "app/driver.h"

#include <cmath>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "numeric/resample.h"
#include "output/output_file.h"
#include "record/stop.h"
#include "record/talvorin.h"
#include "writers/page_writers.h"

// The one version of the program is the CMake project version.
#ifndef TALVORIN_VERSION
#error "TALVORIN_VERSION must be defined by the build, from the CMake project version"
#endif

namespace {

const char usage_text[] =
    "Usage: talvorin [E-plane-file [H-plane-file [output.eps]]]\n"
    "       talvorin --help | --version\n"
    "\n"
    "Estimates how well a feed illuminates a prime-focus parabolic dish from\n"
    "its E-plane and H-plane radiation patterns, prints a table of f/D, edge\n"
    "illumination and efficiencies for dish half-angles 20 to 90 degrees, and\n"
    "writes an Encapsulated PostScript page with a polar plot of the patterns\n"
    "and a graph of the efficiencies against f/D.\n"
    "\n"
    "File names missing from the command line are asked for. The program then\n"
    "asks, in this order: dish diameter and feed (or feed support) diameter,\n"
    "both in wavelengths; any missing file names; a title line for the page;\n"
    "colour or monochrome (Y or N). Answers are read as words from standard\n"
    "input, the title as a whole line, so a script can pipe them in.\n"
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

}  // namespace

int talvorin_main(int argc, char* argv[]) {
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::cout << usage_text;
        std::cout.flush();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "talvorin " TALVORIN_VERSION "\n";
        std::cout.flush();
        return 0;
    }

    // One write: the error stream is unbuffered.
    std::cerr << std::to_string(argc - 1) + " files specified \n";

    talvorin record;  // the one record of the run, all zero

    record.banner(std::cout);
    record.indata();

    // Arguments not yet used; element 1, 2 and 3 name the E-plane file, the
    // H-plane file and the output file, and what is missing is asked for.
    int args = argc - 1;
    auto next_name = [&args, argv](int index, const char* prompt) {
        if (args > 0) {
            --args;
            return std::string(argv[index]);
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
    record.integrate_pattern();

    const std::string ofname = next_name(3, "\nOutput file (should be .EPS ): ");
    // Writing the page over a pattern file would destroy it.
    if (is_same_file(ofname, e_name) || is_same_file(ofname, fname))
        stop_run(std::cerr, "Output file " + ofname + " is one of the input files; give another name. \n");
    // The stages write a temporary file beside ofname (or ofname itself when
    // it is a device or a pipe); it replaces ofname only once complete.
    output_file page(ofname);
    if (!page.begin()) {
        std::cout << "Cannot open output file. \n";
        std::cout.flush();
        if (ofname.empty()) stop_run(std::cerr, "No output file name given: the input ended. \n");
        stop_run(std::cerr, "Output file " + ofname + ": " + page.reason() + ". \n");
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
    if (!page.commit()) stop_run(std::cout, "Cannot write output file. \n");

    std::cout << viewing_hint(format) << nl;
    std::cout.flush();
    if (!std::cout) {
        // Standard output was lost (closed pipe, full disk): the table never
        // reached the user, so the run did not succeed.
        std::cerr << "Cannot write standard output. \n";
        return 1;
    }
    return 0;
}
