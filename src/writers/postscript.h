// The PostScript path operators of the EPS page: a moveto and a lineto that
// write themselves to a text stream.
//
// Every length is written as a number followed by the word mm, a procedure
// the page's prolog defines ("/mm { 2.834646 mul } def"). The numbers are
// written by the stream's own floating-point output under its current
// settings; neither sets a precision, a notation or a field width, adds a
// blank before its first number or ends a line.
#pragma once

#include <iosfwd>

// Writes "x mm y mm moveto".
struct PS_moveto {
    double x = 0;
    double y = 0;
    PS_moveto() = default;
    PS_moveto(double x_mm, double y_mm) : x(x_mm), y(y_mm) {}
};
std::ostream& operator<<(std::ostream& os, const PS_moveto& p);

// Writes "x mm y mm lineto".
struct PS_lineto {
    double x = 0;
    double y = 0;
    PS_lineto() = default;
    PS_lineto(double x_mm, double y_mm) : x(x_mm), y(y_mm) {}
};
std::ostream& operator<<(std::ostream& os, const PS_lineto& p);

// Ends a line of the page: `os << PS_lineto(x, y) << eol`. The plots end
// thousands of lines, and this puts the line feed straight into the
// stream's buffer, without the stream's per-insertion bookkeeping; a failed
// write still marks the stream bad.
struct page_line_end {};
inline constexpr page_line_end eol{};
std::ostream& operator<<(std::ostream& os, page_line_end);
