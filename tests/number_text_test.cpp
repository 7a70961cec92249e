// The number texts of the console and the pages, and the constant their
// digits depend on.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/constants.h"
#include "support/sequence.h"
#include "text/decimal.h"
#include "text/number_text.h"
#include "text/shortest.h"

TEST(constants, degrees_per_radian_is_the_decimal_constant_not_180_over_pi) {
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", degrees_per_radian);
    EXPECT_STREQ(text, "57.29577951");
    std::snprintf(text, sizeof text, "%.12g", 180.0 / std::acos(-1.0));
    EXPECT_STRNE(text, "57.29577951");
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

namespace {

double from_bits(std::uint64_t bits) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint64_t bits_of(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::string printed(const char* format, int digits, double value) {
    char text[400];
    const int length = std::snprintf(text, sizeof text, format, digits, value);
    return std::string(text, static_cast<std::size_t>(length));
}

// Values where the digits are hard to get right: the ends of the doubles,
// powers of ten and of two with their neighbours, exact halves of a last
// digit (ties), and a spread of ordinary numbers.
std::vector<double> edge_values() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  std::nextafter(std::numeric_limits<double>::min(), 0.0),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::epsilon(),
                                  9007199254740992.0,
                                  9007199254740993.0,
                                  18446744073709551615.0,
                                  1.8446744073709552e19,
                                  0.5,
                                  1.5,
                                  2.5,
                                  0.125,
                                  0.375,
                                  1e-5,
                                  9.9999e-5,
                                  0.00049999,
                                  9.9999995,
                                  999999.5,
                                  1e21,
                                  1e22,
                                  1e23,
                                  5e-324,
                                  1.388e-14,
                                  123456789012345678.0};
    for (int k = -330; k <= 310; ++k) {
        const double p = std::pow(10.0, k);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, std::numeric_limits<double>::infinity())})
            values.push_back(v);
    }
    for (int k = -1074; k <= 1023; k += 7) values.push_back(std::ldexp(1.0, k));
    // n + 1/2, n/4, n/8 ...: exact ties of the last digit of %.0f to %.3f.
    for (int n = 0; n < 400; ++n) {
        values.push_back(n + 0.5);
        values.push_back(n / 8.0);
        values.push_back(n / 64.0 + 1000.0);
    }
    return values;
}

std::vector<double> random_values(std::uint64_t seed, int count) {
    std::mt19937_64 random(seed);
    std::vector<double> values;
    for (int k = 0; k < count; ++k) {
        std::uint64_t r = random();
        double v = 0.0;
        switch (k % 5) {
        case 0:  // any finite double
            while (!std::isfinite(from_bits(r))) r = random();
            v = from_bits(r);
            break;
        case 1:  // the magnitudes a run writes: 1e-6 to 1e6
            v = (static_cast<double>(r >> 11) / 9007199254740992.0 - 0.5) *
                std::pow(10.0, static_cast<int>(r % 13) - 6);
            break;
        case 2:  // a decimal of few digits, as read from a file, e.g. 12.35
            v = static_cast<double>(static_cast<std::int64_t>(r % 2000001) - 1000000) /
                std::pow(10.0, static_cast<int>((r >> 32) % 7));
            break;
        case 3:  // floats of the page's magnitudes, as its coordinates are
            v = static_cast<double>(static_cast<float>((static_cast<double>(r >> 11) / 9007199254740992.0 - 0.5) *
                                                       std::pow(10.0, static_cast<int>(r % 9) - 3)));
            break;
        default:  // floats of any magnitude
            v = static_cast<double>(static_cast<float>(from_bits(r & 0x7fffffffffffffffULL) * 1e-300));
            if (!std::isfinite(v)) v = static_cast<double>(static_cast<float>(static_cast<double>(r >> 40)));
        }
        values.push_back(v);
    }
    return values;
}

}  // namespace

