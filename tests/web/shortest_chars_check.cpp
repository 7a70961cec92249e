// The web build writes the shortest text of a double with its own exact
// digit search (web/compat/shortest_chars.h), for a standard library that
// lacks std::to_chars of a double. This checks it against the native
// library's std::to_chars: the values the CSV file holds, edge values, and
// many random doubles of every magnitude; and the digits it finds by
// rounding against those of its exact search. Prints "N passed, M failed".
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../../web/compat/shortest_chars.h"

namespace {

std::string native(double value) {
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

}  // namespace

int main() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.1,
                                  0.2,
                                  0.3,
                                  1e22,
                                  1e21,
                                  1e23,
                                  123456789012345680.0,
                                  5e-324,
                                  2.2250738585072014e-308,
                                  2.2250738585072009e-308,
                                  1.7976931348623157e308,
                                  9007199254740993.0,
                                  1.4178204548265823,
                                  -1.7000000000000006,
                                  29.94069690957197,
                                  97.83311486518379,
                                  100.0,
                                  0.25,
                                  1e-7,
                                  2.5e-7,
                                  123456.0,
                                  1e15,
                                  1e16,
                                  1e17,
                                  std::ldexp(1.0, 60),
                                  std::ldexp(1.0, -60),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    // Powers of two, where the rounding interval is narrower below.
    for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
    std::mt19937_64 random(20261225);
    // Any bit pattern: every magnitude and every mantissa.
    for (int k = 0; k < 300000; ++k) {
        const std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isnan(v)) values.push_back(v);
    }
    // Numbers of the size a CSV file holds.
    std::uniform_real_distribution<double> percent(-100.0, 100.0);
    for (int k = 0; k < 200000; ++k) values.push_back(percent(random));
    // Short decimals, whose shortest text is that decimal.
    for (int k = 0; k < 100000; ++k) values.push_back(static_cast<double>(random() % 100000000) / 1e4);
    // Whole numbers of every size, written with all their digits.
    for (int k = 0; k < 50000; ++k) values.push_back(static_cast<double>(random() >> (random() % 64)));

    long passed = 0, failed = 0;
    for (double v : values) {
        const std::string want = native(v);
        const std::string got = shortest_chars::shortest_text(v);
        // The digits found by rounding are those of the exact search.
        bool same_digits = true;
        if (std::isfinite(v) && v != 0.0) {
            const shortest_chars::decimal fast = shortest_chars::shortest_digits(std::fabs(v));
            const shortest_chars::decimal exact = shortest_chars::exact_shortest_digits(std::fabs(v));
            same_digits = fast.digits == exact.digits && fast.point == exact.point;
        }
        if (want == got && same_digits) {
            ++passed;
        } else if (++failed <= 20) {
            std::printf("%a: std::to_chars %s, web %s%s\n", v, want.c_str(), got.c_str(),
                        same_digits ? "" : ", rounding and the exact search differ");
        }
    }
    std::printf("%ld passed, %ld failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
