// The program's number reader, as the converters read a NEC output's words
// with it, against the C library's strtod, which is correctly rounded: the
// same double, bit for bit, for the words of every form a NEC output holds
// and for random and edge cases of each, read as a word or at the front of
// a line, and nothing taken where the grammar says no.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "text/decimal.h"

namespace {

// The bits of a double, so that -0 and 0 differ.
std::uint64_t bits(double value) {
    std::uint64_t b = 0;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// The reader on word, as a word and at the front of a line: the same
// verdict and, when taken, the same bits as strtod.
void expect_as_strtod(const std::string& word) {
    double mine = 12345.0;
    const bool taken = parse_decimal_word(word, mine);
    // Read at the front of a line, before the next word: the same verdict
    // (the whole word read) and the same number.
    const bool one_word = !word.empty() && word.find_first_of(" \t") == std::string::npos;
    if (one_word) {
        for (const char* rest : {" 7", "\t-999.99", " LINEAR", ""}) {
            double in_line = 12345.0;
            const std::size_t length = read_number_front(word + rest, in_line);
            EXPECT_EQ(length == word.size(), taken) << word << rest;
            if (taken) {
                EXPECT_EQ(bits(in_line), bits(mine)) << word << rest;
            }
        }
    }
    if (!taken) {
        EXPECT_EQ(mine, 12345.0) << word << ": the value was changed";
        return;
    }
    const double wanted = std::strtod(word.c_str(), nullptr);
    EXPECT_EQ(bits(mine), bits(wanted)) << word << ": " << mine << " against " << wanted;
}

TEST(nec_words, edge_words_read_as_strtod_reads_them) {
    for (const char* word :
         {"0", "-0", "+0", "0.00", "-0.00", "-999.99", "999.99", "1.2345E-03", "1.2345e+03", "9.9999E+99", "1e22",
          "1e23", "9007199254740992", "9007199254740993", "18446744073709551615", "18446744073709551616",
          "1234567890123456789", "12345678901234567890", "0.1", "0.3", "123456789012345678901234567890e-10",
          "2.2250738585072011e-308", "2.2250738585072014e-308", "4.9406564584124654e-324", "1e-400", "1e308",
          "1.7976931348623157e308", "1.7976931348623159e308", "1e309", "1e999", "0e999999", "00000000000000000000001.5",
          "0.0000000000000000000000000012345", "1.00000000000000000000000000000", ".5", "5.", "+.5", "-.5e1", "10.5",
          "1e1", "1E+0", "1e-0", "3.141592653589793238462643383279", "90.00", "180.00", "359.00", "1.2346E-300",
          "7.8806E-23",
          // refused
          "", ".", "+", "-", "e5", ".e5", "+.e5", "1e", "1e+", "1e-", "1.2.3", "1..2", "10,5", "abc", "1ex", "-x",
          "10abc", " 1", "1 ", "0x10", "inf", "nan", "INF", "1e5e3", "--1", "+-1", "LINEAR"})
        expect_as_strtod(word);
}

// Random words of the forms a table holds: fixed-point with 0 to 25
// decimals, and mantissas of 1 to 30 digits with exponents across the
// doubles' range and beyond.
TEST(nec_words, random_words_read_as_strtod_reads_them) {
    std::mt19937_64 random(20261225);
    std::uniform_int_distribution<int> digit(0, 9), length(1, 30), exponent(-340, 340), decimals(0, 25);
    char text[128];
    for (int i = 0; i < 200000; ++i) {
        std::string word;
        switch (i % 4) {
        case 0: {  // as printf writes a gain or an angle
            const double value = std::ldexp(static_cast<double>(random() >> 11), exponent(random) / 30 - 40);
            std::snprintf(text, sizeof text, "%.*f", decimals(random), (i & 8) ? -value : value);
            word = text;
            break;
        }
        case 1: {  // as %E writes a field magnitude, any exponent
            const double value = std::ldexp(static_cast<double>(random() >> 11), exponent(random) * 3 - 53);
            std::snprintf(text, sizeof text, "%.*E", decimals(random) % 18, value);
            word = text;
            break;
        }
        default: {  // digits, a point somewhere, an exponent
            const int n = length(random);
            if (i & 16) word += '-';
            for (int k = 0; k < n; ++k) word += static_cast<char>('0' + digit(random));
            if (i & 32) word.insert(word.size() - static_cast<std::size_t>(digit(random) % n), ".");
            if (i & 64) word += "e" + std::to_string(exponent(random));
        }
        }
        expect_as_strtod(word);
        if (HasFailure()) break;
    }
}

}  // namespace
