// The number texts of the console and the pages, and the constant their
// digits depend on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/constants.h"
#include "support/sequence.h"
#include "text/number_text.h"

TEST(constants, degrees_per_radian_is_the_decimal_constant_not_180_over_pi) {
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", degrees_per_radian);
    EXPECT_STREQ(text, "57.29577951");
    std::snprintf(text, sizeof text, "%.12g", 180.0 / std::acos(-1.0));
    EXPECT_STRNE(text, "57.29577951");
}

// The console's number facet must write what the classic locale writes, in
// every state the program uses and in the ones it hands back to the base.
TEST(number_text, console_facet_writes_what_the_classic_locale_writes) {
    fixed_sequence sequence(987654321);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -3.0,
                                  0.5,
                                  0.125,
                                  2.5,
                                  1e-300,
                                  1e300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  9.9999995,
                                  0.00049999};
    for (int k = 0; k < 4000; ++k) {
        const double mantissa = sequence.signed_fraction();
        values.push_back(mantissa * std::pow(10.0, static_cast<int>(sequence.next() % 30) - 15));
    }
    struct format_state {
        std::ios::fmtflags flags;
        int precision;
    };
    const format_state states[] = {{std::ios::fmtflags(), 6},
                                   {std::ios::fmtflags(), 4},
                                   {std::ios::fmtflags(), 0},
                                   {std::ios::fixed | std::ios::showpoint, 6},
                                   {std::ios::fixed | std::ios::showpoint, 4},
                                   {std::ios::fixed | std::ios::showpoint, 2},
                                   {std::ios::fixed | std::ios::showpoint, 3},
                                   {std::ios::fixed | std::ios::showpoint, 0},
                                   {std::ios::fixed, 0},
                                   {std::ios::scientific, 3},
                                   {std::ios::showpos, 6},
                                   {std::ios::fmtflags(), 17}};
    for (const format_state& s : states) {
        for (double v : values) {
            std::ostringstream fast, plain;
            fast.imbue(fast_number_locale());
            for (std::ostringstream* os : {&fast, &plain}) {
                os->flags(s.flags);
                os->precision(s.precision);
                *os << v;
            }
            ASSERT_EQ(fast.str(), plain.str()) << "value " << v << " precision " << s.precision;
        }
    }
}

// The page numbers of the PDF and SVG: printf's %.*f with trailing zeros,
// a bare point and the sign of a zero dropped. Halves, near-halves and
// large values take the slow path and must give the same characters.
TEST(number_text, decimals_are_fixed_point_with_trailing_zeros_dropped) {
    struct decimal_case {
        double value;
        int decimals;
        const char* text;
    };
    const decimal_case cases[] = {{306, 3, "306"},
                                  {12.5, 3, "12.5"},
                                  {-0.125, 3, "-0.125"},
                                  {-0.0004, 3, "0"},
                                  {0.0005, 3, "0.001"},
                                  {0.00049999, 3, "0"},
                                  {698.4, 3, "698.4"},
                                  {2.834646, 3, "2.835"},
                                  {1e12, 2, "1000000000000"},
                                  {-1234.56789, 0, "-1235"},
                                  {0.1, 9, "0.1"},
                                  {1e-9, 9, "0.000000001"},
                                  {std::numeric_limits<double>::quiet_NaN(), 3, "0"}};
    for (const decimal_case& c : cases) {
        char text[400];
        EXPECT_EQ(std::string(text, write_decimals(text, c.value, c.decimals)), c.text)
            << c.value << " with " << c.decimals << " decimals";
    }
    std::uint32_t state = 12345;
    for (int k = 0; k < 20000; ++k) {
        state = state * 1664525u + 1013904223u;
        const int decimals = static_cast<int>(state % 10);
        // Values on a grid of halves of the last digit, and off it.
        double value = (static_cast<double>(state) / 4294967296.0 - 0.5) * 4000;
        if (k % 2 == 0) value = std::round(value * 2 * std::pow(10.0, decimals)) / 2 / std::pow(10.0, decimals);
        char printed[400];
        const int length = std::snprintf(printed, sizeof printed, "%.*f", decimals, value);
        std::string expected_text(printed, static_cast<std::size_t>(length));
        if (expected_text.find('.') != std::string::npos) {
            while (expected_text.back() == '0') expected_text.pop_back();
            if (expected_text.back() == '.') expected_text.pop_back();
        }
        if (expected_text == "-0") expected_text = "0";
        char text[400];
        ASSERT_EQ(std::string(text, write_decimals(text, value, decimals)), expected_text)
            << value << " with " << decimals << " decimals";
    }
}
