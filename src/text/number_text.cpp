#include "text/number_text.h"

#include "text/shortest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <utility>

#include <fmt/compile.h>
#include <fmt/format.h>

// The digits come from {fmt}, which writes those of the exact binary value
// rounded half to even at the last digit kept, without the C library or
// the locale: what printf writes in the C locale and the default rounding
// mode, the same in every build (GNU, LLVM, MinGW and Emscripten libraries
// alike).

namespace {

// "inf", "-inf", "nan" or "-nan" as printf writes them; false for a finite
// value.
bool put_not_finite(char*& out, double value) {
    if (std::isfinite(value)) return false;
    if (std::signbit(value)) *out++ = '-';
    std::memcpy(out, std::isnan(value) ? "nan" : "inf", 3);
    out += 3;
    return true;
}

constexpr std::uint64_t powers_of_ten[20] = {1u,
                                             10u,
                                             100u,
                                             1000u,
                                             10000u,
                                             100000u,
                                             1000000u,
                                             10000000u,
                                             100000000u,
                                             1000000000u,
                                             10000000000u,
                                             100000000000u,
                                             1000000000000u,
                                             10000000000000u,
                                             100000000000000u,
                                             1000000000000000u,
                                             10000000000000000u,
                                             100000000000000000u,
                                             1000000000000000000u,
                                             10000000000000000000u};

// Copies of a few characters, where a call to memcpy would cost more.
char* put_chars(char* out, const char* from, const char* to) {
    while (from < to) *out++ = *from++;
    return out;
}
char* put_zeros(char* out, int count) {
    for (; count > 0; --count) *out++ = '0';
    return out;
}

// The decimal digits of n, found by halving the range of counts.
int digit_count(std::uint64_t n) {
    int low = 1;    // n >= 10^(low - 1)
    int high = 20;  // n < 10^high (or the most a 64-bit number has)
    while (low < high) {
        const int middle = (low + high) / 2;
        if (n >= powers_of_ten[middle])
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Rounds the shortest round-trip digits n of a value to drop fewer digits,
// half to even. The digits of the exact binary value, rounded so, are the
// same whenever no halfway point of the kept digits lies between the
// shortest digits and the value: both lie within the value's rounding
// interval, and a halfway point there would be shorter digits of the
// value, or as short and nearer. So the callers come here only where that
// interval is narrower than a unit of the first digit dropped. A halfway
// point that is the shortest digits themselves (...5) only the exact value
// settles: false then.
template <std::uint64_t unit>
bool round_off_by(std::uint64_t& n) {
    // A constant divisor: a multiplication, where a division would wait
    // some forty cycles.
    const std::uint64_t rest = n % unit;
    constexpr std::uint64_t half = unit / 2;
    if (rest == half) return false;
    n = n / unit + (rest > half ? 1 : 0);
    return true;
}

// The rounding by each count of digits from 1 to 18, each with its own
// constant divisor.
template <std::size_t... k>
bool round_off_by_count(std::uint64_t& n, int drop, std::index_sequence<k...>) {
    using rounding = bool (*)(std::uint64_t&);
    constexpr rounding by_count[] = {&round_off_by<powers_of_ten[k + 1]>...};
    return by_count[drop - 1](n);
}

bool round_off(std::uint64_t& n, int drop) {
    if (drop == 0) return true;
    if (drop < 0 || drop > 18) {  // n < 10^17 is below half of 10^19
        n = 0;
        return true;
    }
    return round_off_by_count(n, drop, std::make_index_sequence<18>{});
}

// a * 10^k rounded half to even to a whole number, exactly: a is
// significand * 2^-shift with a 53-bit significand, so the product is a
// 117-bit whole number over a power of two, and the rounding needs only its
// bits. False where a is not of that form with shift 1..127 (a whole
// number from 2^52, a tiny number) or the result takes more than 64 bits;
// the callers then ask the digits of {fmt}. a is finite and above zero;
// k is 0..19.
bool exact_scaled(double a, int k, std::uint64_t& n) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0) return false;  // subnormal
    const std::uint64_t significand = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int shift = 1075 - biased;
    if (shift < 1 || shift > 127) return false;
    std::uint64_t whole = 0;
    bool half = false, beyond = false;  // the bit below the whole part; any bit below that
#ifdef __SIZEOF_INT128__
    __extension__ typedef unsigned __int128 wide;
    const wide product = static_cast<wide>(significand) * powers_of_ten[k];
    const wide whole_part = product >> shift;
    if ((whole_part >> 64) != 0) return false;
    whole = static_cast<std::uint64_t>(whole_part);
    const wide rest = product - (whole_part << shift), one_half = static_cast<wide>(1) << (shift - 1);
    half = rest >= one_half;
    beyond = (rest & (one_half - 1)) != 0;
#else
    // The product in two halves, from four 32-bit products.
    const std::uint64_t t = powers_of_ten[k];
    const std::uint64_t m0 = significand & 0xffffffffu, m1 = significand >> 32;
    const std::uint64_t t0 = t & 0xffffffffu, t1 = t >> 32;
    const std::uint64_t p00 = m0 * t0, p01 = m0 * t1, p10 = m1 * t0, p11 = m1 * t1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    const std::uint64_t low = (middle << 32) | (p00 & 0xffffffffu);
    const std::uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    if (shift < 64) {
        if ((high >> shift) != 0) return false;
        whole = (low >> shift) | (high << (64 - shift));
        half = ((low >> (shift - 1)) & 1u) != 0;
        beyond = (low & ((std::uint64_t(1) << (shift - 1)) - 1)) != 0;
    } else {
        whole = shift == 64 ? high : high >> (shift - 64);
        const int below = shift - 1;  // the half bit's place
        half = below < 64 ? ((low >> below) & 1u) != 0 : ((high >> (below - 64)) & 1u) != 0;
        beyond = below < 64 ? (low & ((std::uint64_t(1) << below) - 1)) != 0
                            : low != 0 || (high & ((std::uint64_t(1) << (below - 64)) - 1)) != 0;
    }
#endif
    if (half && (beyond || (whole & 1u) != 0)) ++whole;
    n = whole;
    return true;
}

// floor(log10(2^e)) for |e| up to 1,650.
int floor_log10_of_power_of_two(int e) { return static_cast<int>((static_cast<std::int64_t>(e) * 315653) >> 20); }

// The p significant digits of a (finite, above zero) rounded half to even,
// exactly, as a whole number n of p digits and the power of ten x of its
// first; false where exact_scaled cannot give them.
bool exact_general_digits(double a, int precision, std::uint64_t& n, int& x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    // a in [2^e, 2^(e + 1)) for a normal a, so a >= 10^x and a < 10^(x + 2).
    x = floor_log10_of_power_of_two(static_cast<int>(bits >> 52) - 1023);
    int k = precision - 1 - x;
    if (k < 0 || k > 19 || !exact_scaled(a, k, n)) return false;
    if (n >= powers_of_ten[precision]) {
        // The first digit is a place higher, or the rounding carried into
        // it: a digit fewer after the point settles both.
        ++x;
        if (--k < 0 || !exact_scaled(a, k, n)) return false;
        if (n >= powers_of_ten[precision]) {  // 9.99 up to 10.0
            n /= 10;
            ++x;
        }
    }
    return true;
}

// Whether value is a float widened, as the plots' coordinates are: the
// float's shortest digits are then found sooner, and settle as much where
// its wider rounding interval is still narrow enough.
bool is_a_float(double value) {
    return value <= static_cast<double>(std::numeric_limits<float>::max()) &&
           value >= static_cast<double>(std::numeric_limits<float>::min()) &&
           static_cast<double>(static_cast<float>(value)) == value;
}

// %.*g of |value| from its digits found exactly (exact_general_digits),
// or else from its shortest digits; false where those do not settle it. Up to 14 significant digits a normal double's
// rounding interval is narrower than a unit of the 15th; up to 5, a normal float's than a unit of the 6th.
bool put_general_from_shortest(char*& out, double value, int precision) {
    const double a = std::fabs(value);
    if (precision < 1 || precision > 14 || a < std::numeric_limits<double>::min()) return false;
    std::uint64_t n = 0;
    int x = 0;  // the power of ten of the first digit
    if (!exact_general_digits(a, precision, n, x)) {
        const shortest_decimal d =
            precision <= 5 && is_a_float(a) ? shortest_decimal_of(static_cast<float>(a)) : shortest_decimal_of(a);
        n = d.significand;
        const int count = digit_count(n);
        x = d.exponent + count - 1;
        if (count > precision) {
            if (!round_off(n, count - precision)) return false;
            if (n == powers_of_ten[precision]) {  // 9.99 up to 10.0
                n = powers_of_ten[precision - 1];
                ++x;
            }
        } else {
            n *= powers_of_ten[precision - count];
        }
    }
    while (n % 10 == 0) n /= 10;  // %g drops the trailing zeros
    const fmt::format_int text(n);
    const char* const digit = text.data();
    const int kept = static_cast<int>(text.size());
    if (x < -4 || x >= precision) {
        *out++ = digit[0];
        if (kept > 1) {
            *out++ = '.';
            out = put_chars(out, digit + 1, digit + kept);
        }
        *out++ = 'e';
        *out++ = x < 0 ? '-' : '+';
        const int e = x < 0 ? -x : x;
        if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
        *out++ = static_cast<char>('0' + e / 10 % 10);
        *out++ = static_cast<char>('0' + e % 10);
    } else if (x >= 0) {
        const int whole = x + 1;
        if (kept <= whole) {
            out = put_chars(out, digit, digit + kept);
            out = put_zeros(out, whole - kept);
        } else {
            out = put_chars(out, digit, digit + whole);
            *out++ = '.';
            out = put_chars(out, digit + whole, digit + kept);
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        out = put_zeros(out, -x - 1);
        out = put_chars(out, digit, digit + kept);
    }
    return true;
}

// %.*f of |value| from its digits found exactly (exact_scaled), or else
// from its shortest digits; false where those do not settle it. Below 10^9, with at most 5 decimals, a double's
// rounding interval is narrower than a unit of the next decimal; a float's below 2^23 units of it.
bool put_fixed_from_shortest(char*& out, double value, int decimals) {
    static constexpr double next_decimal[6] = {1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6};
    const double a = std::fabs(value);
    if (decimals < 0 || decimals > 5 || !(a < 1e9)) return false;
    // n: the value in units of 10^-decimals, rounded.
    std::uint64_t n = 0;
    if (a != 0.0 && !exact_scaled(a, decimals, n)) {
        const shortest_decimal d = a < 0x1p23 * next_decimal[decimals] && is_a_float(a)
                                       ? shortest_decimal_of(static_cast<float>(a))
                                       : shortest_decimal_of(a);
        n = d.significand;
        const int shift = d.exponent + decimals;
        if (shift >= 0)
            n *= powers_of_ten[shift];  // below 10^9 10^5
        else if (!round_off(n, -shift))
            return false;
    }
    const fmt::format_int text(n);
    const char* const digit = text.data();
    const int count = static_cast<int>(text.size());
    if (count > decimals) {
        out = put_chars(out, digit, digit + count - decimals);
    } else {
        *out++ = '0';
    }
    if (decimals == 0) return true;
    *out++ = '.';
    if (count < decimals) out = put_zeros(out, decimals - count);
    out = put_chars(out, digit + (count > decimals ? count - decimals : 0), digit + count);
    return true;
}

}  // namespace

// The formats are compiled, one for each precision: the pages write their
// coordinates by the thousand, and a format read at run time costs more
// than the digits.
#define TALVORIN_PRECISION_CASES(CASE) \
    CASE(0)                            \
    CASE(1)                            \
    CASE(2)                            \
    CASE(3)                            \
    CASE(4)                            \
    CASE(5) CASE(6) CASE(7) CASE(8) CASE(9) CASE(10) CASE(11) CASE(12) CASE(13) CASE(14) CASE(15) CASE(16) CASE(17)

char* write_general(char* out, double value, int precision) {
    if (put_not_finite(out, value)) return out;
    if (value == 0.0) {
        if (std::signbit(value)) *out++ = '-';
        *out++ = '0';
        return out;
    }
    char* const start = out;
    if (std::signbit(value)) *out++ = '-';
    if (put_general_from_shortest(out, value, precision)) return out;
    out = start;
    switch (precision) {
#define TALVORIN_GENERAL(p) \
    case p:                 \
        return fmt::format_to(out, FMT_COMPILE("{:." #p "g}"), value);
        TALVORIN_PRECISION_CASES(TALVORIN_GENERAL)
#undef TALVORIN_GENERAL
    default:
        return fmt::format_to(out, "{:.{}g}", value, precision);
    }
}

namespace {

// printf's %.*f, the format compiled for each count of decimals 0..17.
char* put_fixed(char* out, double value, int decimals) {
    char* const start = out;
    if (std::signbit(value)) *out++ = '-';
    if (put_fixed_from_shortest(out, value, decimals)) return out;
    out = start;
    switch (decimals) {
#define TALVORIN_FIXED(p) \
    case p:               \
        return fmt::format_to(out, FMT_COMPILE("{:." #p "f}"), value);
        TALVORIN_PRECISION_CASES(TALVORIN_FIXED)
#undef TALVORIN_FIXED
    default:
        return fmt::format_to(out, "{:.{}f}", value, decimals);
    }
}

}  // namespace

std::string general_text(double value) {
    char text[24];
    return std::string(text, write_general(text, value, 6));
}

char* write_fixed(char* out, double value, int decimals) {
    if (put_not_finite(out, value)) return out;
    return put_fixed(out, value, decimals);
}

std::string fixed_text(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    if (std::fabs(value) * scale < 0.5) value = 0.0;
    char text[340];
    return std::string(text, write_fixed(text, value, decimals));
}

std::string optional_fixed_text(const std::optional<double>& value, int decimals) {
    return value ? fixed_text(*value, decimals) : "-";
}

char* write_decimals(char* out, double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    char* const start = out;
    char* end = put_fixed(out, value, decimals);
    // Trailing zeros and a bare point go.
    if (decimals > 0) {
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
    }
    // A value that rounds to zero is written without its sign.
    if (end - start == 2 && start[0] == '-' && start[1] == '0') {
        start[0] = '0';
        return start + 1;
    }
    return end;
}

void append_decimals(std::string& out, double value, int decimals) {
    char digits[340];
    out.append(digits, write_decimals(digits, value, decimals));
}

void put_text(std::ostream& os, const char* text, std::streamsize length) {
    if (!os) return;
    if (os.tie() != nullptr) os.tie()->flush();
    if (os.rdbuf()->sputn(text, length) != length) os.setstate(std::ios::badbit);
}
