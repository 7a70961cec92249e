#include "app/dialogue.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <string>

#include "base/constants.h"
#include "base/messages.h"
#include "base/stop.h"
#include "text/decimal.h"
#include "text/number_text.h"

void write_banner(std::ostream& os) {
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
bool ask_word(const char* prompt, std::string& word, bool first, std::istream& in, std::ostream& out) {
    in.clear();
    out << prompt;
    out.flush();
    const bool may_begin_with_mark = first && in.rdbuf()->sgetc() == std::char_traits<char>::to_int_type('\xEF');
    if (!(in >> word)) return false;
    if (may_begin_with_mark && word.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        word.erase(0, 3);
        if (word.empty()) return static_cast<bool>(in >> word);
    }
    return true;
}

// Asks for the plot title and reads one line of it: at most 80 characters,
// leading blanks kept, carriage returns dropped. The line end and the tail
// of a longer line, 81 characters at most, are discarded.
std::string ask_title(std::istream& in, std::ostream& out) {
    out << "\n Title line for output graph: " << std::flush;
    char title[line_buffer_size];
    title[0] = '\0';
    const bool was_good = in.good();
    in.get(title, line_buffer_size);
    // get() fails on an empty line; that is an empty title, not the end of
    // the dialogue: clear the failure so the line end is still discarded
    // and the colour is read from the next line.
    if (was_good && in.fail() && !in.eof()) in.clear();
    // The standard input is not read in text mode here, so a line typed with
    // a CR-LF end would keep its carriage return.
    char* end = std::remove(title, title + std::strlen(title), '\r');
    *end = '\0';
    in.ignore(line_buffer_size, '\n');
    return title;
}

// Asks for colour and reads exactly one character, blanks and line ends not
// skipped; true when it is y or Y. Nothing more of the answer line is read.
// Ended or failed input gives monochrome.
bool ask_colour(std::istream& in, std::ostream& out) {
    out << "\n Plot in color (Y or N)? " << std::flush;
    const int color = in.get();
    return color != std::char_traits<char>::eof() && std::toupper(color) == 'Y';
}

// A title given before the run: its first 80 characters, as the question
// keeps of a typed line; like the typed one, it ends at a NUL byte.
std::string given_title(const std::string& given) {
    const std::size_t length = std::min(given.size(), static_cast<std::size_t>(line_buffer_size - 1));
    return std::string(given.c_str(), std::min(length, std::strlen(given.c_str())));
}

}  // namespace

diameters ask_diameters(const given_answers& given, std::istream& in, std::ostream& out) {
    out << "This routine plots efficiency for convential parabolic dishes\n";
    out << "from feed patterns of files which contain data in the form: \n\n";
    out << "angle(degrees)  dB\n\n";
    out << "with one data pair per line.\n";
    out << "Angle increments are arbitrary, but should be monotonic.\n";
    out << "dB are dB below pattern maximum.\n\n\n";

    // Each diameter is given before the run and taken as it is, or is the
    // next word and must be a whole number: a word that is not (10,5 with a
    // decimal comma, a file name) ends the run rather than leave a diameter
    // of 0 and answer the next question.
    diameters sizes;
    std::string word;
    if (given.dish_dia) {
        sizes.dish = *given.dish_dia;
    } else {
        if (!ask_word("Enter dish diameter in wavelengths: ", word, true, in, out))
            stop_run(std::cerr, messages::no_dish_diameter);
        if (!parse_decimal_word(word, sizes.dish))
            stop_run(std::cerr, messages::fill(messages::unreadable_dish_diameter, {word}));
    }
    if (given.feed_dia) {
        sizes.feed = *given.feed_dia;
    } else {
        // The first word of the input when the dish diameter was given.
        if (!ask_word("\nEnter feed (or feed support, if larger) diameter in wavelengths: ", word,
                      given.dish_dia.has_value(), in, out))
            stop_run(std::cerr, messages::no_feed_diameter);
        if (!parse_decimal_word(word, sizes.feed))
            stop_run(std::cerr, messages::fill(messages::unreadable_feed_diameter, {word}));
    }

    // Diameters that are taken as given but cannot be what was meant.
    if (sizes.dish <= 0.0) std::cerr << messages::fill(messages::dish_not_positive, {general_text(sizes.dish)});
    if (sizes.feed < 0.0)
        std::cerr << messages::fill(messages::feed_negative, {general_text(sizes.feed)});
    else if (sizes.dish > 0.0 && sizes.feed >= sizes.dish)
        std::cerr << messages::fill(messages::feed_as_wide_as_dish,
                                    {general_text(sizes.feed), general_text(sizes.dish)});
    return sizes;
}

std::string ask_name(const char* prompt, std::istream& in, std::ostream& out) {
    std::string name;
    in.clear();
    out << prompt;
    in >> name;
    return name;
}

page::page_answers ask_page_answers(const given_answers& given, std::istream& in, std::ostream& out) {
    // The line end of the previous answer (a file name or a diameter), when
    // one was read and a question here is still to read.
    if (given.answer_line_pending && (!given.title || !given.colour)) in.ignore(line_buffer_size, '\n');
    page::page_answers answers;
    answers.title = given.title ? given_title(*given.title) : ask_title(in, out);
    answers.colour = given.colour ? *given.colour : ask_colour(in, out);
    return answers;
}
