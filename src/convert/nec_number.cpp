#include "convert/nec_number.h"

#include <cstdint>

#include "text/decimal.h"

namespace {

// The powers of ten up to 10^15, exact in a double.
constexpr double exact_powers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Any number of the form, as the program reads a number anywhere: many
// digits, an exponent. Returns its length, or 0 when it is not a whole
// finite number.
std::size_t read_any_decimal(std::string_view text, double& value) {
    // The number starts at once: white space before it is no part of it.
    if (text.empty()) return 0;
    const char first = text[0];
    if (!((first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.')) return 0;
    std::size_t length = 0;
    double number = 0.0;
    if (!read_number(text, length, number)) return 0;
    value = number;
    return length;
}

}  // namespace

std::size_t read_decimal_front(std::string_view text, double& value) {
    // The common number of a table first, [sign] digits [. digits] with no
    // exponent and few enough digits to be exact, with one test a character;
    // the rest is left to read_any_decimal.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* pos = begin;
    bool negative = false;
    if (pos < end && (*pos == '+' || *pos == '-')) negative = *pos++ == '-';
    std::uint64_t digits = 0;  // wraps past 19 digits, which are left to the other path
    unsigned digit = 0;
    const char* const whole = pos;
    for (; pos < end && (digit = static_cast<unsigned char>(*pos) - unsigned('0')) <= 9; ++pos)
        digits = digits * 10 + digit;
    std::ptrdiff_t count = pos - whole;
    std::ptrdiff_t decimals = 0;
    if (pos < end && *pos == '.') {
        const char* const fraction = ++pos;
        for (; pos < end && (digit = static_cast<unsigned char>(*pos) - unsigned('0')) <= 9; ++pos)
            digits = digits * 10 + digit;
        decimals = pos - fraction;
        count += decimals;
    }
    // 1 to 15 digits: below 10^15, under 2^53, and at most 15 decimals, so
    // that both operands are exact. One test for all of that.
    if (static_cast<std::size_t>(count - 1) >= 15 || (pos < end && (*pos == 'e' || *pos == 'E')))
        return read_any_decimal(text, value);
    // Both operands exact (a zero too, with its sign), so the one rounding
    // of the quotient is the correctly rounded value.
    const double number = static_cast<double>(digits) / exact_powers[decimals];
    value = negative ? -number : number;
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
