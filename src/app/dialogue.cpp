#include "app/dialogue.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "app/answer_lines.h"
#include "base/constants.h"
#include "base/messages.h"
#include "base/stop.h"
#include "input/text_file.h"
#include "text/decimal.h"
#include "text/number_text.h"
#include "text/typed_name.h"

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

// Ends the run when a line of the standard input went over its limit, or
// when the last read of the standard input failed with an
// error of the system (a folder given as the input, a device that fails),
// naming the reason, rather than taking the failure as the input's end.
// errno is cleared before each read that this checks.
void stop_on_read_error(const std::istream& in, std::ostream& err) {
    // Some standard libraries (libc++) read std::cin through the C library's
    // stdin and take its read error for the end of the input: the error is
    // then on stdin.
    if (const answer_lines* limit = answer_limit_of(in); limit != nullptr && limit->over_long() != 0)
        stop_run(err, messages::fill(messages::stdin_line_too_long,
                                     {std::to_string(limit->over_long()), std::to_string(max_whole_line)}));
    const bool failed = in.bad() || (&in == &std::cin && std::ferror(stdin) != 0);
    if (!failed) return;
    const int error = errno != 0 ? errno : EIO;
    stop_run(err, messages::fill(messages::stdin_unreadable, {std::strerror(error)}));
}

// The bytes of the answers, for the reading of a file name.
class answer_source : public name_source {
public:
    explicit answer_source(std::istream& in) : in_(in) {}
    int peek() override {
        const int c = in_.peek();
        return c == std::char_traits<char>::eof() ? -1 : c;
    }
    void get() override { in_.get(); }

private:
    std::istream& in_;
};

// Reads the next white-space-separated word after the prompt into word;
// false when the input ends first. At the very start of the input (first
// true) a UTF-8 byte-order mark is dropped, as the pattern files' is: it
// begins the first word, or is a word of its own, since it is no white
// space. Once the input has ended it is not read again, so a person at a
// terminal ends it with one Ctrl-D.
bool ask_word(const char* prompt, std::string& word, bool first, std::istream& in, std::ostream& out,
              std::ostream& err) {
    if (!in.eof()) in.clear();
    out << prompt;
    out.flush();
    errno = 0;
    const bool may_begin_with_mark = first && in.peek() == std::char_traits<char>::to_int_type('\xEF');
    const bool read = static_cast<bool>(in >> word);
    stop_on_read_error(in, err);
    if (!read) return false;
    if (may_begin_with_mark && word.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        word.erase(0, 3);
        if (word.empty()) {
            const bool again = static_cast<bool>(in >> word);
            stop_on_read_error(in, err);
            return again;
        }
    }
    return true;
}

// Asks for one diameter until a word is read as a number: once, ending the
// run on a word that is no number, or, for a person typing
// (ask_again), again after the message. The end of input ends the run.
double ask_diameter(const char* prompt, bool first, const char* ended, const char* unreadable, bool ask_again,
                    std::istream& in, std::ostream& out, std::ostream& err) {
    std::string word;
    for (;;) {
        if (!ask_word(prompt, word, first, in, out, err)) stop_run(err, ended);
        double value = 0.0;
        if (parse_decimal_word(word, value)) return value;
        const std::string message = messages::fill(unreadable, {word});
        if (!ask_again) stop_run(err, message);
        err << message;
        first = false;
    }
}

// Asks for the plot title and reads one line of it: at most 80 characters,
// leading blanks kept, carriage returns dropped. The line end and the tail
// of a longer line, 81 characters at most, are discarded.
std::string ask_title(std::istream& in, std::ostream& out, std::ostream& err) {
    out << "\n Title line for output graph: " << std::flush;
    char title[line_buffer_size];
    title[0] = '\0';
    const bool was_good = in.good();
    errno = 0;
    in.get(title, line_buffer_size);
    stop_on_read_error(in, err);
    // get() fails on an empty line; that is an empty title, not the end of
    // the dialogue: clear the failure so the line end is still discarded
    // and the colour is read from the next line.
    if (was_good && in.fail() && !in.eof()) in.clear();
    // The standard input is not read in text mode here, so a line typed with
    // a CR-LF end would keep its carriage return.
    char* end = std::remove(title, title + std::strlen(title), '\r');
    *end = '\0';
    in.ignore(line_buffer_size, '\n');
    stop_on_read_error(in, err);
    return title;
}

