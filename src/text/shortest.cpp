#include "text/shortest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#if TALVORIN_DOUBLE_TO_CHARS
#include <charconv>
#endif

namespace {

// Significant digits and decimal exponent of a finite, positive value:
// value is about 0.d1d2d3... times 10^(point), i.e. the decimal point
// stands after `point` digits.
struct decimal_digits {
    std::string digits;  // no leading or trailing zeros
    int point = 0;
};

// The digits of printf("%.*e", precision - 1, value) with their point.
decimal_digits rounded_digits(double value, int precision) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    decimal_digits d;
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    d.point = std::atoi(p + 1) + 1;
    return d;
}

// The value strtod reads from the digits.
double value_of(const decimal_digits& d) {
    const std::string text = "0." + d.digits + "e" + std::to_string(d.point);
    return std::strtod(text.c_str(), nullptr);
}

// The digit string one unit up or down in its last place, same length
// (its point moved where a carry adds a digit); false when going down from
// 1, 10, 100... would lose a digit.
bool neighbour(decimal_digits& d, int step) {
    std::string& s = d.digits;
    int i = static_cast<int>(s.size()) - 1;
    if (step > 0) {
        while (i >= 0 && s[static_cast<std::size_t>(i)] == '9') s[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            s.insert(s.begin(), '1');
            s.pop_back();
            ++d.point;
        } else {
            ++s[static_cast<std::size_t>(i)];
        }
        return true;
    }
    while (i >= 0 && s[static_cast<std::size_t>(i)] == '0') s[static_cast<std::size_t>(i--)] = '9';
    if (i < 0 || (i == 0 && s[0] == '1' && s.size() > 1)) return false;
    --s[static_cast<std::size_t>(i)];
    return true;
}

void trim_zeros(decimal_digits& d) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

// Fewest significant digits that read back as value (finite, positive).
decimal_digits shortest_digits(double value) {
    for (int precision = 1; precision < 17; ++precision) {
        decimal_digits nearest = rounded_digits(value, precision);
        if (value_of(nearest) == value) {
            trim_zeros(nearest);
            return nearest;
        }
        // Next to a power of two the interval that reads back as value is
        // narrower below it than above, so the nearest digits may fall
        // outside it while the next ones up do not; the same the other way.
        for (int step : {1, -1}) {
            decimal_digits other = nearest;
            if (neighbour(other, step) && value_of(other) == value) {
                trim_zeros(other);
                return other;
            }
        }
    }
    decimal_digits full = rounded_digits(value, 17);
    trim_zeros(full);
    return full;
}

std::string fixed_layout(const decimal_digits& d) {
    const int n = static_cast<int>(d.digits.size());
    if (d.point <= 0) return "0." + std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
    if (d.point >= n) return d.digits + std::string(static_cast<std::size_t>(d.point - n), '0');
    return d.digits.substr(0, static_cast<std::size_t>(d.point)) + "." +
           d.digits.substr(static_cast<std::size_t>(d.point));
}

std::string scientific_layout(const decimal_digits& d) {
    std::string text(1, d.digits[0]);
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    const int exponent = d.point - 1;
    text += exponent < 0 ? "e-" : "e+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
}

}  // namespace

std::string shortest_text_by_search(double value) {
    if (std::isnan(value)) return "nan";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0.0) return sign + "0";
    const decimal_digits d = shortest_digits(std::fabs(value));
    const std::string fixed = fixed_layout(d);
    const std::string scientific = scientific_layout(d);
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

std::string shortest_text(double value) {
#if TALVORIN_DOUBLE_TO_CHARS
    char text[32];  // the longest, -2.2250738585072014e-308, takes 24
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
#else
    return shortest_text_by_search(value);
#endif
}
