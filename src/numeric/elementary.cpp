#include "numeric/elementary.h"

#include <cstdint>
#include <cstring>
#include <limits>

// Each function computes its value as a double-double (an unevaluated sum
// hi + lo of two doubles, about 104 bits) and returns hi, the double nearest
// to that sum: the correctly rounded result unless the exact value lies
// within about 2^-100 of a point halfway between two doubles. The arithmetic
// is Dekker's and Knuth's error-free transformations (T. J. Dekker, "A
// floating-point technique for extending the available precision", Numer.
// Math. 18, 1971), which need round-to-nearest doubles and no fused
// multiply-add where the code does not ask for one.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace {

struct dd {
    double hi;
    double lo;
};

// a + b exactly, as the rounded sum and its error.
dd two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same where |a| >= |b| (or a is 0).
dd fast_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a = hi + lo with each half of 26 bits or fewer; 134217729 = 2^27 + 1.
void split(double a, double& hi, double& lo) {
    const double t = 134217729.0 * a;
    hi = t - (t - a);
    lo = a - hi;
}

// a * b exactly, as the rounded product and its error (|a b| < 2^995).
dd two_prod(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

dd operator+(dd a, dd b) {
    dd s = two_sum(a.hi, b.hi);
    const dd t = two_sum(a.lo, b.lo);
    s.lo += t.hi;
    s = fast_two_sum(s.hi, s.lo);
    s.lo += t.lo;
    return fast_two_sum(s.hi, s.lo);
}

dd operator-(dd a) { return {-a.hi, -a.lo}; }
dd operator-(dd a, dd b) { return a + (-b); }

dd operator*(dd a, dd b) {
    dd p = two_prod(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return fast_two_sum(p.hi, p.lo);
}

dd operator*(dd a, double b) {
    dd p = two_prod(a.hi, b);
    p.lo += a.lo * b;
    return fast_two_sum(p.hi, p.lo);
}

dd operator/(dd a, dd b) {
    const double q1 = a.hi / b.hi;
    dd r = a - b * q1;
    const double q2 = r.hi / b.hi;
    r = r - b * q2;
    const double q3 = r.hi / b.hi;
    return fast_two_sum(q1, q2) + dd{q3, 0.0};
}

dd operator/(dd a, double b) { return a / dd{b, 0.0}; }

bool greater(dd a, dd b) { return a.hi > b.hi || (a.hi == b.hi && a.lo > b.lo); }

// Constants to 106 bits and more: pi as three doubles, the rest as two.
constexpr dd pi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr double pi_3 = -0x1.f1976b7ed8fbcp-109;
constexpr double half_pi_1 = 0x1.921fb54442d18p+0;
constexpr double half_pi_2 = 0x1.1a62633145c07p-54;
constexpr double half_pi_3 = -0x1.f1976b7ed8fbcp-110;
constexpr dd half_pi = {half_pi_1, half_pi_2};
constexpr dd quarter_pi = {half_pi_1 / 2, half_pi_2 / 2};
constexpr dd ln2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr dd log2_10 = {0x1.a934f0979a371p+1, 0x1.7f2495fb7fa6dp-53};

constexpr double smallest_subnormal = std::numeric_limits<double>::denorm_min();

// 2^k for -1022 <= k <= 1023, built from its bits.
double power_of_two(int k) {
    const std::uint64_t bits = static_cast<std::uint64_t>(k + 1023) << 52;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// v 2^k with one rounding at most, at the end.
double scaled(double v, int k) {
    while (k > 1023) {
        v *= power_of_two(1023);
        k -= 1023;
    }
    if (k >= -1022) return v * power_of_two(k);
    // Exact steps down to 2^-1022 times the rest, then the one rounding.
    while (k < -1022 - 1022) {
        v *= power_of_two(-1022);
        k += 1022;
    }
    return (v * power_of_two(-1022)) * power_of_two(k + 1022);
}

// (hi + lo) 2^k rounded once to the nearest double, for hi + lo between 0.5
// and 2 and a result that may be subnormal: the scaling of hi rounds to the
// subnormal grid, and lo decides where hi lies just at or near a midpoint.
double scaled_rounded(dd v, int k) {
    double q = scaled(v.hi, k);
    if (q == 0.0 || q >= std::numeric_limits<double>::min()) return q;
    const double back = scaled(q, -k);           // exact: q is a multiple of 2^-1074
    const dd rest = two_sum(v.hi - back, v.lo);  // what q lacks, in the units of v
    const double half_ulp = scaled(smallest_subnormal, -k) / 2;
    if (greater(rest, dd{half_ulp, 0.0}))
        q += smallest_subnormal;
    else if (greater(dd{-half_ulp, 0.0}, rest))
        q -= smallest_subnormal;
    return q;
}

// exp(r) for |r| <= 0.36: the Taylor series of exp(s) - 1 at s = r / 2^10,
// then ten doublings (e^2s - 1 = 2 (e^s - 1) + (e^s - 1)^2), which keep the
// relative error of the small part small.
dd exp_small(dd r) {
    const dd s = r * 0x1p-10;
    // |s| < 3.6e-4: s^9 / 9! < 1e-36, far below the 2^-104 kept.
    dd sum = {1.0, 0.0};
    for (int n = 8; n >= 2; --n) sum = dd{1.0, 0.0} + (s * sum) / static_cast<double>(n);
    dd q = s * sum;  // e^s - 1
    for (int k = 0; k < 10; ++k) q = q * 2.0 + q * q;
    return dd{1.0, 0.0} + q;
}

// sin(z) and cos(z) for |z| <= pi/4 (plus rounding) by their Taylor series:
// z^28 / 28! < 4e-33 there, below the 2^-104 kept.
dd sin_reduced(dd z) {
    const dd z2 = z * z;
    dd sum = {1.0, 0.0};
    for (int k = 13; k >= 1; --k) sum = dd{1.0, 0.0} - (z2 * sum) / static_cast<double>((2 * k) * (2 * k + 1));
    return z * sum;
}

dd cos_reduced(dd z) {
    const dd z2 = z * z;
    dd sum = {1.0, 0.0};
    for (int k = 14; k >= 1; --k) sum = dd{1.0, 0.0} - (z2 * sum) / static_cast<double>((2 * k - 1) * (2 * k));
    return sum;
}

// x - j pi/2 for the whole number j nearest to x / (pi/2), with pi/2 in
// three parts so that the remainder keeps its bits next to a multiple of
// pi/2; |x| <= 2^20.
dd reduced(double x, int& j) {
    const double n = std::floor(x / half_pi_1 + 0.5);
    j = static_cast<int>(n);
    // n half_pi_1 and n half_pi_2 exactly; n has 21 bits or fewer.
    const dd a = two_prod(n, half_pi_1);
    const dd b = two_prod(n, half_pi_2);
    dd z = two_sum(x, -a.hi);
    z = z + dd{-a.lo, 0.0};
    z = z - b;
    return z - dd{n * half_pi_3, 0.0};
}

constexpr double reduction_limit = 0x1p20;

}  // namespace

namespace portable {

double exp10(double x) {
    if (x != x) return x;
    if (x > 309.0) return std::numeric_limits<double>::infinity();
    if (x < -324.0) return 0.0;
    // 10^x = 2^k 2^f with k whole and |f| <= 1/2, 2^f = exp(f ln 2).
    const dd t = two_prod(x, log2_10.hi) + dd{x * log2_10.lo, 0.0};
    const double k = std::floor(t.hi + 0.5);
    const dd f = two_sum(t.hi - k, t.lo);  // t.hi - k is exact
    const dd e = exp_small(f * ln2);
    return scaled_rounded(e, static_cast<int>(k));
}

double log10(double x) {
    if (x != x) return x;
    if (x < 0.0) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0) return -std::numeric_limits<double>::infinity();
    if (x == std::numeric_limits<double>::infinity()) return x;
    // x = m 2^e, m in [1, 2) for x >= 1 and in [1/2, 1) below, so that
    // log10 x = y log10 2 + ln(m) / ln 10 with y = e or e + 1. log10 2 is
    // split so that y log10_2_hi is exact; the sum is formed as in the
    // classic method of the GNU C library, which rounds some results to the
    // neighbour of the nearest double, so that both give the same double.
    int e = 0;
    if (x < std::numeric_limits<double>::min()) {
        x *= 0x1p54;
        e = -54;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    e += static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    const std::uint64_t exponent_of_m = e < 0 ? 1022 : 1023;
    bits = (bits & ((std::uint64_t{1} << 52) - 1)) | (exponent_of_m << 52);
    double m;
    std::memcpy(&m, &bits, sizeof m);
    const double y = static_cast<double>(e < 0 ? e + 1 : e);
    constexpr double inverse_ln10 = 0x1.bcb7b1526e50ep-2;  // 1 / ln 10, rounded
    constexpr double log10_2_hi = 0x1.34413509f6000p-2;    // log10 2 in 40 bits
    constexpr double log10_2_lo = 0x1.9fef311f12b36p-42;   // log10 2 - log10_2_hi, rounded
    const double z = y * log10_2_lo + inverse_ln10 * ln(m);
    return z + y * log10_2_hi;
}

double ln(double m) {
    // m = w 2^j with w in [sqrt(1/2), sqrt(2)), j in -1..1.
    int j = 0;
    if (m > 0x1.6a09e667f3bcdp+0) {
        m /= 2;
        j = 1;
    } else if (m < 0x1.6a09e667f3bcdp-1) {
        m *= 2;
        j = -1;
    }
    // ln w = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), s = (w - 1)/(w + 1),
    // |s| <= 0.172: s^44 / 45 < 3e-36.
    const dd s = dd{m - 1.0, 0.0} / two_sum(m, 1.0);  // w - 1 is exact
    const dd s2 = s * s;
    dd sum = dd{1.0, 0.0} / 45.0;
    for (int k = 21; k >= 0; --k) sum = dd{1.0, 0.0} / static_cast<double>(2 * k + 1) + s2 * sum;
    return (ln2 * static_cast<double>(j) + s * sum * 2.0).hi;
}

double sin(double x) {
    if (!(x >= -reduction_limit && x <= reduction_limit)) return std::sin(x);
    int j = 0;
    const dd z = reduced(x, j);
    switch (j & 3) {
    case 0:
        return sin_reduced(z).hi;
    case 1:
        return cos_reduced(z).hi;
    case 2:
        return -sin_reduced(z).hi;
    default:
        return -cos_reduced(z).hi;
    }
}

double cos(double x) {
    if (!(x >= -reduction_limit && x <= reduction_limit)) return std::cos(x);
    int j = 0;
    const dd z = reduced(x, j);
    switch (j & 3) {
    case 0:
        return cos_reduced(z).hi;
    case 1:
        return -sin_reduced(z).hi;
    case 2:
        return -cos_reduced(z).hi;
    default:
        return sin_reduced(z).hi;
    }
}

double tan(double x) {
    if (!(x >= -reduction_limit && x <= reduction_limit)) return std::tan(x);
    int j = 0;
    const dd z = reduced(x, j);
    const dd s = sin_reduced(z);
    const dd c = cos_reduced(z);
    return (j & 1) ? (-(c / s)).hi : (s / c).hi;
}

double atan2(double y, double x) {
    const double ay = std::fabs(y);
    const double ax = std::fabs(x);
    // Zeros, infinities and NaN have exact results that the C library gives;
    // so do ratios far beyond the double-double range of this method.
    if (!(ax > 0.0 && ax < std::numeric_limits<double>::infinity()) ||
        !(ay > 0.0 && ay < std::numeric_limits<double>::infinity()) || ay > ax * 0x1p500 || ax > ay * 0x1p500 ||
        ax > 0x1p500 || ay > 0x1p500 || ax < 0x1p-500 || ay < 0x1p-500)
        return std::atan2(y, x);
    // a = atan(ay / ax) in [0, pi/2]: one Newton step on ay cos a - ax sin a
    // from the C library's value doubles its correct bits.
    const double a0 = std::atan2(ay, ax);
    dd s, c;
    if (a0 <= quarter_pi.hi) {
        s = sin_reduced(dd{a0, 0.0});
        c = cos_reduced(dd{a0, 0.0});
    } else {
        const dd z = half_pi - dd{a0, 0.0} + dd{half_pi_3, 0.0};
        s = cos_reduced(z);
        c = sin_reduced(z);
    }
    const dd num = c * ay - s * ax;
    const dd den = s * ay + c * ax;
    const dd a = dd{a0, 0.0} + num / den;
    const dd angle = (x < 0.0) ? (pi + dd{pi_3, 0.0}) - a : a;
    return (y < 0.0) ? -angle.hi : angle.hi;
}

void cos_sin(double x, double& c, double& s) {
    const double t = 0.125 * x;
    const double t2 = t * t;
    // cos t = 1 - t^2/(1*2) (1 - t^2/(3*4) (1 - ...)), to t^16/16!, and
    // sin t = t (1 - t^2/(2*3) (1 - t^2/(4*5) (1 - ...))), to t^17/17!: the
    // next terms are below 1e-23 for |t| up to pi/8.
    double cc = 1.0, ss = 1.0;
    for (int k = 8; k >= 1; --k) {
        cc = 1.0 - t2 / ((2.0 * k - 1.0) * (2.0 * k)) * cc;
        ss = 1.0 - t2 / ((2.0 * k) * (2.0 * k + 1.0)) * ss;
    }
    ss *= t;
    for (int k = 0; k < 3; ++k) {
        const double twice_sin = 2.0 * ss * cc;
        cc = (cc - ss) * (cc + ss);
        ss = twice_sin;
    }
    c = cc;
    s = ss;
}

}  // namespace portable

namespace elementary {

// A table of fixed size for each function, indexed by a hash of the
// argument's bits; a new argument takes the place of the one that shared
// its slot.
template <int table, double (*function)(double)>
double memo::remembered(double x) {
    constexpr int index_bits = 11;
    constexpr std::size_t table_size = std::size_t{1} << index_bits;
    if (slots_.empty()) slots_.assign(4 * table_size, slot{0, 0.0, false});
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    slot& s = slots_[table * table_size + ((bits * 0x9e3779b97f4a7c15u) >> (64 - index_bits))];
    if (!s.used || s.argument != bits) {
        s.argument = bits;
        s.result = function(x);
        s.used = true;
    }
    return s.result;
}

#ifdef __GLIBC__
double memo::pow10(double x) { return elementary::pow10(x); }
double memo::log10(double x) { return elementary::log10(x); }
double memo::sin(double x) { return elementary::sin(x); }
double memo::cos(double x) { return elementary::cos(x); }
#else
double memo::pow10(double x) { return remembered<0, portable::exp10>(x); }
double memo::log10(double x) { return remembered<1, portable::log10>(x); }
double memo::sin(double x) { return remembered<2, portable::sin>(x); }
double memo::cos(double x) { return remembered<3, portable::cos>(x); }
#endif

}  // namespace elementary
