#include "text/number_text.h"

#include <cmath>
#include <cstring>
#include <ostream>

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

}  // namespace

char* write_general(char* out, double value, int precision) {
    if (put_not_finite(out, value)) return out;
    return fmt::format_to(out, "{:.{}g}", value, precision);
}

std::string general_text(double value) {
    char text[24];
    return std::string(text, write_general(text, value, 6));
}

char* write_fixed(char* out, double value, int decimals) {
    if (put_not_finite(out, value)) return out;
    return fmt::format_to(out, "{:.{}f}", value, decimals);
}

char* write_decimals(char* out, double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    char* const start = out;
    char* end = fmt::format_to(out, "{:.{}f}", value, decimals);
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
