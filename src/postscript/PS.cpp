#include "postscript/PS.h"

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <locale>
#include <ostream>

void Point::printOn(std::ostream& os) const { os << "(" << xc << "," << yc << ")"; }

namespace {

// Writes "<a> mm <b> mm<tail>" (or "<a> mm <b> mm <c> mm <d> mm<tail>") on
// os. When the stream is in its default floating-point state (general
// notation, no showpoint, showpos or uppercase, no field width, the classic
// locale) each number is formatted by std::to_chars in general notation with
// the stream's precision, which gives the same characters as the stream's own
// printf-style conversion, and the fragment goes out in one write: the plots
// write thousands of coordinates and this is most of their cost. Any other
// stream state is left to the stream's own operator<<.
void write_fragment(std::ostream& os, std::initializer_list<double> values, const char* tail) {
    static const std::locale classic = std::locale::classic();
    const std::ios::fmtflags special =
        std::ios::floatfield | std::ios::showpoint | std::ios::showpos | std::ios::uppercase;
    if ((os.flags() & special) || os.width() != 0 || !(os.getloc() == classic)) {
        bool first = true;
        for (double v : values) {
            if (!first) os << ' ';
            first = false;
            os << v << " mm";
        }
        os << tail;
        return;
    }
    char buffer[256];
    char* out = buffer;
    char* const end = buffer + sizeof buffer;
    const int precision = static_cast<int>(os.precision());
    bool first = true;
    for (double v : values) {
        if (!first) *out++ = ' ';
        first = false;
        out = std::to_chars(out, end, v, std::chars_format::general, precision).ptr;
        std::memcpy(out, " mm", 3);
        out += 3;
    }
    const std::size_t tail_length = std::strlen(tail);
    std::memcpy(out, tail, tail_length);
    out += tail_length;
    os.write(buffer, out - buffer);
}

}  // namespace

void PS_point::printOn(std::ostream& os) const { write_fragment(os, {xl, yl}, " "); }

void PS_lineto::printOn(std::ostream& os) const { write_fragment(os, {xl, yl}, " lineto"); }

void PS_moveto::printOn(std::ostream& os) const { write_fragment(os, {xl, yl}, " moveto"); }

void PS_translate::printOn(std::ostream& os) const { write_fragment(os, {xl, yl}, " translate "); }

void PS_dashline1::printOn(std::ostream& os) const {
    write_fragment(os, {xl, yl}, " [8 4 8 4 3 3 3 3 3 15] lp");
}

void PS_dashline::printOn(std::ostream& os) const {
    write_fragment(os, {x1, y1, x2, y2}, " [8 4 8 4 3 3 3 3 3 15] lp");
}

std::ostream& operator<<(std::ostream& os, const Point& p) {
    p.printOn(os);
    return os;
}
std::ostream& operator<<(std::ostream& os, const PS_point& p) {
    p.printOn(os);
    return os;
}
std::ostream& operator<<(std::ostream& os, const PS_lineto& p) {
    p.printOn(os);
    return os;
}
std::ostream& operator<<(std::ostream& os, const PS_moveto& p) {
    p.printOn(os);
    return os;
}
std::ostream& operator<<(std::ostream& os, const PS_translate& p) {
    p.printOn(os);
    return os;
}
std::ostream& operator<<(std::ostream& os, const PS_dashline1& p) {
    p.printOn(os);
    return os;
}
std::ostream& operator<<(std::ostream& os, const PS_dashline& p) {
    p.printOn(os);
    return os;
}
