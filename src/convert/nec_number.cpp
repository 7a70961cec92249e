/*
 * Takes decimal numbers from text in two steps: a scan by hand settles how far the number reaches,
 * then fast_float converts exactly that stretch. The whole-word forms rest on the same scan and
 * compare its count with the word's length.
 */
#include "convert/nec_number.h"

#include <cmath>
#include <system_error>

#include <fast_float/fast_float.h>

std::size_t read_decimal_front(std::string_view text, double& value) {
    // The program's grammar: [sign] digits [. digits] (or . digits), then
    // an exponent mark only with digits after it; fast_float converts what
    // it takes, correctly rounded, in any locale.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* pos = begin;
    if (pos < end && (*pos == '+' || *pos == '-')) ++pos;
    // fast_float refuses a leading plus, so conversion starts after it; the count still includes
    // it, and "+10" gives 3.
    const char* const number_start = pos > begin && *begin == '+' ? begin + 1 : begin;
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* const mantissa = pos;
    while (pos < end && is_digit(*pos)) ++pos;
    bool has_digit = pos > mantissa;
    if (pos < end && *pos == '.') {
        const char* const fraction = ++pos;
        while (pos < end && is_digit(*pos)) ++pos;
        has_digit = has_digit || pos > fraction;
    }
    if (!has_digit) return 0;
    if (pos < end && (*pos == 'e' || *pos == 'E')) {
        ++pos;
        if (pos < end && (*pos == '+' || *pos == '-')) ++pos;
        const char* const exponent = pos;
        while (pos < end && is_digit(*pos)) ++pos;
        // "1e" is refused outright, not read as 1 with a letter left over.
        if (pos == exponent) return 0;
    }
    double number = 0.0;
    const fast_float::from_chars_result read = fast_float::from_chars(number_start, pos, number);
    // Only the value shows a number out of range: "1e999" becomes infinity and is refused,
    // "1e-999" becomes 0 and is taken.
    if (read.ptr != pos || !std::isfinite(number)) return 0;
    value = number;
    return static_cast<std::size_t>(pos - begin);
}

bool read_decimal(std::string_view word, double& value) {
    double number = 0.0;
    if (word.empty() || read_decimal_front(word, number) != word.size()) return false;
    value = number;
    return true;
}

bool is_decimal_word(std::string_view word) {
    double value = 0.0;
    return read_decimal(word, value);
}
