// talvorin::PSfileheader: creates the EPS file and writes its opening; the
// title and colour questions that every page format asks.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "page/page.h"
#include "record/answers.h"
#include "record/talvorin.h"
#include "text/page_text.h"
#include "writers/page_file.h"
#include "writers/page_writers.h"

namespace {

// Asks for the plot title and reads one line of it from the standard input
// into title (LINESIZE bytes): at most 80 characters, leading blanks kept,
// carriage returns dropped, always terminated. The line end and the tail of
// a longer line, 81 characters at most, are discarded.
void ask_title(char* title) {
    std::cout << "\n Title line for output graph: " << std::flush;
    title[0] = '\0';
    const bool was_good = std::cin.good();
    std::cin.get(title, LINESIZE);
    // get() fails on an empty line; that is an empty title, not the end of
    // the dialogue: clear the failure so the line end is still discarded
    // and the colour is read from the next line.
    if (was_good && std::cin.fail() && !std::cin.eof()) std::cin.clear();
    // The standard input is not read in text mode here, so a line typed with
    // a CR-LF end would keep its carriage return.
    char* end = std::remove(title, title + std::strlen(title), '\r');
    *end = '\0';
    std::cin.ignore(LINESIZE, '\n');
}

// Asks for colour and reads exactly one character, blanks and line ends not
// skipped; true when it is y or Y. Nothing more of the answer line is read.
// Ended or failed input gives monochrome.
bool ask_colour() {
    std::cout << "\n Plot in color (Y or N)? " << std::flush;
    const int color = std::cin.get();
    return color != std::char_traits<char>::eof() && std::toupper(color) == 'Y';
}

// Copies a title given before the run into title (LINESIZE bytes): its
// first 80 characters, as the question keeps of a typed line.
void take_title(const std::string& given, char* title) {
    const std::size_t length = std::min(given.size(), static_cast<std::size_t>(LINESIZE - 1));
    given.copy(title, length);
    title[length] = '\0';
}

}  // namespace

std::string ask_page_questions(talvorin& record) {
    // A question whose answer was given before the run is not asked.
    const given_answers& given = run_answers();
    // The line end of the previous answer (a file name or a diameter), when
    // one was read and a question here is still to read.
    if (given.answer_line_pending && (!given.title || !given.colour)) std::cin.ignore(LINESIZE, '\n');
    char title[LINESIZE];
    if (given.title)
        take_title(*given.title, title);
    else
        ask_title(title);
    if (given.colour ? *given.colour : ask_colour()) record.colorplot = 1;
    return title;
}

// Creates (or empties) the file ofname and writes the 32 header lines: EPS
// comments, the document-wide save that eplot's restore ends, the mm and in
// procedures, the centred title and the two diameters (refl_dia, feed_dia,
// 3 significant digits). Asks the title and colour questions on the console
// and sets colorplot to 1 when colour is asked for. Leaves no gsave open and
// the page coordinates untranslated.
void talvorin::PSfileheader(const char* ofname) {
    std::ofstream file;
    open_page_file(file, ofname, std::ios::trunc);

    const page::section heading = page::heading(ask_page_questions(*this), refl_dia, feed_dia);
    const std::string title = ps_string_body(heading.labels[0].runs[0].text);
    file << "%!PS-Adobe-3.0 EPSF-3.0"
         << "\n";
    file << "%! PostScript \n";
    file << "%%BoundingBox: 60 60 550 715"
         << "\n";
    file << "%%Title: (" << title << ") \n";
    file << "%%Creator: TALVORIN by KESTA"
         << "\n";
    file << "%%DocumentNeededResources: font Times-Bold Helvetica-Bold Symbol"
         << "\n";
    file << "%%+ font Times-BoldItalic"
         << "\n";
    file << "save"
         << "\n";
    file << "/mm { 2.834646 mul } def\n";  // 72 / 25.4 points per millimetre
    file << "/in { 72 mul } def\n";
    file << "/Times-Bold findfont\n";
    file << "18 scalefont\n";
    file << "setfont\n";
    // Centred on x = 306 points, the middle of a US letter page.
    file << " (" << title << ") stringwidth pop"
         << "\n";
    file << " 2 div neg 306 add 9.7 in moveto"
         << "\n";
    file << " (" << title << ") show \n";
    file << " (Figure 18) stringwidth pop"
         << "\n";
    file << " 2 div neg 306 add 9.3 in moveto"
         << "\n";
    file << " () show \n";
    file << " %(Figure X) show \n";
    file << "/Times-Bold findfont\n";
    file << "12 scalefont\n";
    file << "setfont\n";
    file << "  5.5 in 6.7 in  moveto \n";
    file << " (" << heading.labels[1].runs[0].text << ") show"
         << "\n";
    // The letter l in the Symbol font is a lambda: diameters in wavelengths.
    file << "/Symbol findfont 12 scalefont setfont ( l) show "
         << "\n";
    file << "/Times-Bold findfont\n";
    file << "12 scalefont\n";
    file << "setfont\n";
    file << "  5.5 in 6.5 in  moveto \n";
    file << " (" << heading.labels[2].runs[0].text << ") show"
         << "\n";
    file << "/Symbol findfont 12 scalefont setfont ( l) show "
         << "\n";

    close_page_file(file, ofname);
}