TEST(number_text, general_is_printfs_g_for_every_precision) {
    std::vector<double> values = edge_values();
    const std::vector<double> more = random_values(20261225, 40000);
    values.insert(values.end(), more.begin(), more.end());
    for (double v : values) {
        for (int precision = 1; precision <= 17; ++precision) {
            char text[32];
            const std::string ours(text, write_general(text, v, precision));
            ASSERT_EQ(ours, printed("%.*g", precision, v))
                << "bits " << std::hex << bits_of(v) << std::dec << " precision " << precision;
            char other[64];
            const std::to_chars_result r =
                std::to_chars(other, other + sizeof other, v, std::chars_format::general, precision);
            ASSERT_EQ(ours, std::string(other, r.ptr)) << "precision " << precision;
        }
    }
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        char text[32];
        EXPECT_EQ(std::string(text, write_general(text, v, 6)), printed("%.*g", 6, v));
    }
    EXPECT_EQ(general_text(1.0 / 3.0), "0.333333");
    EXPECT_EQ(general_text(-2.5e-7), "-2.5e-07");
    EXPECT_EQ(general_text(1e100), "1e+100");
}

TEST(number_text, fixed_is_printfs_f_for_every_count_of_decimals) {
    std::vector<double> values = edge_values();
    const std::vector<double> more = random_values(1225, 30000);
    values.insert(values.end(), more.begin(), more.end());
    for (double v : values) {
        for (int decimals = 0; decimals <= 17; ++decimals) {
            char text[400];
            const std::string ours(text, write_fixed(text, v, decimals));
            ASSERT_EQ(ours, printed("%.*f", decimals, v))
                << "bits " << std::hex << bits_of(v) << std::dec << " decimals " << decimals;
            char other[400];
            const std::to_chars_result r =
                std::to_chars(other, other + sizeof other, v, std::chars_format::fixed, decimals);
            ASSERT_EQ(ours, std::string(other, r.ptr)) << "decimals " << decimals;
        }
    }
}

// The page numbers of every size and count of decimals, against %.*f with
// its trailing zeros, bare point and the sign of a zero taken off.
TEST(number_text, decimals_are_printfs_f_trimmed_for_every_double) {
    std::vector<double> values = edge_values();
    const std::vector<double> more = random_values(77, 20000);
    values.insert(values.end(), more.begin(), more.end());
    for (double v : values) {
        if (!std::isfinite(v)) continue;  // written as 0, as the other test shows
        for (int decimals = 0; decimals <= 17; decimals += 3) {
            std::string expected = printed("%.*f", decimals, v);
            if (expected.find('.') != std::string::npos) {
                while (expected.back() == '0') expected.pop_back();
                if (expected.back() == '.') expected.pop_back();
            }
            if (expected == "-0") expected = "0";
            char text[400];
            ASSERT_EQ(std::string(text, write_decimals(text, v, decimals)), expected)
                << "bits " << std::hex << bits_of(v) << std::dec << " decimals " << decimals;
        }
    }
}

// The CSV file's shortest round-trip text: std::to_chars's layout, fixed
// unless scientific is shorter (fixed on a tie), scientific with at least
// two exponent digits; and it reads back as the same double.
TEST(number_text, shortest_is_to_chars_layout_and_reads_back) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.1, "0.1"},
                 {100, "100"},
                 {1e-5, "1e-05"},
                 {1e-4, "1e-04"},
                 {0.001, "0.001"},
                 {1e5, "1e+05"},
                 {123456, "123456"},
                 {1200, "1200"},
                 {1.5e300, "1.5e+300"},
                 {-0.0, "-0"},
                 {0.0, "0"},
                 {-2.5, "-2.5"},
                 {1e22, "1e+22"},
                 {1e16, "1e+16"},
                 {0.00012, "0.00012"},
                 {5e-324, "5e-324"},
                 {12345678.9, "12345678.9"},
                 {1.7976931348623157e308, "1.7976931348623157e+308"},
                 {std::numeric_limits<double>::infinity(), "inf"},
                 {-std::numeric_limits<double>::infinity(), "-inf"},
                 {std::numeric_limits<double>::quiet_NaN(), "nan"}};
    for (const auto& c : cases) EXPECT_EQ(shortest_text(c.value), c.text) << c.text;

    std::vector<double> values = edge_values();
    const std::vector<double> more = random_values(20270104, 40000);
    values.insert(values.end(), more.begin(), more.end());
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        const std::string ours = shortest_text(v);
        char other[64];
        const std::to_chars_result r = std::to_chars(other, other + sizeof other, v);
        ASSERT_EQ(ours, std::string(other, r.ptr)) << "bits " << std::hex << bits_of(v);
        ASSERT_EQ(bits_of(std::strtod(ours.c_str(), nullptr)), bits_of(v)) << ours;
    }
}

