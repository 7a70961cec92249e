// PostScript drawing primitives: small value classes that write themselves
// to a text stream as fragments of PostScript.
//
// Every length is written as a number followed by the word mm, a procedure
// the document prolog defines ("/mm { 2.834646 mul } def"), so the fragments
// mean something only inside a document that carries that prolog. The
// numbers are written by the stream's own floating-point output under its
// current settings; no class sets a precision, a notation or a field width,
// adds a blank before its first number or ends a line.
//
// Point is a bare pair; each PS_ class derives from it directly and writes
// only its own fields, never the inherited xc and yc (which its number
// constructors leave 0).
#pragma once

#include <iosfwd>

class Point {
public:
    double xc;
    double yc;

    Point() : xc(0), yc(0) {}
    Point(double x_mm, double y_mm) : xc(x_mm), yc(y_mm) {}

    double x() const { return xc; }
    double y() const { return yc; }
    // Set the coordinate and give its new value.
    double x(double x_mm) { return xc = x_mm; }
    double y(double y_mm) { return yc = y_mm; }

    Point operator+(const Point& other) const { return Point(xc + other.xc, yc + other.yc); }
    void operator+=(const Point& other) {
        xc += other.xc;
        yc += other.yc;
    }

    // Writes "(xc,yc)", no blanks: (1.5,2).
    void printOn(std::ostream& os) const;
};
std::ostream& operator<<(std::ostream& os, const Point& p);

// The classes holding one coordinate pair (xl, yl) share one shape. From a
// Point they take its xc and yc as xl and yl; + adds the pairs, += adds a
// Point's xc and yc.
#define TALVORIN_PS_PAIR_CLASS(name)                                                           \
    class name : public Point {                                                                \
    public:                                                                                    \
        double xl;                                                                             \
        double yl;                                                                             \
                                                                                               \
        name() : xl(0), yl(0) {}                                                               \
        name(double x_mm, double y_mm) : xl(x_mm), yl(y_mm) {}                                 \
        name(const Point& p) : xl(p.xc), yl(p.yc) {}                                           \
        void operator=(const Point& p) {                                                       \
            xl = p.xc;                                                                         \
            yl = p.yc;                                                                         \
        }                                                                                      \
        name operator+(const name& other) const { return name(xl + other.xl, yl + other.yl); } \
        void operator+=(const Point& p) {                                                      \
            xl += p.xc;                                                                        \
            yl += p.yc;                                                                        \
        }                                                                                      \
                                                                                               \
        void printOn(std::ostream& os) const;                                                  \
    };                                                                                         \
    std::ostream& operator<<(std::ostream& os, const name& p);

// Writes "xl mm yl mm " (ends with a blank, no operator).
TALVORIN_PS_PAIR_CLASS(PS_point)
// Writes "xl mm yl mm lineto".
TALVORIN_PS_PAIR_CLASS(PS_lineto)
// Writes "xl mm yl mm moveto".
TALVORIN_PS_PAIR_CLASS(PS_moveto)
// Writes "xl mm yl mm translate " (ends with a blank).
TALVORIN_PS_PAIR_CLASS(PS_translate)
// Writes "xl mm yl mm [8 4 8 4 3 3 3 3 3 15] lp". The document must define
// the procedure lp first; none that this program writes does.
TALVORIN_PS_PAIR_CLASS(PS_dashline1)

#undef TALVORIN_PS_PAIR_CLASS

// A dashed line from (x1, y1) to (x2, y2). Writes
// "x1 mm y1 mm x2 mm y2 mm [8 4 8 4 3 3 3 3 3 15] lp"; as with PS_dashline1
// the document must define lp. Coordinates not given are 0.
class PS_dashline : public Point {
public:
    double x1;
    double y1;
    double x2;
    double y2;

    PS_dashline() : x1(0), y1(0), x2(0), y2(0) {}
    PS_dashline(double x1_mm, double y1_mm) : x1(x1_mm), y1(y1_mm), x2(0), y2(0) {}
    PS_dashline(const Point& from) : x1(from.xc), y1(from.yc), x2(0), y2(0) {}
    PS_dashline(double x1_mm, double y1_mm, double x2_mm, double y2_mm) : x1(x1_mm), y1(y1_mm), x2(x2_mm), y2(y2_mm) {}
    PS_dashline(const Point& from, const Point& to) : x1(from.xc), y1(from.yc), x2(to.xc), y2(to.yc) {}
    PS_dashline(double x1_mm, double y1_mm, const Point& to) : x1(x1_mm), y1(y1_mm), x2(to.xc), y2(to.yc) {}
    PS_dashline(const Point& from, double x2_mm, double y2_mm) : x1(from.xc), y1(from.yc), x2(x2_mm), y2(y2_mm) {}

    void printOn(std::ostream& os) const;
};
std::ostream& operator<<(std::ostream& os, const PS_dashline& p);
