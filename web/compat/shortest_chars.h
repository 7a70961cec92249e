// The shortest text of a double that reads back as the same double, as
// std::to_chars(first, last, value) writes it: the fewest significant
// digits whose correctly rounded decimal lies within the double's rounding
// interval, laid out in fixed-point or, when that is shorter, scientific
// notation ("1e+22", "2.5e-07").
//
// Written for a standard library without that overload. Every step is exact,
// and none depends on the C library's floating-point reading or writing:
// most doubles are rounded and read back by the program's own exact
// routines (src/text/), and the rest searched for with the double and the
// two ends of its rounding interval expanded into all their decimal digits
// with integer arithmetic.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "text/decimal.h"
#include "text/number_text.h"

namespace shortest_chars {

// A decimal number: digits "d1d2d3..." (no leading zero) times 10^(point -
// digits.size()), i.e. the decimal point stands after `point` digits.
struct decimal {
    std::string digits;
    int point = 0;
};

// mantissa * 2^exponent, exactly, in decimal.
inline decimal expand(std::uint64_t mantissa, int exponent) {
    // Little-endian limbs of base 10^9: a double times 2^2 needs at most 86
    // of them (5^1076 below 1, 2^1026 above).
    std::uint32_t limbs[96];
    std::size_t count = 0;
    while (mantissa != 0) {
        limbs[count++] = static_cast<std::uint32_t>(mantissa % 1000000000u);
        mantissa /= 1000000000u;
    }
    auto multiply = [&limbs, &count](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint64_t product = static_cast<std::uint64_t>(limbs[k]) * factor + carry;
            limbs[k] = static_cast<std::uint32_t>(product % 1000000000u);
            carry = product / 1000000000u;
        }
        while (carry != 0) {
            limbs[count++] = static_cast<std::uint32_t>(carry % 1000000000u);
            carry /= 1000000000u;
        }
    };
    int shift = 0;  // decimal places below the units
    if (exponent >= 0) {
        // Doublings in steps that keep each product within 64 bits.
        while (exponent >= 20) {
            multiply(1u << 20);
            exponent -= 20;
        }
        multiply(1u << exponent);
    } else {
        // m * 2^-k = m * 5^k / 10^k.
        int k = -exponent;
        shift = k;
        while (k >= 13) {
            multiply(1220703125u);  // 5^13
            k -= 13;
        }
        std::uint32_t five = 1;
        while (k-- > 0) five *= 5;
        multiply(five);
    }
    decimal d;
    if (count == 0) return d;
    char text[96 * 9];
    std::size_t size = 0;
    for (std::size_t k = count; k-- > 0;) {
        std::uint32_t limb = limbs[k];
        char part[9];
        for (int j = 8; j >= 0; --j) {
            part[j] = static_cast<char>('0' + limb % 10);
            limb /= 10;
        }
        std::size_t from = 0;
        if (k == count - 1)
            while (from < 8 && part[from] == '0') ++from;  // no leading zero
        for (std::size_t j = from; j < 9; ++j) text[size++] = part[j];
    }
    d.point = static_cast<int>(size) - shift;
    // Trailing zeros say nothing.
    while (size > 1 && text[size - 1] == '0') --size;
    d.digits.assign(text, size);
    return d;
}

// The digits of mantissa * 2^exponent, exactly, as a whole number of
// `places` decimal places below the units (no trailing zero removed), left
// padded with zeros to `width` digits when it is shorter.
inline std::string scaled_digits(std::uint64_t mantissa, int exponent, int& places) {
    const decimal d = expand(mantissa, exponent);
    places = exponent < 0 ? -exponent : 0;
    // expand() dropped the trailing zeros: put back those above the scale.
    std::string digits = d.digits;
    const int zeros = d.point + places - static_cast<int>(digits.size());
    if (zeros > 0) digits.append(static_cast<std::size_t>(zeros), '0');
    return digits;
}

// A positive, finite double as its integer mantissa m and exponent e:
// value = m * 2^e, with m of 53 bits (fewer for a subnormal).
inline void split(double value, std::uint64_t& m, int& e) {
    int binary_exponent = 0;
    const double fraction = std::frexp(value, &binary_exponent);  // value = fraction * 2^binary_exponent
    e = binary_exponent - 53;
    if (e < -1074) e = -1074;
    m = static_cast<std::uint64_t>(std::ldexp(fraction, binary_exponent - e));
}

