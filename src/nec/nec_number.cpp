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

// Scans word as a whole; false when it is not of the form.
bool scan(std::string_view word, decimal_parts& parts) {
    const char* pos = word.data();
    const char* const end = pos + word.size();
    if (pos < end && (*pos == '+' || *pos == '-')) parts.negative = *pos++ == '-';
    int kept = 0;  // significant digits in parts.digits: those from the first nonzero one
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
    if (mantissa_digits == 0) return false;
    if (pos < end && (*pos == 'e' || *pos == 'E')) {
        ++pos;
        bool negative_exponent = false;
        if (pos < end && (*pos == '+' || *pos == '-')) negative_exponent = *pos++ == '-';
        if (pos == end) return false;
        long exponent = 0;
        for (; pos < end; ++pos) {
            const unsigned digit = static_cast<unsigned char>(*pos) - unsigned('0');
            if (digit > 9) return false;
            // Far beyond any double's exponent; kept from overflowing.
            if (exponent < 100000000) exponent = exponent * 10 + static_cast<long>(digit);
        }
        parts.scale += negative_exponent ? -exponent : exponent;
    }
    return pos == end;
}

}  // namespace

bool is_decimal_word(std::string_view word) {
    decimal_parts parts;
    if (!scan(word, parts)) return false;
    // Up to 19 digits times 10^22 at most, or a zero: finite.
    if (!parts.inexact && (parts.digits == 0 || parts.scale <= largest_exact_power)) return true;
    double value = 0.0;
    return parse_decimal_word(word, value);
}

bool read_decimal(std::string_view word, double& value) {
    decimal_parts parts;
    if (!scan(word, parts)) return false;
    if (parts.digits == 0 && !parts.inexact) {
        value = parts.negative ? -0.0 : 0.0;
        return true;
    }
    // Both operands exact, so the one rounding of the product or quotient
    // is the correctly rounded value.
    if (!parts.inexact && parts.digits <= exact_integer_limit && parts.scale >= -largest_exact_power &&
        parts.scale <= largest_exact_power) {
        const double digits = static_cast<double>(parts.digits);
        const double number =
            parts.scale >= 0 ? digits * exact_powers[parts.scale] : digits / exact_powers[-parts.scale];
        value = parts.negative ? -number : number;
        return true;
    }
    // The rest (many digits, a large exponent) as the program reads any
    // decimal word.
    return parse_decimal_word(word, value);
}
