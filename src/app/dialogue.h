// The console dialogue of a run: the banner, the explanation, and the
// questions. Every question whose answer was given on the command line is
// not asked.
#pragma once

#include <iosfwd>
#include <string>

#include "analysis/efficiency.h"
#include "app/answers.h"
#include "page/page.h"

// The start banner.
void write_banner(std::ostream& out);

// Explains the input on out, then takes the two diameters: as given, or
// each the next word of in, which must be a whole number (else the run
// ends). Warns on the standard error about diameters that cannot be what
// was meant.
diameters ask_diameters(const given_answers& given, std::istream& in, std::ostream& out);

// Reads one white-space-separated word of in as a file name, after the
// prompt. An exhausted or failed input gives an empty name, which the open
// check then refuses.
std::string ask_name(const char* prompt, std::istream& in, std::ostream& out);

// Discards the rest of the previous answer's line (when one was read and a
// question is still to read), then takes the title line and the colour:
// the title as typed, at most 80 characters, carriage returns dropped;
// colour when the answer's one character is y or Y.
page::page_answers ask_page_answers(const given_answers& given, std::istream& in, std::ostream& out);
