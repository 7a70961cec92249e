#include "app/driver.h"

#include <cmath>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "record/stop.h"
#include "record/talvorin.h"

#ifndef TALVORIN_VERSION
#define TALVORIN_VERSION "1.0"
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

// Ends the run if the pattern just resampled from fname (Ep after the first
// file, Hp after the second) holds a value the page cannot show: not a
// number (the spline of points too close together for double precision) or
// a ratio above max_drawn_ratio (a spline overshooting far above the
// maximum). Negative values have been dealt with by interpolate.
void check_resampled(const talvorin& record, const std::string& fname) {
    const double* pattern = (record.npatt == 1) ? record.Ep : record.Hp;
    for (int deg = 0; deg < max_ang; ++deg) {
        const double ratio = pattern[deg];
        if (ratio <= max_drawn_ratio) continue;
        std::ostringstream msg;
        if (std::isnan(ratio))
            msg << "Pattern of input file " << fname << " cannot be resampled at " << deg
                << " degrees. \n";
        else
            msg << "Pattern of input file " << fname << " too far above the maximum to draw at " << deg
                << " degrees. \n";
        stop_run(std::cerr, msg.str());
    }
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

    int args = argc - 1;
    std::string fname;

    if (args > 0) {
        fname = argv[1];
        --args;
    } else {
        fname = ask_name("Input file for E-plane pattern: ");
    }
    record.getfname(fname.c_str());
    record.fpdata_in(fname.c_str());
    record.spline();
    record.interpolate();
    check_resampled(record, fname);

    if (args > 0) {
        fname = argv[2];
        --args;
    } else {
        fname = ask_name("\n\nInput file for H-plane pattern: ");
    }
    record.getfname(fname.c_str());
    record.fpdata_in(fname.c_str());
    record.spline();
    record.interpolate();
    check_resampled(record, fname);

    record.average_power_to_voltage();
    record.integrate_pattern();

    std::string ofname;
    if (args > 0) {
        ofname = argv[3];
        --args;
    } else {
        ofname = ask_name("\nOutput file (should be .EPS ): ");
    }
    record.PSfileheader(ofname.c_str());
    record.dplot(ofname.c_str());
    record.eplot(ofname.c_str());

    std::cout << "\n\n Use Ghostscript to view or print output file." << nl;
    std::cout.flush();
    if (!std::cout) {
        // Standard output was lost (closed pipe, full disk): the table never
        // reached the user, so the run did not succeed.
        std::cerr << "Cannot write standard output. \n";
        return 1;
    }
    return 0;
}
