#include "text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>

namespace {

// 10^0 .. 10^22, all exact in double.
constexpr double pow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

// The digits are those of the exact product t = |value| 10^s, s chosen so
// that 10^(precision-1) <= t < 10^precision, rounded to an integer half to
// even, which is printf's rounding of the exact binary value in the default
// rounding mode. The layout is %g's (C11 7.21.6.1): with X the decimal
// exponent after rounding, style e when X < -4 or X >= precision, else
// style f with precision - 1 - X decimals; then trailing zeros and a bare
// decimal point go.
char* put_general(char* out, double value, int precision) {
    if (precision < 1 || precision > 9) return nullptr;
    const bool negative = std::signbit(value);
    const double a = std::fabs(value);
    if (a == 0.0) {
        if (negative) *out++ = '-';
        *out++ = '0';
        return out;
    }
    if (!(a >= 1e-5 && a < pow10[precision])) return nullptr;

    // Decimal exponent x, 10^x <= a < 10^(x+1), estimated from the binary
    // exponent e of a (2^e <= a < 2^(e+1)): floor(e log10 2), which is
    // (e * 78913) >> 18 for |e| < 1650, is x or x - 1. The range of t
    // below makes it exact.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int e2 = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    int x = (e2 * 78913) >> 18;
    // Exact when a is a float (24 significant bits) and 5^s has at most 28
    // (s <= 12): the product needs at most 52 of double's 53; otherwise the
    // fused multiply-add shows whether the product was rounded.
    const bool is_float = static_cast<double>(static_cast<float>(a)) == a;
    double t = 0.0;
    for (int tries = 0;; ++tries) {
        const int s = precision - 1 - x;
        if (s < 0 || s > 22 || tries > 2) return nullptr;
        t = a * pow10[s];
        if (!((is_float && s <= 12) || std::fma(a, pow10[s], -t) == 0.0)) return nullptr;
        if (t < pow10[precision - 1])
            --x;
        else if (t >= pow10[precision])
            ++x;
        else
            break;
    }

    // Round to an integer of precision digits (below 10^9), half to even.
    std::uint32_t n = static_cast<std::uint32_t>(t);
    const double fraction = t - static_cast<double>(n);
    if (fraction > 0.5 || (fraction == 0.5 && (n & 1U) != 0)) ++n;
    if (static_cast<double>(n) == pow10[precision]) {
        n /= 10;
        ++x;
    }

    // The digits, two at a time.
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[9];
    int i = precision;
    while (i >= 2) {
        const std::uint32_t r = n % 100;
        n /= 100;
        digits[i - 2] = pairs[2 * r];
        digits[i - 1] = pairs[2 * r + 1];
        i -= 2;
    }
    if (i == 1) digits[0] = static_cast<char>('0' + n);
    int kept = precision;  // significant digits left without trailing zeros
    while (kept > 1 && digits[kept - 1] == '0') --kept;

    if (negative) *out++ = '-';
    if (x < -4 || x >= precision) {
        *out++ = digits[0];
        if (kept > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + kept, out);
        }
        // |x| <= 5 here: two exponent digits.
        *out++ = 'e';
        *out++ = x < 0 ? '-' : '+';
        const int e = x < 0 ? -x : x;
        *out++ = static_cast<char>('0' + e / 10);
        *out++ = static_cast<char>('0' + e % 10);
    } else if (x >= 0) {
        out = std::copy(digits, digits + x + 1, out);
        if (kept > x + 1) {
            *out++ = '.';
            out = std::copy(digits + x + 1, digits + kept, out);
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -x - 1, '0');
        out = std::copy(digits, digits + kept, out);
    }
    return out;
}

char* write_general(char* out, double value, int precision) {
    char* fast = put_general(out, value, precision);
    if (fast != nullptr) return fast;
    return std::to_chars(out, out + 24, value, std::chars_format::general, precision).ptr;
}

