#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>
#include <ostream>

// Every digit written here is that of the exact binary value, rounded half
// to even at the last digit kept: what printf writes in the C locale and the
// default rounding mode, and what std::to_chars writes for a format and a
// precision. No standard-library conversion is used, so every build (GNU,
// LLVM and MinGW libraries alike) writes the same characters.

namespace {

using u64 = std::uint64_t;
// GCC and clang on 64-bit targets; the extension keeps -Wpedantic quiet.
__extension__ typedef unsigned __int128 u128;

struct power_tables {
    u64 five[28];  // 5^0 .. 5^27, all below 2^63
    u64 ten[20];   // 10^0 .. 10^19, all below 2^64
};

constexpr power_tables make_powers() {
    power_tables t{};
    t.five[0] = 1;
    for (int k = 1; k < 28; ++k) t.five[k] = t.five[k - 1] * 5;
    t.ten[0] = 1;
    for (int k = 1; k < 20; ++k) t.ten[k] = t.ten[k - 1] * 10;
    return t;
}

constexpr power_tables powers = make_powers();

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A finite, nonzero magnitude as m 2^e with m an integer below 2^53.
struct binary_value {
    u64 m;
    int e;
};

binary_value decompose(double a) {
    u64 bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const u64 fraction = bits & ((u64{1} << 52) - 1);
    if (biased == 0) return {fraction, -1074};  // subnormal
    return {fraction | (u64{1} << 52), biased - 1075};
}

// floor(log2 of m 2^e), m > 0.
int binary_exponent(const binary_value& v) {
    if ((v.m >> 52) != 0) return 52 + v.e;  // a normal number
    int top = 51;
    while ((v.m >> top) == 0) --top;
    return top + v.e;
}

// Writes the count lowest decimal digits of n, two at a time from the end;
// in 32-bit arithmetic, which is cheaper, once n fits.
void put_digits(char* out, u64 n, int count) {
    while (count >= 2 && n > 0xffffffffu) {
        const unsigned r = static_cast<unsigned>(n % 100);
        n /= 100;
        count -= 2;
        out[count] = digit_pairs[2 * r];
        out[count + 1] = digit_pairs[2 * r + 1];
    }
    std::uint32_t small = static_cast<std::uint32_t>(n);
    while (count >= 2) {
        const std::uint32_t r = small % 100;
        small /= 100;
        count -= 2;
        out[count] = digit_pairs[2 * r];
        out[count + 1] = digit_pairs[2 * r + 1];
    }
    if (count == 1) out[0] = static_cast<char>('0' + small % 10);
}

// Writes the decimal digits of n (no leading zeros; "0" for 0) and returns
// the end.
char* put_integer(char* out, u64 n) {
    int count = 1;
    while (count < 20 && n >= powers.ten[count]) ++count;
    put_digits(out, n, count);
    return out + count;
}

// round(m 2^e 10^s), half to even, computed exactly in 128-bit integers;
// false, n untouched, where that needs more: 10^|s| beyond the tables, an
// intermediate beyond 128 bits or a result beyond 64.
bool scaled_round_fast(const binary_value& v, int s, u64& n) {
    u64 whole = 0;
    bool up = false;
    if (s >= 0) {
        if (s > 27) return false;
        const u128 p = static_cast<u128>(v.m) * powers.five[s];  // below 2^116
        const int t = v.e + s;                                   // the value is p 2^t
        if (t >= 0) {
            if (t >= 64 || (p >> (64 - t)) != 0) return false;
            n = static_cast<u64>(p << t);
            return true;
        }
        const int k = -t;
        if (k < 64 && (p >> 64) == 0) {  // the common case, in 64 bits
            const u64 low = static_cast<u64>(p);
            const u64 rest = low & ((u64{1} << k) - 1);
            const u64 half = u64{1} << (k - 1);
            whole = low >> k;
            up = rest > half || (rest == half && (whole & 1) != 0);
            if (up) ++whole;  // no overflow: whole < 2^63
            n = whole;
            return true;
        }
        if (k > 116) {  // p < 2^116 <= 2^(k-1): below one half
            n = 0;
            return true;
        }
        const u128 q = p >> k;
        if ((q >> 64) != 0) return false;
        const u128 rest = p - (q << k);
        const u128 half = static_cast<u128>(1) << (k - 1);
        whole = static_cast<u64>(q);
        up = rest > half || (rest == half && (whole & 1) != 0);
    } else {
        if (s < -19) return false;
        const u64 ten = powers.ten[-s];
        u128 numerator = 0, denominator = 0;  // the value is their quotient
        if (v.e >= 0) {
            if (v.e > 74) return false;
            numerator = static_cast<u128>(v.m) << v.e;
            denominator = ten;
        } else {
            if (v.e < -63) return false;
            numerator = v.m;
            denominator = static_cast<u128>(ten) << -v.e;
        }
        const u128 q = numerator / denominator;
        if ((q >> 64) != 0) return false;
        const u128 twice_rest = (numerator - q * denominator) << 1;  // below 2^128
        whole = static_cast<u64>(q);
        up = twice_rest > denominator || (twice_rest == denominator && (whole & 1) != 0);
    }
    if (up) {
        if (whole == ~u64{0}) return false;
        ++whole;
    }
    n = whole;
    return true;
}

// scaled_round_fast for the values a run writes most, inline: a product
// m 5^s in 64 bits shifted right, as for 0.001 to 10^6 with a few digits.
inline bool scaled_round(const binary_value& v, int s, u64& n) {
    if (s >= 0 && s <= 27) {
        const u128 p = static_cast<u128>(v.m) * powers.five[s];
        const int k = -(v.e + s);
        if (k > 0 && k < 64 && (p >> 64) == 0) {
            const u64 low = static_cast<u64>(p);
            const u64 rest = low & ((u64{1} << k) - 1);
            const u64 half = u64{1} << (k - 1);
            u64 whole = low >> k;
            if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
            n = whole;
            return true;
        }
    }
    return scaled_round_fast(v, s, n);
}

// Writes n as count digits (n < 10^count) with a decimal point after the
// first whole of them, none when whole >= count, from the last digit back;
// returns the end.
template <typename unsigned_type>
char* put_digits_with_point(char* out, unsigned_type n, int count, int whole) {
    const int fraction = count > whole ? count - whole : 0;
    char* const end = out + count + (fraction > 0 ? 1 : 0);
    char* p = end;
    for (int i = 0; i < fraction; ++i) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (fraction > 0) *--p = '.';
    while (p > out) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return end;
}

// The same, in 32-bit arithmetic where n fits, which is cheaper.
char* put_with_point(char* out, u64 n, int count, int whole) {
    if (n <= 0xffffffffu) return put_digits_with_point(out, static_cast<std::uint32_t>(n), count, whole);
    return put_digits_with_point(out, n, count, whole);
}

// The number of decimal digits of n, at least 1: from the number of its
// bits b, floor(b log10 2) (1233 / 4096 is log10 2 to within 1e-5) is the
// count or one less.
int digit_count(u64 n) {
    const int bits = 64 - __builtin_clzll(n | 1);
    const int guess = (bits * 1233) >> 12;  // 0..19
    return n >= powers.ten[guess] ? guess + 1 : (guess > 0 ? guess : 1);
}

// The exact decimal expansion of m 2^e: every digit of the integer m 2^e,
// or of m 5^k with the point k places from its end for e = -k; big
// integers in base 10^9. Up to 767 significant digits (the smallest
// subnormal) or 309 integer digits (the largest double).
struct exact_expansion {
    char digits[800];  // significant digits, no leading or trailing zeros
    int count = 0;
    int point = 0;  // the value is 0.digits times 10^point
};

void expand(const binary_value& v, exact_expansion& x) {
    constexpr std::uint32_t base = 1000000000;
    std::uint32_t limbs[90];  // least significant first
    int size = 0;
    for (u64 m = v.m; m != 0; m /= base) limbs[size++] = static_cast<std::uint32_t>(m % base);
    const auto multiply = [&](std::uint32_t factor) {
        u64 carry = 0;
        for (int i = 0; i < size; ++i) {
            const u64 product = static_cast<u64>(limbs[i]) * factor + carry;
            limbs[i] = static_cast<std::uint32_t>(product % base);
            carry = product / base;
        }
        for (; carry != 0; carry /= base) limbs[size++] = static_cast<std::uint32_t>(carry % base);
    };
    int exponent10 = 0;  // the value is the big integer times 10^exponent10
    if (v.e >= 0) {
        for (int left = v.e; left > 0; left -= 29) multiply(std::uint32_t{1} << std::min(left, 29));
    } else {
        for (int left = -v.e; left > 0; left -= 13)
            multiply(static_cast<std::uint32_t>(powers.five[std::min(left, 13)]));
        exponent10 = v.e;
    }
    char* out = put_integer(x.digits, limbs[size - 1]);
    for (int i = size - 2; i >= 0; --i) {
        std::uint32_t limb = limbs[i];
        for (int k = 8; k >= 0; --k) {
            out[k] = static_cast<char>('0' + limb % 10);
            limb /= 10;
        }
        out += 9;
    }
    const int all = static_cast<int>(out - x.digits);
    x.point = all + exponent10;
    x.count = all;
    while (x.digits[x.count - 1] == '0') --x.count;
}

// Writes the digits of round(m 2^e 10^s), half to even, from the exact
// expansion: the first point + s digits, rounded at the next ones, padded
// with zeros; "0" or "1" where none is kept. Returns the end.
char* put_scaled_exact(char* out, const binary_value& v, int s) {
    exact_expansion x;
    expand(v, x);
    const int kept = x.point + s;
    if (kept < 0) {
        *out++ = '0';
        return out;
    }
    if (kept == 0) {  // above one half only if the digits are more than "5"
        *out++ = (x.digits[0] > '5' || (x.digits[0] == '5' && x.count > 1)) ? '1' : '0';
        return out;
    }
    if (kept >= x.count) {
        out = std::copy(x.digits, x.digits + x.count, out);
        return std::fill_n(out, kept - x.count, '0');
    }
    const char next = x.digits[kept];
    const bool up = next > '5' || (next == '5' && (kept + 1 < x.count || (x.digits[kept - 1] - '0') % 2 != 0));
    char* first = out;
    out = std::copy(x.digits, x.digits + kept, out);
    if (up) {
        char* p = out - 1;
        while (p >= first && *p == '9') *p-- = '0';
        if (p >= first) {
            ++*p;
        } else {  // all nines: one digit more
            *first = '1';
            *out++ = '0';
        }
    }
    return out;
}

// Writes "inf", "-inf", "nan" or "-nan" as printf does; false for a finite value.
bool put_not_finite(char*& out, double value) {
    if (std::isfinite(value)) return false;
    if (std::signbit(value)) *out++ = '-';
    out = std::copy_n(std::isnan(value) ? "nan" : "inf", 3, out);
    return true;
}

// The precision significant digits of v, from its exact expansion, for the
// values beyond the 128-bit products; x is the decimal exponent estimated,
// set to the one after rounding. Out of line: rare, and its buffers would
// weigh on every call.
__attribute__((noinline)) u64 general_digits_exact(const binary_value& v, int precision, int& x) {
    char digits[24];  // precision digits, or one more on a wrong estimate
    char* end = put_scaled_exact(digits, v, precision - 1 - x);
    if (end - digits > precision) {  // a >= 10^(x+1), or rounded up to it
        ++x;
        end = put_scaled_exact(digits, v, precision - 1 - x);
    }
    if (end - digits > precision) ++x;  // rounded up to 10^precision: 1000...
    u64 n = 0;
    for (int k = 0; k < precision; ++k) n = n * 10 + static_cast<u64>(digits[k] - '0');
    return n;
}

// Writes the count digits of n (10^(count-1) <= n < 10^count, count <= 9)
// from d[0], two at a time from the end.
void put_digits32(char* d, std::uint32_t n, int count) {
    char* p = d + count;
    while (n >= 100) {
        const std::uint32_t r = n % 100;
        n /= 100;
        p -= 2;
        std::memcpy(p, digit_pairs + 2 * r, 2);
    }
    if (n >= 10)
        std::memcpy(p - 2, digit_pairs + 2 * n, 2);
    else
        p[-1] = static_cast<char>('0' + n);
}

// The %g layout of the precision (1..9) digits n times 10^(x+1-precision),
// with whole digits before the point (0: "0.00ddd"): in 32-bit arithmetic,
// with copies of fixed size that stay within the 24 characters that out
// (one past a sign) has room for.
char* put_general_layout(char* out, std::uint32_t n, int precision, int x, int whole) {
    int count = precision;
    const int least = whole > 1 ? whole : 1;
    while (count > least && n % 10 == 0) {
        n /= 10;
        --count;
    }
    char d[24] = {};
    put_digits32(d, n, count);
    if (x < -4 || x >= precision) {
        out[0] = d[0];
        if (count > 1) {
            out[1] = '.';
            std::memcpy(out + 2, d + 1, 8);
            out += count + 1;
        } else {
            out += 1;
        }
        *out++ = 'e';
        *out++ = x < 0 ? '-' : '+';
        const int e = x < 0 ? -x : x;  // at most 324
        if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
        *out++ = static_cast<char>('0' + e / 10 % 10);
        *out++ = static_cast<char>('0' + e % 10);
        return out;
    }
    if (x >= 0) {  // count >= whole
        std::memcpy(out, d, 16);
        if (count == whole) return out + whole;
        out[whole] = '.';
        std::memcpy(out + whole + 1, d + whole, 8);
        return out + count + 1;
    }
    std::memcpy(out, "0.0000", 6);  // "0." and -x-1 <= 4 zeros
    out += 1 - x;
    std::memcpy(out, d, 16);
    return out + count;
}

}  // namespace

