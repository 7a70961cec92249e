// The shortest decimal text of a double that reads back as the same double,
// in the form std::to_chars(first, last, value) gives it.
#pragma once

#include <string>

// The shortest round-trip text of value: the fewest significant digits that
// strtod reads back as value, the nearest such digits to value, written in
// fixed or in scientific notation, whichever is shorter (fixed on a tie).
// Scientific is d[.ddd]e(+|-)XX with at least two exponent digits. Examples:
// 0.1 -> "0.1", 100 -> "100", 1e-5 -> "1e-05", 1.5e300 -> "1.5e+300",
// -0.0 -> "-0". Infinities and NaN give "inf", "-inf" and "nan".
std::string shortest_text(double value);