std::string general_text(double value) {
    char text[24];
    return std::string(text, write_general(text, value, 6));
}

namespace {

// Writes a double as std::num_put<char> does. It handles no field width, no
// showpos and no uppercase, and showpoint only in fixed-point with decimals,
// where it changes nothing; those states, and the others, go to the base.
// Fixed-point is printf's %.*f, which std::to_chars gives exactly; the
// default notation is %.*g, by put_general or std::to_chars.
class fast_num_put : public std::num_put<char> {
protected:
    iter_type do_put(iter_type out, std::ios_base& str, char fill, double value) const override {
        const std::ios::fmtflags flags = str.flags();
        const std::ios::fmtflags notation = flags & std::ios::floatfield;
        const std::streamsize precision = str.precision();
        if (str.width() != 0 || (flags & (std::ios::showpos | std::ios::uppercase)) != 0 || precision < 0 ||
            precision > 17)
            return std::num_put<char>::do_put(out, str, fill, value);

        const int digits = static_cast<int>(precision);
        char text[400];  // fixed-point of 1e308 with 17 decimals
        char* end = nullptr;
        if (notation == std::ios::fixed && (digits > 0 || (flags & std::ios::showpoint) == 0)) {
            const std::to_chars_result r =
                std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits);
            if (r.ec == std::errc()) end = r.ptr;
        } else if (notation == std::ios::fmtflags() && (flags & std::ios::showpoint) == 0) {
            const int significant = digits == 0 ? 1 : digits;  // %.0g is %.1g
            end = write_general(text, value, significant);
        }
        if (end == nullptr) return std::num_put<char>::do_put(out, str, fill, value);
        return std::copy(text, end, out);
    }
};

}  // namespace

const std::locale& fast_number_locale() {
    static const std::locale locale(std::locale::classic(), new fast_num_put);
    return locale;
}

namespace {

// write_decimals for the values a page holds: value times 10^decimals
// rounded to a whole number of at most 18 digits, when that product lies
// far enough from a half for its rounding error (below 1e-6 for products
// under 1e9) not to change the digit; nullptr otherwise. to_chars gives the
// same digits, at ten times the cost.
char* put_decimals(char* out, double value, int decimals) {
    static const double powers[10] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < 0 || decimals > 9) return nullptr;
    const double scaled = value * powers[decimals];
    if (!(std::fabs(scaled) < 1e9)) return nullptr;
    const double whole = std::nearbyint(scaled);
    if (std::fabs(std::fabs(scaled - whole) - 0.5) < 1e-6) return nullptr;
    long long units = static_cast<long long>(whole);
    if (units == 0) {
        *out++ = '0';
        return out;
    }
    if (units < 0) {
        *out++ = '-';
        units = -units;
    }
    // The digits backwards, then the trailing zeros of the decimals dropped.
    char digits[24];
    int count = 0;
    while (units > 0) {
        digits[count++] = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    int first_kept = 0;  // index of the lowest digit written
    while (first_kept < decimals && digits[first_kept] == '0') ++first_kept;
    for (int k = std::max(count, decimals + 1) - 1; k >= first_kept; --k) {
        if (k == decimals - 1) *out++ = '.';
        *out++ = (k < count) ? digits[k] : '0';
    }
    return out;
}

}  // namespace

char* write_decimals(char* out, double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    if (char* fast = put_decimals(out, value, decimals)) return fast;
    char* end = std::to_chars(out, out + 330 + decimals, value, std::chars_format::fixed, decimals).ptr;
    char* point = std::find(out, end, '.');
    if (point != end) {
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
    }
    // "-0" and "-0.000" round to zero: no sign.
    if (end - out == 2 && out[0] == '-' && out[1] == '0') {
        out[0] = '0';
        end = out + 1;
    }
    return end;
}

void append_decimals(std::string& out, double value, int decimals) {
    char digits[340];
    out.append(digits, write_decimals(digits, value, decimals));
}