// The layout is %g's (C11 7.21.6.1): with X the decimal exponent after
// rounding to precision digits, style e when X < -4 or X >= precision, else
// style f with precision - 1 - X decimals; then trailing zeros and a bare
// decimal point go.
char* write_general(char* out, double value, int precision) {
    if (put_not_finite(out, value)) return out;
    if (std::signbit(value)) *out++ = '-';
    const double a = std::fabs(value);
    if (a == 0.0) {
        *out++ = '0';
        return out;
    }
    const binary_value v = decompose(a);
    // Decimal exponent x of a, 10^x <= a < 10^(x+1), first estimated from
    // the binary one e (2^e <= a < 2^(e+1)): floor(e log10 2), which is
    // (e * 78913) >> 18 for |e| < 1650, is x or x - 1. The rounded digits
    // show which: precision + 1 of them for x - 1.
    int x = (binary_exponent(v) * 78913) >> 18;
    // 10^(x+1) as a double, exact from 10^0 up and a little above the power
    // below 10^0, so a >= it only if a >= 10^(x+1): x is then right for
    // these magnitudes, and otherwise the rounded digits tell.
    static constexpr double tens[28] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,
                                        1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14,
                                        1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (x + 1 >= -5 && x + 1 <= 22 && a >= tens[x + 1 + 5]) ++x;
    u64 n = 0;
    if (scaled_round(v, precision - 1 - x, n) &&
        (n < powers.ten[precision] || scaled_round(v, precision - 1 - ++x, n))) {
        if (n == powers.ten[precision]) {  // rounded up to 10^precision: 1000...
            n = powers.ten[precision - 1];
            ++x;
        }
    } else {
        n = general_digits_exact(v, precision, x);
    }
    // n holds the precision significant digits; the ones after the point
    // that are trailing zeros go.
    const bool scientific = x < -4 || x >= precision;
    const int whole = scientific ? 1 : (x >= 0 ? x + 1 : 0);  // digits before the point
    if (precision <= 9) return put_general_layout(out, static_cast<std::uint32_t>(n), precision, x, whole);
    int count = precision;
    while (count > std::max(whole, 1) && n % 10 == 0) {
        n /= 10;
        --count;
    }
    if (!scientific && x < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -x - 1, '0');
    }
    out = put_with_point(out, n, count, whole > 0 ? whole : count);
    if (scientific) {
        *out++ = 'e';
        *out++ = x < 0 ? '-' : '+';
        const int e = x < 0 ? -x : x;
        if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
        *out++ = static_cast<char>('0' + e / 10 % 10);
        *out++ = static_cast<char>('0' + e % 10);
    }
    return out;
}

