// Pattern files: the check that one opens, and its reading into points.
#pragma once

#include <iosfwd>

#include "numeric/pattern.h"

// Ends the run if fname cannot be opened for reading: "Cannot open input
// file. " on message_stream (the console's stream for messages), then on the
// standard error why (an empty name: the input ended). A folder is refused
// like a missing file.
void check_pattern_file(const char* fname, std::ostream& message_stream, std::ostream& err);

// Reads the pattern file fname into its points, in file order, and echoes
// every line on echo: a data line as its point number, angle, level and
// ratio in fixed-point (the angle with first_angle_decimals decimals for
// the file's first point, 4 for every later one; the level with 2, the
// ratio with 4), a text line as its first 40 characters. The stream's
// format is given back as it was. A third number on every data line is the
// plane's phase (has_phase and phase_deg); the echo does not show it.
//
// A data line that cannot make a point of a pattern ends the run with a
// message naming the file and the line: angle and level not both numbers,
// a 182nd point, an angle above max_angle_deg or not above the one before,
// a level whose ratio exceeds max_power_ratio; a NUL byte anywhere in a
// line (not a text file). A read that fails part way ends the run with
// "Cannot read input file. " on message_stream (the console's stream for
// messages), then on err the file and the system's reason.
// A file of fewer than two points ends the run after it has been read. A
// file taken that is probably a mistake (angles not from 0 to 180 degrees,
// negative levels, no level at 0 dB, points made text by a sign, a phase on
// some data lines only) gets one warning line for each doubt on
// err. Every other message of a stop is on err too.
pattern_points read_pattern(const char* fname, std::ostream& echo, int first_angle_decimals,
                            std::ostream& message_stream, std::ostream& err);