inline decimal exact_of(double value) {
    std::uint64_t m = 0;
    int e = 0;
    split(value, m, e);
    return expand(m, e);
}

// The digits of value correctly rounded to precision significant digits
// (half to even, as printf's %.*g, by the program's own exact writer),
// when that decimal reads back as value (by the program's own correctly
// rounded reader) or check is false; false otherwise.
inline bool rounded_digits(double value, int precision, decimal& d, bool check = true) {
    char text[32];
    const char* const end = write_general(text, value, precision);
    double back = 0;
    if (check &&
        (!parse_decimal_word(std::string_view(text, static_cast<std::size_t>(end - text)), back) || back != value))
        return false;
    // "123.45", "0.00012" or "1.2345e-05": its digits, and where the point
    // stands among them.
    std::string digits;
    int point = -1;
    const char* c = text;
    for (; c != end && *c != 'e'; ++c) {
        if (*c == '.')
            point = static_cast<int>(digits.size());
        else
            digits += *c;
    }
    if (point < 0) point = static_cast<int>(digits.size());
    if (c != end) {  // e, a sign and the exponent's digits, up to end (no '\0' follows them)
        const bool negative = c[1] == '-';
        int exponent = 0;
        for (const char* digit = c + 2; digit != end; ++digit) exponent = exponent * 10 + (*digit - '0');
        point += negative ? -exponent : exponent;
    }
    const std::size_t lead = digits.find_first_not_of('0');
    digits.erase(0, lead);
    point -= static_cast<int>(lead);
    digits.erase(digits.find_last_not_of('0') + 1);
    d.digits = digits;
    d.point = point;
    return true;
}

// The exact search for the shortest digits of a positive, finite double.
//
// The value v = 4m 2^(e-2) and the ends of its interval, l = (4m - 2)
// 2^(e-2) (4m - 1 below a power of two, whose lower neighbour is nearer)
// and h = (4m + 2) 2^(e-2), are written out as whole numbers of the same
// decimal scale and width; a decimal of the first q digits of v, or one
// unit of its last digit more, is then compared with them digit by digit.
inline decimal exact_shortest_digits(double value) {
    std::uint64_t m = 0;
    int e = 0;
    split(value, m, e);
    const bool narrow_below = m == (std::uint64_t{1} << 52) && e > -1074;
    const bool even = (m & 1) == 0;  // a reading of an end itself rounds to the even neighbour
    int places = 0;
    const std::string high = scaled_digits(4 * m + 2, e - 2, places);
    std::string v = scaled_digits(4 * m, e - 2, places);
    std::string low = scaled_digits(narrow_below ? 4 * m - 1 : 4 * m - 2, e - 2, places);
    const std::size_t width = high.size();
    v.insert(0, width - v.size(), '0');
    low.insert(0, width - low.size(), '0');
    const std::size_t lead = v.find_first_not_of('0');

    // What every comparison below needs, found once: where low and high
    // first differ from v, how far v's nines and high's zeros run after
    // that, and where each one's last nonzero digit is.
    auto first_difference = [&v, width](const std::string& other) {
        std::size_t k = 0;
        while (k < width && other[k] == v[k]) ++k;
        return k;
    };
    const std::size_t low_differs = first_difference(low);  // low < v: low's digit is the smaller there
    const std::size_t high_differs = first_difference(high);
    auto last_nonzero = [](const std::string& digits) { return digits.find_last_not_of('0'); };
    const std::size_t v_last = last_nonzero(v), low_last = last_nonzero(low), high_last = last_nonzero(high);
    std::size_t nines_end = high_differs + 1, zeros_end = high_differs + 1;
    while (nines_end < width && v[nines_end] == '9') ++nines_end;
    while (zeros_end < width && high[zeros_end] == '0') ++zeros_end;
    const bool high_one_above = high_differs < width && high[high_differs] == v[high_differs] + 1;

    for (std::size_t q = lead + 1;; ++q) {
        // down: v's first q digits, then zeros. It is v when v's tail is
        // zero; else in when low < down, or low == down and even.
        const bool tail_zero = v_last < q;
        const bool low_prefix_below = low_differs < q;
        const bool low_equal_down = !low_prefix_below && low_last < q;
        const bool down_in = tail_zero || low_prefix_below || (low_equal_down && even);
        // up: one unit of digit q more. up <= high's first q digits when
        // v's are below high's; equal when high's are v's plus one unit.
        // In when up < high, or up == high and even.
        bool up_in = false;
        if (!tail_zero && high_differs < q) {
            const bool up_equal_prefix = high_one_above && q <= nines_end && q <= zeros_end;
            const bool high_tail_zero = high_last < q;
            up_in = !up_equal_prefix || !high_tail_zero || even;
        }

        bool take_up = false;
        if (down_in && up_in) {
            const char next = v[q];
            const bool rest = v_last > q;
            const bool odd = ((v[q - 1] - '0') & 1) != 0;
            take_up = next > '5' || (next == '5' && (rest || odd));
        } else if (up_in) {
            take_up = true;
        } else if (!down_in) {
            continue;
        }
        // The digits kept, with a slot for a carry.
        std::string digits = "0" + v.substr(0, q);
        if (take_up) {
            std::size_t k = digits.size();
            while (digits[k - 1] == '9') digits[--k] = '0';
            ++digits[k - 1];
        }
        const std::size_t first = digits.find_first_not_of('0');
        // The decimal point stands after width - places digits of v.
        decimal d;
        d.point = static_cast<int>(width + 1 - first) - places;
        digits.erase(0, first);
        digits.erase(digits.find_last_not_of('0') + 1);
        d.digits = digits;
        return d;
    }
}

