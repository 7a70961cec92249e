// Decimal numbers of a NEC-2 output, read without the C library's slow
// paths: most of the numbers of a pattern table have few digits, and those
// are converted exactly with one operation on exact operands.
#pragma once

#include <string_view>

// True when word, as a whole, is a decimal number: an optional sign, digits
// with an optional decimal point and fraction (or a point and digits), an
// optional exponent (e or E, optional sign, digits), and a finite value.
// value gets the number, correctly rounded (the same double strtod gives in
// the C locale); it is left as it was otherwise. "10.5", "+10", ".5",
// "1e1", "10.", "-999.99", "1.2345E-03" qualify; "10,5", "abc", "1ex",
// "-x", "1e999", "10abc", "", " 1", "0x10", "inf" and "nan" do not.
bool read_decimal(std::string_view word, double& value);

// True when read_decimal would take word, without keeping its value: the
// common words are checked without converting them.
bool is_decimal_word(std::string_view word);
