#include "text/decimal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The value of the digits of text, which scan_number found to be a whole
// number, where one rounding of exact operands gives it: at most 19
// significant digits making an integer w below 2^53, scaled by 10^k with
// |k| <= 22 (10^k is exact, and one multiplication or division rounds
// correctly), or with k a little above 22 where w 10^(k-22) is still an
// exact integer below 2^53. False for the rest, which strtod reads.
bool convert_exactly(std::string_view text, double& value) {
    static constexpr double powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::size_t pos = 0;
    const std::size_t size = text.size();
    const bool negative = text[0] == '-';
    if (is_sign(text[0])) ++pos;
    std::uint64_t w = 0;
    int significant = 0;  // digits in w, from the first nonzero one
    int k = 0;            // the power of ten of w's last digit
    bool point = false;
    for (; pos < size; ++pos) {
        const char c = text[pos];
        if (c == '.') {
            point = true;
            continue;
        }
        if (!is_digit(c)) break;
        if (significant > 0 || c != '0') {
            if (++significant > 19) return false;
            w = w * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (point && --k < -400) return false;
    }
    if (pos < size) {  // the exponent: e or E, an optional sign, digits
        ++pos;
        const bool exponent_negative = text[pos] == '-';
        if (is_sign(text[pos])) ++pos;
        int exponent = 0;
        for (; pos < size; ++pos) {
            if (exponent > 10000) return false;
            exponent = exponent * 10 + (text[pos] - '0');
        }
        k += exponent_negative ? -exponent : exponent;
    }
    double magnitude = 0.0;
    if (w == 0) {
        magnitude = 0.0;
    } else {
        if (w > (std::uint64_t{1} << 53)) return false;
        if (k > 22 && k <= 22 + 16) {  // w 10^(k-22) may be exact
            const std::uint64_t scale = static_cast<std::uint64_t>(powers[k - 22]);
            if (w > (std::uint64_t{1} << 53) / scale) return false;
            w *= scale;
            k = 22;
        }
        if (k < -22 || k > 22) return false;
        magnitude = static_cast<double>(w);
        if (k > 0)
            magnitude *= powers[k];
        else if (k < 0)
            magnitude /= powers[-k];
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// The value of text, which scan_number found to be a whole number: plain
// decimal, which strtod reads the same way in every C library (the program
// never changes the C locale from "C"). False for a value beyond the
// doubles, which strtod gives as an infinity.
bool convert(std::string_view text, double& value) {
    if (convert_exactly(text, value)) return true;
    // Numbers of a pattern line fit the buffer; longer words go to a string.
    char buffer[96];
    std::string long_text;
    const char* start = buffer;
    if (text.size() < sizeof buffer) {
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = '\0';
    } else {
        long_text.assign(text);
        start = long_text.c_str();
    }
    const double number = std::strtod(start, nullptr);
    if (!std::isfinite(number)) return false;
    value = number;
    return true;
}

}  // namespace

bool parse_decimal_word(std::string_view word, double& value) {
    bool complete = false;
    const std::size_t end = scan_number(word, 0, complete);
    if (!complete || end != word.size()) return false;
    return convert(word, value);
}

bool read_number(std::string_view text, std::size_t& pos, double& value) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    const std::size_t begin = pos;
    bool complete = false;
    pos = scan_number(text, begin, complete);
    if (!complete) return false;
    return convert(text.substr(begin, pos - begin), value);
}
