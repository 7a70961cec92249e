#include "text/shortest.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

// {fmt} finds the shortest digits that read back as the value, but lays
// them out by a rule of its own (fixed from 1e-4 up to 1e16); the layout
// here is composed from those digits and their decimal exponent.
std::string shortest_text(double value) {
    if (!std::isfinite(value)) {
        const char* const text = std::isnan(value) ? "nan" : "inf";
        return std::signbit(value) ? std::string("-") + text : std::string(text);
    }
    std::string out = std::signbit(value) ? "-" : "";
    if (value == 0.0) return out + "0";

    // {fmt}'s text: digits with perhaps a point, then perhaps an exponent.
    char text[40];
    const char* const end = fmt::format_to(text, "{}", std::fabs(value));
    char digits[24];
    int n = 0;              // significant digits, from the first nonzero one
    int exponent = 0;       // the decimal exponent of the first of them
    int before_point = 0;   // digits before the point (or the end)
    int leading_zeros = 0;  // zeros before the first significant digit
    bool point = false;
    const char* p = text;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (!point) ++before_point;
        if (n == 0 && *p == '0') {
            ++leading_zeros;
            continue;
        }
        digits[n++] = *p;
    }
    int written_exponent = 0;
    if (p < end) written_exponent = std::stoi(std::string(p + 1, end));
    exponent = written_exponent + before_point - 1 - leading_zeros;
    while (n > 1 && digits[n - 1] == '0') --n;  // the zeros of a whole number

    // Scientific: d[.ddd]e(+|-)XX, with at least two exponent digits.
    std::string scientific(digits, 1);
    if (n > 1) scientific += '.' + std::string(digits + 1, static_cast<std::size_t>(n - 1));
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);
    // Fixed: the digits with the point where the exponent puts it.
    const std::string all(digits, static_cast<std::size_t>(n));
    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number: its exact digits, as std::to_chars writes them (the
        // same as the digits and zeros below 2^53, where every whole number
        // is a double).
        char whole[320];
        fixed.assign(whole, fmt::format_to(whole, "{:.0f}", std::fabs(value)));
    } else if (exponent >= 0) {
        fixed = all.substr(0, static_cast<std::size_t>(exponent + 1)) + '.' +
                all.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + all;
    }
    // The shorter, fixed on a tie.
    return out + (fixed.size() <= scientific.size() ? fixed : scientific);
}
