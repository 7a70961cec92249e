#include "text/decimal.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of digits at word[pos...].
std::size_t digits_at(std::string_view word, std::size_t pos) {
    std::size_t end = pos;
    while (end < word.size() && is_digit(word[end])) ++end;
    return end - pos;
}

}  // namespace

bool parse_decimal_word(std::string_view word, double& value) {
    std::size_t pos = 0;
    if (pos < word.size() && (word[pos] == '+' || word[pos] == '-')) ++pos;
    const std::size_t whole = digits_at(word, pos);
    pos += whole;
    std::size_t fraction = 0;
    if (pos < word.size() && word[pos] == '.') {
        ++pos;
        fraction = digits_at(word, pos);
        pos += fraction;
    }
    if (whole == 0 && fraction == 0) return false;
    if (pos < word.size() && (word[pos] == 'e' || word[pos] == 'E')) {
        ++pos;
        if (pos < word.size() && (word[pos] == '+' || word[pos] == '-')) ++pos;
        const std::size_t exponent = digits_at(word, pos);
        if (exponent == 0) return false;
        pos += exponent;
    }
    if (pos != word.size()) return false;
    // The text is now plain decimal, which strtod reads the same way in every
    // C library; the program never changes the C locale from "C".
    const std::string text(word);
    const double number = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(number)) return false;
    value = number;
    return true;
}
