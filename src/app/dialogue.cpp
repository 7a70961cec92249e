// The dialogue operations of the record: banner, the input explanation with
// the two diameters, and the input file check.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "record/answers.h"
#include "record/stop.h"
#include "record/talvorin.h"

void talvorin::banner(std::ostream& os) {
    os << "\n\n\n\n";
    os << "             ***************** \n";
    os << "             *               * \n";
    os << "             *   TALVORIN    * \n";
    os << "             *  version 1.0  * \n";
    os << "             *               * \n";
    os << "             ***************** \n";
    os << "     Feed illumination of prime-focus parabolic dishes\n"
          "     TALVORIN by KESTA; free to use, copy and share.\n\n";
}

namespace {

// Reads one number after the prompt. A word that is not a number leaves the
// value as it was and stays pending for the next read.
void ask_number(const char* prompt, double& value) {
    std::cin.clear();
    std::cout << prompt;
    double answer = 0.0;
    if (std::cin >> answer) value = answer;
}

}  // namespace

void talvorin::indata() {
    std::cout << "This routine plots efficiency for convential parabolic dishes" << nl;
    std::cout << "from feed patterns of files which contain data in the form: " << nl << nl;
    std::cout << "angle(degrees)  dB" << nl << nl;
    std::cout << "with one data pair per line." << nl;
    std::cout << "Angle increments are arbitrary, but should be monotonic." << nl;
    std::cout << "dB are dB below pattern maximum." << nl << nl << nl;
    // A diameter given before the run is taken as it is, without its question.
    const given_answers& given = run_answers();
    if (given.dish_dia)
        refl_dia = *given.dish_dia;
    else
        ask_number("Enter dish diameter in wavelengths: ", refl_dia);
    if (given.feed_dia)
        feed_dia = *given.feed_dia;
    else
        ask_number("\nEnter feed (or feed support, if larger) diameter in wavelengths: ", feed_dia);
}

void talvorin::getfname(const char* fname) {
    // A directory opens for reading on this system but holds no text; it is
    // refused like a missing file.
    std::error_code ec;
    bool is_dir = std::filesystem::is_directory(fname, ec);
    std::ifstream file(fname);
    if (!file || is_dir) {
        file.close();
        stop_run(std::cout, "Cannot open input file. \n");
    }
}
