// Answers to the questions of the dialogue given before the run starts (on
// the command line). A question whose answer is given is not asked: its
// prompt is not written and nothing is read for it.
#pragma once

#include <optional>
#include <string>

struct given_answers {
    std::optional<double> dish_dia;    // wavelengths
    std::optional<double> feed_dia;    // wavelengths
    std::optional<std::string> title;  // the title line, as given
    std::optional<bool> colour;        // true: colour, false: black
    // An earlier answer of the run (a diameter or a file name) was read from
    // the standard input, so the rest of its line is still pending there when
    // the title is asked. False when every earlier answer was given: the
    // first line of the input is then already the title (or colour) line.
    bool answer_line_pending = true;
};