namespace {

// A random decimal as a pattern file or an answer may hold it: a sign, 1 to
// 25 digits with a point somewhere or none, leading zeros, an exponent.
std::string random_decimal(std::mt19937_64& random) {
    std::string text;
    const std::uint64_t r = random();
    if (r % 5 == 0)
        text += '-';
    else if (r % 7 == 0)
        text += '+';
    const int digits = 1 + static_cast<int>((r >> 8) % 25);
    const int point = static_cast<int>((r >> 16) % static_cast<std::uint64_t>(digits + 2)) - 1;
    const int zeros = (r >> 24) % 4 == 0 ? static_cast<int>((r >> 26) % 6) : 0;
    text.append(static_cast<std::size_t>(zeros), '0');
    std::uint64_t d = random();
    for (int k = 0; k < digits; ++k) {
        if (k == point) text += '.';
        text += static_cast<char>('0' + d % 10);
        d /= 10;
        if (d == 0) d = random();
    }
    if (point == digits) text += '.';
    if ((r >> 32) % 3 == 0) {
        text += (r >> 34) % 2 == 0 ? 'e' : 'E';
        const int exponent = static_cast<int>((r >> 36) % 81) - 40;
        if (exponent >= 0 && (r >> 44) % 2 == 0) text += '+';
        text += std::to_string(exponent);
    }
    return text;
}

}  // namespace

TEST(number_text, decimals_read_as_strtod_reads_them) {
    std::vector<std::string> words = {"0",
                                      "-0",
                                      "0.0",
                                      "10.",
                                      ".5",
                                      "9007199254740992",
                                      "9007199254740993",
                                      "9007199254740995",
                                      "18014398509481985",
                                      "1e22",
                                      "1e23",
                                      "123e20",
                                      "9007199254740991e22",
                                      "9007199254740993e5",
                                      "1234567890123456789",
                                      "12345678901234567890",
                                      "0.1",
                                      "0.3",
                                      "2.2250738585072011e-308",
                                      "4.9e-324",
                                      "2e-324",
                                      "1e-400",
                                      "1.7976931348623157e308",
                                      "0.000000000000000000000000000001",
                                      "3.14159265358979323846264338327950288",
                                      "1e+0022",
                                      "0e99999",
                                      "-40.0",
                                      "181"};
    std::mt19937_64 random(4242);
    for (int k = 0; k < 200000; ++k) words.push_back(random_decimal(random));
    for (const std::string& word : words) {
        const double expected = std::strtod(word.c_str(), nullptr);
        double value = 12345.0;
        const bool taken = parse_decimal_word(word, value);
        ASSERT_EQ(taken, std::isfinite(expected)) << word;
        if (taken) {
            ASSERT_EQ(bits_of(value), bits_of(expected)) << word;
        }
        // The same word inside a pattern line.
        const std::string line = " " + word + "\t7dB";
        std::size_t pos = 0;
        double first = 0.0, second = 0.0;
        ASSERT_EQ(read_number(line, pos, first), taken) << line;
        if (taken) {
            ASSERT_EQ(bits_of(first), bits_of(expected)) << line;
        }
        ASSERT_TRUE(read_number(line, pos, second)) << line;
        ASSERT_EQ(second, 7.0) << line;
    }
}
