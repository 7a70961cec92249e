// Decimal numbers of the converters' files and options: the program's
// grammar, with the conversion done by fast_float (correctly rounded, fast,
// and the same in any locale).
#pragma once

#include <cstddef>
#include <string_view>

// True when word, as a whole, is a decimal number: an optional sign, digits
// with an optional decimal point and fraction (or a point and digits), an
// optional exponent (e or E, optional sign, digits), and a finite value.
// value gets the number, correctly rounded (the same double strtod gives in
// the C locale); it is left as it was otherwise. "10.5", "+10", ".5",
// "1e1", "10.", "-999.99", "1.2345E-03" qualify; "10,5", "abc", "1ex",
// "-x", "1e999", "10abc", "", " 1", "0x10", "inf" and "nan" do not.
bool read_decimal(std::string_view word, double& value);

// True when read_decimal would take word, without keeping its value.
bool is_decimal_word(std::string_view word);

// The decimal number at the front of text, read as far as its characters
// can go on being one. Returns how many characters it takes, with value
// set as read_decimal sets it; 0 when those characters are not a whole
// finite number ("1e", "+", ".", "1e999", "x"), value left as it was. A word
// at the front of text is a decimal number exactly when the count is the
// word's length, so that a reader splitting a line need not find the
// word's end first.
std::size_t read_decimal_front(std::string_view text, double& value);
