#include "nec/nec_number.h"

#include <cstdint>

#include "text/decimal.h"

namespace {

// The powers of ten that a double holds exactly.
constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int largest_exact_power = 22;

// Integers up to 2^53 convert to double exactly.
constexpr std::uint64_t exact_integer_limit = std::uint64_t(1) << 53;

// The parts of a decimal word: value = (negative ? -1 : 1) * digits * 10^scale,
// exactly, unless inexact (a nonzero digit beyond the nineteenth).
struct decimal_parts {
    bool negative = false;
    std::uint64_t digits = 0;
    long scale = 0;
    bool inexact = false;
};

// Scans the number at the front of [pos, end): returns where its
// characters end, or nullptr when they do not make the form.
const char* scan(const char* pos, const char* const end, decimal_parts& parts) {
    if (pos < end && (*pos == '+' || *pos == '-')) parts.negative = *pos++ == '-';
    int kept = 0;  // significant digits in digits: those from the first nonzero one
    std::uint64_t digits = 0;
    const char* const mantissa = pos;
    for (; pos < end; ++pos) {
        const unsigned digit = static_cast<unsigned char>(*pos) - unsigned('0');
        if (digit > 9) break;
        if (kept < 19) {
            digits = digits * 10 + digit;
            kept += digits != 0;
        } else {
            parts.inexact |= digit != 0;
            ++parts.scale;  // a dropped digit of the whole part
        }
    }
    std::size_t mantissa_digits = static_cast<std::size_t>(pos - mantissa);
    if (pos < end && *pos == '.') {
        const char* const fraction = ++pos;
        for (; pos < end; ++pos) {
            const unsigned digit = static_cast<unsigned char>(*pos) - unsigned('0');
            if (digit > 9) break;
            if (kept < 19) {
                digits = digits * 10 + digit;
                kept += digits != 0;
                --parts.scale;
            } else {
                parts.inexact |= digit != 0;
            }
        }
        mantissa_digits += static_cast<std::size_t>(pos - fraction);
    }
    parts.digits = digits;
    if (mantissa_digits == 0) return nullptr;
    if (pos < end && (*pos == 'e' || *pos == 'E')) {
        ++pos;
        bool negative_exponent = false;
        if (pos < end && (*pos == '+' || *pos == '-')) negative_exponent = *pos++ == '-';
        const char* const exponent_digits = pos;
        long exponent = 0;
        for (; pos < end; ++pos) {
            const unsigned digit = static_cast<unsigned char>(*pos) - unsigned('0');
            if (digit > 9) break;
            // Far beyond any double's exponent; kept from overflowing.
            if (exponent < 100000000) exponent = exponent * 10 + static_cast<long>(digit);
        }
        if (pos == exponent_digits) return nullptr;
        parts.scale += negative_exponent ? -exponent : exponent;
    }
    return pos;
}

// Any number of the form: many digits, an exponent. Returns its length,
// or 0 when it is not a whole finite number. Kept out of line, so that the
// common numbers' path stays short.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
std::size_t
read_long_decimal(std::string_view text, double& value) {
    decimal_parts parts;
    const char* const stop = scan(text.data(), text.data() + text.size(), parts);
    if (stop == nullptr) return 0;
    const std::size_t length = static_cast<std::size_t>(stop - text.data());
    if (parts.digits == 0 && !parts.inexact) {
        value = parts.negative ? -0.0 : 0.0;
        return length;
    }
    // Both operands exact, so the one rounding of the product or quotient
    // is the correctly rounded value.
    if (!parts.inexact && parts.digits <= exact_integer_limit && parts.scale >= -largest_exact_power &&
        parts.scale <= largest_exact_power) {
        const double digits = static_cast<double>(parts.digits);
        const double number =
            parts.scale >= 0 ? digits * exact_powers[parts.scale] : digits / exact_powers[-parts.scale];
        value = parts.negative ? -number : number;
        return length;
    }
    // The rest (many digits, a large exponent) as the program reads any
    // decimal word.
    return parse_decimal_word(text.substr(0, length), value) ? length : 0;
}

}  // namespace

std::size_t read_decimal_front(std::string_view text, double& value) {
    // The common number of a table first, [sign] digits [. digits] with no
    // exponent and few enough digits to be exact, with one test a character;
    // the rest is left to read_long_decimal.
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
        return read_long_decimal(text, value);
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