// The shortest digits of a positive, finite double: the fewest digits of
// which a decimal lies within the double's rounding interval; of the two
// decimals of that many digits around the value, the one inside, or the
// nearer when both are (half to even, as printf rounds).
//
// A normal double is found by rounding. A decimal of at most 15 digits
// within the interval is the value rounded to 15 digits, since the
// interval is narrower than half the step of 15-digit decimals: so that
// rounding, if it reads back, is the answer. Else one of 16 digits that
// reads back is the nearer of the two around the value, the answer again.
// Else, the interval being symmetric, no 16-digit decimal lies in it, and
// the value rounded to 17 digits always does. Only a power of two, whose
// interval is narrower below (a 16-digit decimal may lie in it while the
// nearer one lies outside), and a subnormal, of fewer bits, are left to the
// exact search above.
inline decimal shortest_digits(double value) {
    decimal d;
    int binary_exponent = 0;
    const bool power_of_two = std::frexp(value, &binary_exponent) == 0.5;
    if (value >= std::numeric_limits<double>::min() && !power_of_two) {
        if (!rounded_digits(value, 15, d) && !rounded_digits(value, 16, d)) rounded_digits(value, 17, d, false);
        return d;
    }
    return exact_shortest_digits(value);
}

// The text of value as std::to_chars(first, last, value) writes it.
inline std::string shortest_text(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0.0) return sign + "0";
    decimal d = shortest_digits(std::fabs(value));
    int size = static_cast<int>(d.digits.size());
    std::string fixed;
    if (d.point <= 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
    } else if (d.point >= size && d.point <= 15) {
        // A whole number below 10^15 is exactly its shortest digits.
        fixed = d.digits + std::string(static_cast<std::size_t>(d.point - size), '0');
    } else if (d.point >= size) {
        // An integer is written in fixed-point with all its digits, as
        // printf's %.0f writes it, which may be more than the shortest.
        const decimal whole = exact_of(std::fabs(value));
        fixed = whole.digits +
                std::string(static_cast<std::size_t>(whole.point - static_cast<int>(whole.digits.size())), '0');
    } else {
        fixed = d.digits.substr(0, static_cast<std::size_t>(d.point)) + "." +
                d.digits.substr(static_cast<std::size_t>(d.point));
    }
    std::string scientific(1, d.digits[0]);
    if (size > 1) scientific += "." + d.digits.substr(1);
    const int exponent = d.point - 1;
    scientific += exponent < 0 ? "e-" : "e+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

}  // namespace shortest_chars
