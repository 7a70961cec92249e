// The console dialogue of a run: the banner, the explanation, and the
// questions. Every question whose answer was given on the command line is
// not asked.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "analysis/efficiency.h"
#include "app/answers.h"
#include "page/page.h"

// The start banner.
void write_banner(std::ostream& out);

// Explains the input on out, then takes the two diameters: as given, or
// each the next word of in, which must be a whole number (else the run
// ends, or with ask_again, for a person typing, the question is asked
// again after the message). Warns on err about diameters that cannot be
// what was meant. A read error of in ends the run. In each function here,
// err is the run's standard error: its warnings and the message of a stop.
diameters ask_diameters(const given_answers& given, bool ask_again, std::istream& in, std::ostream& out,
                        std::ostream& err);

// Reads a file name from in after the prompt: when the answer begins with
// a double quote, what stands up to the next one (blanks and all; without
// a closing quote, the rest of the line); otherwise one word as a terminal
// writes a name, read by read_typed_name (text/typed_name.h: single quotes,
// and on POSIX systems backslashes and a leading ~). nullopt when the
// input ends first; a read error ends the run.
std::optional<std::string> ask_name(const char* prompt, std::istream& in, std::ostream& out, std::ostream& err);

// Discards the rest of the previous answer's line (when one was read and a
// question is still to read), then takes the title line and the colour:
// the title as typed, at most 80 characters, carriage returns dropped;
// colour when the answer's one character is y or Y.
page::page_answers ask_page_answers(const given_answers& given, std::istream& in, std::ostream& out, std::ostream& err);
