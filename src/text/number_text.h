// Floating-point text without the C library's printf: the digits that the
// streams' own output gives, produced directly, for the formats the program
// writes numbers in.
#pragma once

#include <locale>
#include <string>

// Writes value as printf("%.*g", precision, value) does in the C locale (the
// stream output of a double in the default notation with no flags), and
// returns the end; or returns nullptr, having written nothing, for a value
// it does not handle. Handled: precision 1..9, and value 0 or of magnitude
// 1e-5 up to 10^precision whose product with the power of ten that scales
// it to precision digits is exact in double; every value a float holds in
// that range qualifies. Writes at most precision + 7 characters.
char* put_general(char* out, double value, int precision);

// Writes value as printf("%.*g", precision, value) does in the C locale for
// any double and precision 1..17: put_general where it applies, otherwise
// std::to_chars, which gives the same characters. Returns the end; out must
// have room for 24 characters.
char* write_general(char* out, double value, int precision);

// value as printf("%g", value) writes it (6 significant digits), for the
// numbers that messages quote.
std::string general_text(double value);

// The classic locale with a num_put facet whose output of a double is the
// classic facet's, byte for byte, made without printf in the states the
// console uses (the default notation, fixed-point). A stream imbued with it
// writes what it would write in the classic locale.
const std::locale& fast_number_locale();

// Writes value in fixed-point with at most decimals digits after the point
// (0..9), trailing zeros and a bare point dropped, and no minus sign on a
// value that rounds to zero: 306, 12.5, -0.125. This is the number form of
// the PDF and SVG pages, whose readers take no exponent. Returns the end;
// out must have room for 330 + decimals characters. A value that is not
// finite is written as 0.
char* write_decimals(char* out, double value, int decimals);
// The same, appended to out.
void append_decimals(std::string& out, double value, int decimals);
