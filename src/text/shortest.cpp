#include "text/shortest.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <fmt/compile.h>
#include <fmt/format.h>

// {fmt}'s own search for the shortest digits (Dragonbox), the one its
// shortest output is made from: the public formatting would lay the digits
// out only to have them read back, at several times the cost, and the pages
// write thousands of numbers.
shortest_decimal shortest_decimal_of(double value) {
    const auto d = fmt::detail::dragonbox::to_decimal(std::fabs(value));
    return {d.significand, d.exponent};
}

shortest_decimal shortest_decimal_of(float value) {
    const auto d = fmt::detail::dragonbox::to_decimal(std::fabs(value));
    return {d.significand, d.exponent};
}

// The layout is std::to_chars's: the shorter of fixed and scientific, fixed
// on a tie, composed from {fmt}'s digits.
std::string shortest_text(double value) {
    if (!std::isfinite(value)) {
        const char* const text = std::isnan(value) ? "nan" : "inf";
        return std::signbit(value) ? std::string("-") + text : std::string(text);
    }
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0.0) return sign + "0";
    const shortest_decimal decimal = shortest_decimal_of(value);
    std::uint64_t significand = decimal.significand;
    int last = decimal.exponent;
    while (significand % 10 == 0) {
        significand /= 10;
        ++last;
    }
    const fmt::format_int digits(significand);
    const char* const digit = digits.data();
    const int n = static_cast<int>(digits.size());
    const int exponent = last + n - 1;  // of the first digit

    // Scientific: d[.ddd]e(+|-)XX, with at least two exponent digits.
    std::string scientific(digit, 1);
    if (n > 1) scientific += '.' + std::string(digit + 1, static_cast<std::size_t>(n - 1));
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);
    // Fixed: the digits with the point where the exponent puts it.
    const std::string all(digit, static_cast<std::size_t>(n));
    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number: its exact digits, as std::to_chars writes them (the
        // same as the digits and zeros below 2^53, where every whole number
        // is a double).
        char whole[320];
        fixed.assign(whole, fmt::format_to(whole, FMT_COMPILE("{:.0f}"), std::fabs(value)));
    } else if (exponent >= 0) {
        fixed = all.substr(0, static_cast<std::size_t>(exponent + 1)) + '.' +
                all.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + all;
    }
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}
