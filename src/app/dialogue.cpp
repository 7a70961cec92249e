// The dialogue operations of the record: banner, the input explanation with
// the two diameters, and the input file check.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "record/answers.h"
#include "record/stop.h"
#include "record/talvorin.h"
#include "text/decimal.h"
#include "text/number_text.h"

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

// Reads the next white-space-separated word after the prompt into word;
// false when the input ends first. At the very start of the input (first
// true) a UTF-8 byte-order mark is dropped, as the pattern files' is: it
// begins the first word, or is a word of its own, since it is no white
// space.
bool ask_word(const char* prompt, std::string& word, bool first) {
    std::cin.clear();
    std::cout << prompt;
    std::cout.flush();
    const bool may_begin_with_mark = first && std::cin.rdbuf()->sgetc() == std::char_traits<char>::to_int_type('\xEF');
    if (!(std::cin >> word)) return false;
    if (may_begin_with_mark && word.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        word.erase(0, 3);
        if (word.empty()) return static_cast<bool>(std::cin >> word);
    }
    return true;
}

}  // namespace

void talvorin::indata() {
    std::cout << "This routine plots efficiency for convential parabolic dishes" << nl;
    std::cout << "from feed patterns of files which contain data in the form: " << nl << nl;
    std::cout << "angle(degrees)  dB" << nl << nl;
    std::cout << "with one data pair per line." << nl;
    std::cout << "Angle increments are arbitrary, but should be monotonic." << nl;
    std::cout << "dB are dB below pattern maximum." << nl << nl << nl;

    // Each diameter is given before the run and taken as it is, or is the
    // next word and must be a whole number: a word that is not (10,5 with a
    // decimal comma, a file name) ends the run rather than leave a diameter
    // of 0 and answer the next question.
    const given_answers& given = run_answers();
    std::string word;
    if (given.dish_dia) {
        refl_dia = *given.dish_dia;
    } else {
        if (!ask_word("Enter dish diameter in wavelengths: ", word, true))
            stop_run(std::cerr, "No dish diameter given: the input ended. \n");
        if (!parse_decimal_word(word, refl_dia))
            stop_run(std::cerr, "Cannot read the dish diameter from \"" + word +
                                    "\": give a number of wavelengths, such as 10.5. \n");
    }
    if (given.feed_dia) {
        feed_dia = *given.feed_dia;
    } else {
        // The first word of the input when the dish diameter was given.
        if (!ask_word("\nEnter feed (or feed support, if larger) diameter in wavelengths: ", word,
                      given.dish_dia.has_value()))
            stop_run(std::cerr, "No feed diameter given: the input ended. \n");
        if (!parse_decimal_word(word, feed_dia))
            stop_run(std::cerr, "Cannot read the feed diameter from \"" + word +
                                    "\": give a number of wavelengths, such as 1.2. \n");
    }

    // Diameters that are taken as given but cannot be what was meant.
    if (refl_dia <= 0.0)
        std::cerr << ("Warning: a dish diameter of " + general_text(refl_dia) +
                      " wavelengths cannot be right; it must be positive. \n");
    if (feed_dia < 0.0)
        std::cerr << ("Warning: a feed diameter of " + general_text(feed_dia) +
                      " wavelengths cannot be right; it must not be negative. \n");
    else if (refl_dia > 0.0 && feed_dia >= refl_dia)
        std::cerr << ("Warning: the feed (" + general_text(feed_dia) + " wavelengths) is as wide as the dish (" +
                      general_text(refl_dia) + " wavelengths) or wider, so it blocks the whole dish. \n");
}

void talvorin::getfname(const char* fname) {
    if (fname[0] == '\0') {
        console_message_stream() << "Cannot open input file. \n" << std::flush;
        stop_run(std::cerr, "No input file name given: the input ended. \n");
    }
    // A directory opens for reading on this system but holds no text; it is
    // refused like a missing file, with the reason the system gives for
    // reading one.
    std::error_code ec;
    const bool is_dir = std::filesystem::is_directory(fname, ec);
    errno = 0;
    std::FILE* file = is_dir ? nullptr : std::fopen(fname, "r");
    int error = is_dir ? EISDIR : errno;
    if (file != nullptr) {
        std::fclose(file);
        return;
    }
    // A C library that does not say why still gets a reason.
    if (error == 0) error = EIO;
    console_message_stream() << "Cannot open input file. \n" << std::flush;
    stop_run(std::cerr, "Input file " + std::string(fname) + ": " + std::strerror(error) + ". \n");
}
