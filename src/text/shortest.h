// The shortest decimal text of a double that reads back as the same double,
// in the form std::to_chars(first, last, value) gives it.
#pragma once

#include <cstdint>
#include <string>

// The shortest round-trip text of value: the fewest significant digits that
// strtod reads back as value, the nearest such digits to value, written in
// fixed or in scientific notation, whichever is shorter (fixed on a tie).
// Scientific is d[.ddd]e(+|-)XX with at least two exponent digits. Examples:
// 0.1 -> "0.1", 100 -> "100", 1e-5 -> "1e-05", 1.5e300 -> "1.5e+300",
// -0.0 -> "-0". Infinities and NaN give "inf", "-inf" and "nan".
std::string shortest_text(double value);

// The shortest round-trip digits of |value| (finite, not zero) as a whole
// number and the power of ten of its last digit: |value| reads back from
// significand 10^exponent, e.g. 0.00125 is 125 and -5 (the significand may
// end in zeros). For a float, the fewest that read back as the same float.
struct shortest_decimal {
    std::uint64_t significand;
    int exponent;
};
shortest_decimal shortest_decimal_of(double value);
shortest_decimal shortest_decimal_of(float value);