std::string general_text(double value) {
    char text[24];
    return std::string(text, write_general(text, value, 6));
}

namespace {

// put_fixed_magnitude from the exact expansion, for the values beyond the
// 64-bit results; out of line, like general_digits_exact.
__attribute__((noinline)) char* put_fixed_exact(char* out, const binary_value& v, int decimals, bool trim, bool& zero) {
    char digits[340];
    char* end = put_scaled_exact(digits, v, decimals);
    const int count = static_cast<int>(end - digits);
    zero = count == 1 && digits[0] == '0';
    if (count > decimals) {
        out = std::copy(digits, end - decimals, out);
    } else {
        *out++ = '0';
    }
    if (decimals == 0) return out;
    char* point = out;
    *out++ = '.';
    if (count < decimals) {
        out = std::fill_n(out, decimals - count, '0');
        out = std::copy(digits, end, out);
    } else {
        out = std::copy(end - decimals, end, out);
    }
    if (trim) {
        while (out[-1] == '0') --out;
        if (out - 1 == point) --out;
    }
    return out;
}

// Writes |value| (finite) in fixed-point with decimals digits after the
// point; with trim, trailing zeros and a bare point go. Returns the end,
// and in zero whether every digit written is 0.
char* put_fixed_magnitude(char* out, double value, int decimals, bool trim, bool& zero) {
    const double a = std::fabs(value);
    u64 n = 0;
    const binary_value v = a == 0.0 ? binary_value{0, 0} : decompose(a);
    if (a == 0.0 || scaled_round(v, decimals, n)) {
        zero = n == 0;
        // n is round(a 10^decimals): its last decimals digits follow the point.
        int fraction = decimals;
        if (trim) {
            while (fraction > 0 && n % 10 == 0 && n != 0) {
                n /= 10;
                --fraction;
            }
            if (n == 0) fraction = 0;
        }
        const int count = digit_count(n);
        if (n <= 0xffffffffu) {  // in 32-bit arithmetic, with copies of fixed size
            char d[32] = {};
            put_digits32(d, static_cast<std::uint32_t>(n), count);
            if (count > fraction) {
                const int whole = count - fraction;
                std::memcpy(out, d, 16);
                if (fraction == 0) return out + whole;
                out[whole] = '.';
                std::memcpy(out + whole + 1, d + whole, 16);
                return out + count + 1;
            }
            *out++ = '0';
            *out++ = '.';
            out = std::fill_n(out, fraction - count, '0');
            std::memcpy(out, d, 16);
            return out + count;
        }
        if (count <= fraction) {  // 0.00ddd
            *out++ = '0';
            *out++ = '.';
            out = std::fill_n(out, fraction - count, '0');
            return put_with_point(out, n, count, count);
        }
        return put_with_point(out, n, count, count - fraction);
    }
    return put_fixed_exact(out, v, decimals, trim, zero);
}

}  // namespace

