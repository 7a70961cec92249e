// The program's one way to write a number in fixed-point, printf's general
// (%g) or page form: the characters that printf gives in the C locale, made
// by {fmt} without the C library or a locale, the same in every build.
// The shortest round-trip form of the CSV file is in text/shortest.h.
#pragma once

#include <ios>
#include <optional>
#include <string>

// Writes value as printf("%.*g", precision, value) does in the C locale (the
// stream output of a double in the default notation with no flags), for any
// double and precision 1..17, and returns the end; out must have room for
// 24 characters. The digits are those of the exact binary value rounded
// half to even.
char* write_general(char* out, double value, int precision);

// Writes value as printf("%.*f", decimals, value) does in the C locale, for
// any double and decimals 0..17, and returns the end; out must have room
// for 330 characters.
char* write_fixed(char* out, double value, int decimals);

// value as printf("%g", value) writes it (6 significant digits), for the
// numbers that messages quote.
std::string general_text(double value);

// value as write_fixed writes it, but with no minus sign on a value that
// shows as zero (|value| 10^decimals below 0.5): the figures of the console
// tables and of the beam page.
std::string fixed_text(double value, int decimals);
// The same, or "-" for a figure that does not exist.
std::string optional_fixed_text(const std::optional<double>& value, int decimals);

// Writes value in fixed-point with at most decimals digits after the point
// (0..17), trailing zeros and a bare point dropped, and no minus sign on a
// value that rounds to zero: 306, 12.5, -0.125. This is the number form of
// the PDF and SVG pages, whose readers take no exponent. Returns the end;
// out must have room for 330 + decimals characters. A value that is not
// finite is written as 0.
char* write_decimals(char* out, double value, int decimals);
// The same, appended to out.
void append_decimals(std::string& out, double value, int decimals);

// Writes the length characters of text to os as inserting them would:
// nothing once os has failed, the stream it is tied to flushed first, and
// badbit on a short write; but straight into its buffer, without an
// insertion's bookkeeping, for the lines of numbers a run writes by the
// thousand. os must have no field width set.
void put_text(std::ostream& os, const char* text, std::streamsize length);