// Asks for colour and reads exactly one character, blanks and line ends not
// skipped; true when it is y or Y. Nothing more of the answer line is read.
// Ended or failed input gives monochrome.
bool ask_colour(std::istream& in, std::ostream& out, std::ostream& err) {
    out << "\n Plot in color (Y or N)? " << std::flush;
    errno = 0;
    const int color = in.get();
    stop_on_read_error(in, err);
    return color != std::char_traits<char>::eof() && std::toupper(color) == 'Y';
}

// A title given before the run: its first 80 characters, as the question
// keeps of a typed line; like the typed one, it ends at a NUL byte.
std::string given_title(const std::string& given) {
    const std::size_t length = std::min(given.size(), static_cast<std::size_t>(line_buffer_size - 1));
    return std::string(given.c_str(), std::min(length, std::strlen(given.c_str())));
}

}  // namespace

diameters ask_diameters(const given_answers& given, bool ask_again, std::istream& in, std::ostream& out,
                        std::ostream& err) {
    out << "This routine plots efficiency for convential parabolic dishes\n";
    out << "from feed patterns of files which contain data in the form: \n\n";
    out << "angle(degrees)  dB\n\n";
    out << "with one data pair per line.\n";
    out << "Angle increments are arbitrary, but should be monotonic.\n";
    out << "dB are dB below pattern maximum.\n\n\n";

    // Each diameter is given before the run and taken as it is, or is the
    // next word and must be a whole number: a word that is not (10,5 with a
    // decimal comma, a file name) ends the run rather than leave a diameter
    // of 0 and answer the next question; a person typing is asked again.
    diameters sizes;
    sizes.dish = given.dish_dia ? *given.dish_dia
                                : ask_diameter("Enter dish diameter in wavelengths: ", true, messages::no_dish_diameter,
                                               messages::unreadable_dish_diameter, ask_again, in, out, err);
    // The first word of the input when the dish diameter was given.
    sizes.feed = given.feed_dia ? *given.feed_dia
                                : ask_diameter("\nEnter feed (or feed support, if larger) diameter in wavelengths: ",
                                               given.dish_dia.has_value(), messages::no_feed_diameter,
                                               messages::unreadable_feed_diameter, ask_again, in, out, err);

    // Diameters that are taken as given but cannot be what was meant.
    if (sizes.dish <= 0.0) err << messages::fill(messages::dish_not_positive, {general_text(sizes.dish)});
    if (sizes.feed < 0.0)
        err << messages::fill(messages::feed_negative, {general_text(sizes.feed)});
    else if (sizes.dish > 0.0 && sizes.feed >= sizes.dish)
        err << messages::fill(messages::feed_as_wide_as_dish, {general_text(sizes.feed), general_text(sizes.dish)});
    return sizes;
}

std::optional<std::string> ask_name(const char* prompt, std::istream& in, std::ostream& out, std::ostream& err) {
    if (!in.eof()) in.clear();
    out << prompt;
    errno = 0;
    std::string name;
    // A name in double quotes, as a file manager copies a path and as it
    // is pasted: up to the closing quote, blanks and all; without one, the
    // rest of the line.
    in >> std::ws;
    stop_on_read_error(in, err);
    if (in.peek() == std::char_traits<char>::to_int_type('"')) {
        in.get();
        // The line end stays for the next question, as after a word.
        for (int c = in.peek(); c != std::char_traits<char>::eof() && c != '\n'; c = in.peek()) {
            in.get();
            if (c == '"') break;
            if (c != '\r') name += static_cast<char>(c);
        }
        stop_on_read_error(in, err);
        return name;
    }
    // Any other name as a terminal writes it: in single quotes, with
    // backslashes before blanks, or starting at a home folder.
    if (in.peek() == std::char_traits<char>::eof()) {
        stop_on_read_error(in, err);
        return std::nullopt;
    }
    answer_source source(in);
    name = read_typed_name(source, false);
    stop_on_read_error(in, err);
    return name;
}

page::page_answers ask_page_answers(const given_answers& given, std::istream& in, std::ostream& out,
                                    std::ostream& err) {
    // The line end of the previous answer (a file name or a diameter), when
    // one was read and a question here is still to read.
    if (given.answer_line_pending && (!given.title || !given.colour)) {
        errno = 0;
        in.ignore(line_buffer_size, '\n');
        stop_on_read_error(in, err);
    }
    page::page_answers answers;
    answers.title = given.title ? given_title(*given.title) : ask_title(in, out, err);
    answers.colour = given.colour ? *given.colour : ask_colour(in, out, err);
    return answers;
}