char* write_fixed(char* out, double value, int decimals) {
    if (put_not_finite(out, value)) return out;
    if (std::signbit(value)) *out++ = '-';
    bool zero = false;
    return put_fixed_magnitude(out, value, decimals, false, zero);
}

namespace {

// Writes a number as std::num_put<char> does. It handles no field width, no
// showpos and no uppercase, and showpoint only in fixed-point with decimals,
// where it changes nothing; those states, the others and the values that
// are not finite go to the base. Fixed-point is printf's %.*f, the default
// notation %.*g, both by the routines above; a long is written in decimal
// only, without grouping, as the classic locale does.
class fast_num_put : public std::num_put<char> {
protected:
    iter_type do_put(iter_type out, std::ios_base& str, char fill, double value) const override {
        const std::ios::fmtflags flags = str.flags();
        const std::ios::fmtflags notation = flags & std::ios::floatfield;
        const std::streamsize precision = str.precision();
        if (str.width() != 0 || (flags & (std::ios::showpos | std::ios::uppercase)) != 0 || precision < 0 ||
            precision > 17 || !std::isfinite(value))
            return std::num_put<char>::do_put(out, str, fill, value);

        const int digits = static_cast<int>(precision);
        char text[400];  // fixed-point of 1e308 with 17 decimals
        char* end = nullptr;
        if (notation == std::ios::fixed && (digits > 0 || (flags & std::ios::showpoint) == 0)) {
            end = write_fixed(text, value, digits);
        } else if (notation == std::ios::fmtflags() && (flags & std::ios::showpoint) == 0) {
            const int significant = digits == 0 ? 1 : digits;  // %.0g is %.1g
            end = write_general(text, value, significant);
        }
        if (end == nullptr) return std::num_put<char>::do_put(out, str, fill, value);
        return std::copy(text, end, out);
    }

    iter_type do_put(iter_type out, std::ios_base& str, char fill, long value) const override {
        const std::ios::fmtflags flags = str.flags();
        const std::ios::fmtflags base = flags & std::ios::basefield;
        if (str.width() != 0 || (flags & std::ios::showpos) != 0 || (base != std::ios::dec && base != 0))
            return std::num_put<char>::do_put(out, str, fill, value);
        char text[24];
        char* end = text;
        u64 magnitude = static_cast<u64>(value);
        if (value < 0) {
            *end++ = '-';
            magnitude = ~magnitude + 1;  // also right for the most negative long
        }
        end = put_integer(end, magnitude);
        return std::copy(text, end, out);
    }
};

}  // namespace

const std::locale& fast_number_locale() {
    static const std::locale locale(std::locale::classic(), new fast_num_put);
    return locale;
}

char* write_decimals(char* out, double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    char* sign = out;
    if (std::signbit(value)) *out++ = '-';
    bool zero = false;
    char* end = put_fixed_magnitude(out, value, decimals, true, zero);
    if (!zero) return end;
    // A value that rounds to zero is written without its sign.
    *sign = '0';
    return sign + 1;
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
