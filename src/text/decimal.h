// Decimal numbers as the program reads them: its own grammar rather than
// the standard library's stream extraction, and the conversion by
// fast_float, correctly rounded with no locale, so that every standard
// library gives the same dialogue and reads the same files. The converters
// read their files' numbers here too.
#pragma once

#include <cstddef>
#include <string_view>

// True when word, as a whole, is a decimal number: an optional sign, digits
// with an optional decimal point and fraction (or a point and digits), an
// optional exponent (e or E, optional sign, digits), and a finite value.
// value gets the number, correctly rounded; it is left as it was otherwise.
// "10.5", "+10", ".5", "1e1", "10." qualify; "10,5", "abc", "1ex", "-x",
// "1e999", "10abc", "", " 1", "0x10", "inf" and "nan" do not.
bool parse_decimal_word(std::string_view word, double& value);

// Reads the number that starts at text[pos], after any white space (blank,
// tab, vertical tab, form feed, line feed, carriage return), and advances
// pos past every character it takes, whether or not they make a number.
// It takes what a C++ stream's extraction of a double takes in the classic
// locale with the GNU library: an optional sign, then digits and at most
// one decimal point, then, only after at least one digit, an exponent mark
// e or E with an optional sign right after it, and digits; it stops at the
// first character that does not fit (a second point, a letter, a comma).
// Returns true, with value set to the number correctly rounded, when the
// characters taken have a digit before the exponent, a digit after the
// exponent mark if there is one, and a finite value; a value too small for
// a double reads as 0 or a subnormal. Returns false otherwise, value left
// as it was. So "30 3.5dB" reads 30, then 3.5, stopping at "dB"; "1.2.3 4"
// reads 1.2, then .3; "1e5e3" reads 1e5; "1e", "1e+", "-", ".", "+.e5"
// (taking "+."), "1e999", "inf" and "nan" (taking nothing) are no number.
bool read_number(std::string_view text, std::size_t& pos, double& value);

// The number at the very front of text (no white space before it), read as
// far as its characters can go on being one, by read_number's grammar.
// Returns how many characters it takes, with value set, when they are a
// whole finite number; 0 otherwise ("1e", "+", ".", "1e999", "x", " 1"),
// value left as it was. A word at the front of text is a number exactly
// when the count is the word's length, so that a reader splitting a line
// need not find the word's end first.
std::size_t read_number_front(std::string_view text, double& value);
