#include "text/decimal.h"

#include <cmath>
#include <cstdint>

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

// The powers of ten up to 10^15, exact in a double.
constexpr double exact_powers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common short form of a number at text[begin], as tables and
// dialogues write it: an optional sign, digits and at most one point, 1 to
// 15 digits in all, and no exponent mark after them. Where text has it,
// returns the end of its characters, the same end scan_number finds, and
// sets digits and decimals (digits / 10^decimals is its magnitude) and
// negative; otherwise returns begin, leaving the number to scan_number
// and fast_float.
std::size_t scan_short_form(std::string_view text, std::size_t begin, std::uint64_t& digits, std::size_t& decimals,
                            bool& negative) {
    const char* const first = text.data() + begin;
    const char* const end = text.data() + text.size();
    const char* pos = first;
    negative = pos < end && *pos == '-';
    if (pos < end && is_sign(*pos)) ++pos;
    std::uint64_t number = 0;  // wraps past 19 digits, which are not the short form
    unsigned digit = 0;
    const char* const whole = pos;
    for (; pos < end && (digit = static_cast<unsigned char>(*pos) - unsigned('0')) <= 9; ++pos)
        number = number * 10 + digit;
    std::size_t count = static_cast<std::size_t>(pos - whole);
    std::size_t fraction_digits = 0;
    if (pos < end && *pos == '.') {
        const char* const fraction = ++pos;
        for (; pos < end && (digit = static_cast<unsigned char>(*pos) - unsigned('0')) <= 9; ++pos)
            number = number * 10 + digit;
        fraction_digits = static_cast<std::size_t>(pos - fraction);
        count += fraction_digits;
    }
    // 1 to 15 digits, with one test: below 10^15, so under 2^53, and at most
    // 15 decimals. What follows is neither a digit nor a point (the loops
    // took them, and a second point ends a number), so without an exponent
    // mark the number ends here, as scan_number would end it.
    if (count - 1 >= 15 || (pos < end && (*pos == 'e' || *pos == 'E'))) return begin;
    digits = number;
    decimals = fraction_digits;
    return begin + static_cast<std::size_t>(pos - first);
}

// The value of a short form: both operands are exact (a zero too), so the
// one rounding of the quotient is the correctly rounded value.
double short_form_value(std::uint64_t digits, std::size_t decimals, bool negative) {
    const double magnitude = static_cast<double>(digits) / exact_powers[decimals];
    return negative ? -magnitude : magnitude;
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

// What read_at found: the end of the characters it took, and whether they
// are a whole finite number.
struct reading {
    std::size_t end;
    bool number;
};

// Reads the number at text[begin] (no white space before it) by
// read_number's grammar: the short form as one exact division, anything else
// scanned and then converted by fast_float. value, where it is not null,
// gets the number when there is one and is left as it was otherwise; a
// caller that only needs the length passes null, and a short form's value
// (always finite) is then not computed.
inline reading read_at(std::string_view text, std::size_t begin, double* value) {
    std::uint64_t digits = 0;
    std::size_t decimals = 0;
    bool negative = false;
    const std::size_t short_end = scan_short_form(text, begin, digits, decimals, negative);
    if (short_end > begin) {
        if (value != nullptr) *value = short_form_value(digits, decimals, negative);
        return {short_end, true};
    }
    bool complete = false;
    const std::size_t end = scan_number(text, begin, complete);
    double converted = 0.0;
    if (!complete || !convert(text.substr(begin, end - begin), converted)) return {end, false};
    if (value != nullptr) *value = converted;
    return {end, true};
}

}  // namespace

bool parse_decimal_word(std::string_view word, double& value) {
    double number = 0.0;
    const reading r = read_at(word, 0, &number);
    if (!r.number || r.end != word.size()) return false;
    value = number;
    return true;
}

std::size_t read_number_front(std::string_view text, double& value) {
    if (text.empty() || is_space(text[0])) return 0;
    const reading r = read_at(text, 0, &value);
    return r.number ? r.end : 0;
}

std::size_t number_front_length(std::string_view text) {
    if (text.empty() || is_space(text[0])) return 0;
    const reading r = read_at(text, 0, nullptr);
    return r.number ? r.end : 0;
}

bool read_number(std::string_view text, std::size_t& pos, double& value) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    const reading r = read_at(text, pos, &value);
    pos = r.end;
    return r.number;
}
