#include "text/decimal.h"

#include <cmath>

#include <fast_float/fast_float.h>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// White space of the classic locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_sign(char c) { return c == '+' || c == '-'; }

// Scans the characters of a number from text[begin]: an optional sign; then
// digits and at most one decimal point; an exponent mark only once and only
// after a digit, taking a sign right after it; after the mark, digits only.
// Returns the end of the characters taken; complete tells whether they are
// a whole number (a digit before the mark, and one after it if there is one).
std::size_t scan_number(std::string_view text, std::size_t begin, bool& complete) {
    std::size_t pos = begin;
    const std::size_t size = text.size();
    if (pos < size && is_sign(text[pos])) ++pos;
    bool point = false;
    bool exponent = false;
    std::size_t mantissa_digits = 0;
    std::size_t exponent_digits = 0;
    while (pos < size) {
        const char c = text[pos];
        if (is_digit(c)) {
            if (exponent)
                ++exponent_digits;
            else
                ++mantissa_digits;
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'e' || c == 'E') && !exponent && mantissa_digits > 0) {
            exponent = true;
            ++pos;
            if (pos < size && is_sign(text[pos])) ++pos;
            continue;
        } else {
            break;
        }
        ++pos;
    }
    complete = mantissa_digits > 0 && (!exponent || exponent_digits > 0);
    return pos;
}

// The value of text, which scan_number found to be a whole number: fast_float
// reads the digits after the sign, correctly rounded whatever their count,
// with no locale. False for a value beyond the doubles.
bool convert(std::string_view text, double& value) {
    const bool negative = text[0] == '-';
    const std::size_t start = is_sign(text[0]) ? 1 : 0;
    double magnitude = 0.0;
    const fast_float::from_chars_result r =
        fast_float::from_chars(text.data() + start, text.data() + text.size(), magnitude);
    if (r.ptr != text.data() + text.size() || !std::isfinite(magnitude)) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

bool parse_decimal_word(std::string_view word, double& value) {
    bool complete = false;
    const std::size_t end = scan_number(word, 0, complete);
    if (!complete || end != word.size()) return false;
    return convert(word, value);
}

std::size_t read_number_front(std::string_view text, double& value) {
    if (text.empty() || is_space(text[0])) return 0;
    bool complete = false;
    const std::size_t end = scan_number(text, 0, complete);
    if (!complete || !convert(text.substr(0, end), value)) return 0;
    return end;
}

bool read_number(std::string_view text, std::size_t& pos, double& value) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    const std::size_t begin = pos;
    bool complete = false;
    pos = scan_number(text, begin, complete);
    if (!complete) return false;
    return convert(text.substr(begin, pos - begin), value);
}
