// The elementary functions that the program's numbers go through, giving the
// same results with every C library. The GNU C library's functions are
// correctly rounded but for rare cases; other libraries (MinGW-w64's for
// Windows) are often a last bit off, which moves page coordinates and can
// move a value across a limit (10^34 is the largest power ratio a pattern
// may hold). With the GNU C library the program uses its functions; with
// any other, the versions below, which agree with them on all but about
// one argument in a thousand.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Correctly rounded versions (for all but astronomically rare arguments)
// computed in double-double arithmetic, about 104 bits, except log10, which
// forms its result from a correctly rounded ln as the GNU C library does.
// Defined for all doubles; the trigonometric ones reduce with pi in three
// parts and go to the C library beyond |x| of 2^20, far beyond any angle the
// program uses.
namespace portable {
double exp10(double x);            // 10^x
double log10(double x);            // log10(x), as the GNU C library forms it
double ln(double m);               // ln(m), for m in [1/2, 2)
double sin(double x);              // sin(x), x in radians
double cos(double x);              // cos(x), x in radians
double tan(double x);              // tan(x), x in radians
double atan2(double y, double x);  // the angle of the point (x, y), in -pi..pi

// The cosine and sine of x, |x| at most pi, together: Taylor series of x/8
// and three doublings, additions and multiplications only, so that every
// build gives the same bits; within 2e-15 of the exact values, and some
// hundred times faster than cos and sin above. For sums over many angles
// whose every digit the builds must share.
void cos_sin(double x, double& c, double& s);
}  // namespace portable

namespace elementary {
#ifdef __GLIBC__
inline double pow10(double x) { return std::pow(10.0, x); }
inline double log10(double x) { return std::log10(x); }
inline double sin(double x) { return std::sin(x); }
inline double cos(double x) { return std::cos(x); }
inline double tan(double x) { return std::tan(x); }
inline double atan2(double y, double x) { return std::atan2(y, x); }
#else
inline double pow10(double x) { return portable::exp10(x); }
inline double log10(double x) { return portable::log10(x); }
inline double sin(double x) { return portable::sin(x); }
inline double cos(double x) { return portable::cos(x); }
inline double tan(double x) { return portable::tan(x); }
inline double atan2(double y, double x) { return portable::atan2(y, x); }
#endif
}  // namespace elementary

namespace elementary {
// pow10, log10, sin and cos as above, with their latest results kept by
// argument: a run asks for the same angles many times over (the polar
// plot's circles and both patterns at every degree), and the browser's page
// runs the program again on the same files. What is kept is the function's
// own result, so every double is the same, only found sooner. The memory is
// fixed (2,048 results a function, made at the first use). Whoever runs the
// program owns one and passes it to the stages that ask the most; with the
// GNU C library, whose functions are fast, it keeps nothing.
class memo {
public:
    double pow10(double x);
    double log10(double x);
    double sin(double x);
    double cos(double x);

private:
    struct slot {
        std::uint64_t argument;
        double result;
        bool used;
    };
    template <int table, double (*function)(double)>
    double remembered(double x);

    std::vector<slot> slots_;
};

// The function through m when there is one, else directly; with the GNU C
// library always directly, so that a sine and a cosine of one angle are
// still found together.
#ifdef __GLIBC__
inline double pow10(memo*, double x) { return pow10(x); }
inline double log10(memo*, double x) { return log10(x); }
inline double sin(memo*, double x) { return sin(x); }
inline double cos(memo*, double x) { return cos(x); }
#else
inline double pow10(memo* m, double x) { return m != nullptr ? m->pow10(x) : pow10(x); }
inline double log10(memo* m, double x) { return m != nullptr ? m->log10(x) : log10(x); }
inline double sin(memo* m, double x) { return m != nullptr ? m->sin(x) : sin(x); }
inline double cos(memo* m, double x) { return m != nullptr ? m->cos(x) : cos(x); }
#endif
}  // namespace elementary
