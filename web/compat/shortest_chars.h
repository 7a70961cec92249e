// The shortest text of a double that reads back as the same double, as
// std::to_chars(first, last, value) writes it: the fewest significant
// digits whose correctly rounded decimal lies within the double's rounding
// interval, laid out in fixed-point or, when that is shorter, scientific
// notation ("1e+22", "2.5e-07").
//
// Written for a standard library without that overload. Every step is exact:
// the double, and the two ends of its rounding interval, are expanded into
// all their decimal digits with integer arithmetic, so no step depends on
// the C library's floating-point reading or writing.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace shortest_chars {

// A decimal number: digits "d1d2d3..." (no leading zero) times 10^(point -
// digits.size()), i.e. the decimal point stands after `point` digits.
struct decimal {
    std::string digits;
    int point = 0;
};

// mantissa * 2^exponent, exactly, in decimal.
inline decimal expand(std::uint64_t mantissa, int exponent) {
    // Little-endian limbs of base 10^9.
    std::vector<std::uint32_t> limbs;
    while (mantissa != 0) {
        limbs.push_back(static_cast<std::uint32_t>(mantissa % 1000000000u));
        mantissa /= 1000000000u;
    }
    auto multiply = [&limbs](std::uint32_t factor, int times) {
        while (times-- > 0) {
            std::uint64_t carry = 0;
            for (std::uint32_t& limb : limbs) {
                const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
                limb = static_cast<std::uint32_t>(product % 1000000000u);
                carry = product / 1000000000u;
            }
            while (carry != 0) {
                limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
                carry /= 1000000000u;
            }
        }
    };
    int shift = 0;  // decimal places below the units
    if (exponent >= 0) {
        // Doublings in steps that keep each product within 64 bits.
        while (exponent >= 20) {
            multiply(1u << 20, 1);
            exponent -= 20;
        }
        multiply(1u << exponent, 1);
    } else {
        // m * 2^-k = m * 5^k / 10^k.
        int k = -exponent;
        shift = k;
        while (k >= 13) {
            multiply(1220703125u, 1);  // 5^13
            k -= 13;
        }
        std::uint32_t five = 1;
        while (k-- > 0) five *= 5;
        multiply(five, 1);
    }
    decimal d;
    if (limbs.empty()) return d;
    d.digits = std::to_string(limbs.back());
    for (std::size_t k = limbs.size() - 1; k-- > 0;) {
        const std::string part = std::to_string(limbs[k]);
        d.digits.append(9 - part.size(), '0');
        d.digits += part;
    }
    d.point = static_cast<int>(d.digits.size()) - shift;
    // Trailing zeros say nothing.
    const std::size_t last = d.digits.find_last_not_of('0');
    d.digits.erase(last + 1);
    return d;
}

// -1, 0 or 1 as a is below, equal to or above b (both positive).
inline int compare(const decimal& a, const decimal& b) {
    if (a.point != b.point) return a.point < b.point ? -1 : 1;
    const std::size_t n = a.digits.size() > b.digits.size() ? a.digits.size() : b.digits.size();
    for (std::size_t k = 0; k < n; ++k) {
        const char x = k < a.digits.size() ? a.digits[k] : '0';
        const char y = k < b.digits.size() ? b.digits[k] : '0';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// v cut to `count` significant digits, and, with up, the next decimal of
// that many digits above it.
inline decimal cut_to(const decimal& v, std::size_t count, bool up) {
    decimal r{v.digits.substr(0, count), v.point};
    if (up) {
        std::size_t k = r.digits.size();
        while (k > 0 && r.digits[k - 1] == '9') r.digits[--k] = '0';
        if (k == 0) {
            r.digits.insert(r.digits.begin(), '1');
            r.digits.pop_back();
            ++r.point;
        } else {
            ++r.digits[k - 1];
        }
    }
    const std::size_t last = r.digits.find_last_not_of('0');
    r.digits.erase(last + 1);
    return r;
}

// Whether v's next digits after the first count are more than half a unit
// of the last kept digit, or exactly half with an odd last digit: printf's
// rounding of the exact value, half to even.
inline bool rounds_up(const decimal& v, std::size_t count) {
    const char next = v.digits[count];
    const bool rest = v.digits.find_first_not_of('0', count + 1) != std::string::npos;
    const bool odd = ((v.digits[count - 1] - '0') & 1) != 0;
    return next > '5' || (next == '5' && (rest || odd));
}

// A positive, finite double as its integer mantissa m and exponent e:
// value = m * 2^e, with m of 53 bits (fewer for a subnormal).
inline void split(double value, std::uint64_t& m, int& e) {
    int binary_exponent = 0;
    const double fraction = std::frexp(value, &binary_exponent);  // value = fraction * 2^binary_exponent
    // The 53-bit integer mantissa (fewer bits for a subnormal).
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

// The shortest digits of a positive, finite double.
inline decimal shortest_digits(double value) {
    std::uint64_t m = 0;
    int e = 0;
    split(value, m, e);
    const decimal exact = expand(m, e);
    // The rounding interval: halfway to each neighbour; narrower below a
    // power of two, whose lower neighbour is nearer.
    const bool narrow_below = m == (std::uint64_t{1} << 52) && e > -1074;
    const decimal low = narrow_below ? expand(4 * m - 1, e - 2) : expand(2 * m - 1, e - 1);
    const decimal high = expand(2 * m + 1, e - 1);
    const bool even = (m & 1) == 0;  // a reading of an end itself rounds to the even neighbour
    auto inside = [&low, &high, even](const decimal& candidate) {
        const int above_low = compare(candidate, low);
        const int below_high = compare(candidate, high);
        return (above_low > 0 || (above_low == 0 && even)) && (below_high < 0 || (below_high == 0 && even));
    };
    // The fewest digits of which a decimal lies within the interval: of the
    // two decimals of that many digits around the value, the one inside, or
    // the nearer when both are.
    for (std::size_t count = 1;; ++count) {
        if (exact.digits.size() <= count) return exact;
        const decimal down = cut_to(exact, count, false);
        const decimal up = cut_to(exact, count, true);
        const bool down_in = inside(down), up_in = inside(up);
        if (down_in && up_in) return rounds_up(exact, count) ? up : down;
        if (down_in) return down;
        if (up_in) return up;
    }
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
