// Whole decimal numbers as the program reads them from words a user typed:
// the same rule for every standard library, unlike stream extraction.
#pragma once

#include <string_view>

// True when word, as a whole, is a decimal number: an optional sign, digits
// with an optional decimal point and fraction (or a point and digits), an
// optional exponent (e or E, optional sign, digits), and a finite value.
// value gets the number, correctly rounded; it is left as it was otherwise.
// "10.5", "+10", ".5", "1e1" qualify; "10,5", "abc", "1ex", "-x", "1e999",
// "10abc", "", "0x10", "inf" and "nan" do not.
bool parse_decimal_word(std::string_view word, double& value);
