// talvorin::dplot: the polar diagram of both feed patterns in dB.
#include <cmath>
#include <cstdint>
#include <fstream>

#include "numeric/elementary.h"
#include "postscript/PS.h"
#include "postscript/eps_file.h"
#include "record/talvorin.h"

namespace {

// Number of dB circles, one per 10 dB.
constexpr std::int16_t circles = 4;
// Radius of the outer (0 dB) circle, mm.
constexpr float height = 30;

// The single-precision parts of the complex number of modulus m_mm and
// argument ang_rad, the trigonometry done in double: the complex polar form
// m (cos a, sin a), each part one product as std::polar forms it.
void polar_point(float m_mm, float ang_rad, float& x_mm, float& y_mm) {
    const double m = static_cast<double>(m_mm);
    const double a = static_cast<double>(ang_rad);
    x_mm = to_single(m * elementary::cos(a));
    y_mm = to_single(m * elementary::sin(a));
}

}  // namespace

// Appends to ofname the polar plot of Ep (upper half, angle +deg) and Hp
// (lower half, angle -deg) over the -30, -20, -10 and 0 dB circles, centred
// 110 mm from the page's left edge and 202 mm up. A power ratio P is drawn at
// the radius 30 log10(P 10^4) / 4 mm: 7.5 mm per 10 dB, -40 dB at the centre;
// levels at or below -40 dB are not drawn. Coordinates are written with the
// stream's initial settings (%g, 6 digits). Everything lies inside one
// gsave/grestore, so the graphics state is handed on as the header left it.
// Reads Ep, Hp; ignores colorplot.
void talvorin::dplot(const char* ofname) {
    const double xcircles = circles;
    // Moves the -40 dB floor to a ratio of 1, whose logarithm is 0.
    const double mscale = elementary::pow10(xcircles);

    std::ofstream file;
    open_eps_file(file, ofname, std::ios::app);

    file << "gsave\n";
    file << "110 mm 202 mm translate\n";
    file << "%start dB circles" << "\n";
    file << "gsave\n";

    // Each circle: one moveto and 361 lineto points, 0 to 360 degrees, so the
    // polygon is closed by its own last point.
    for (int j = 1; j <= circles; ++j) {
        const double xj = j;
        file << "newpath\n";
        file << PS_moveto(static_cast<double>(height) * xj / xcircles, 0) << eol;
        for (int deg = 0; deg <= 360; ++deg) {
            const float ang = to_single(deg / crad);
            const float m = to_single(static_cast<double>(height) * xj / xcircles);
            float x, y;
            polar_point(m, ang, x, y);
            file << PS_lineto(static_cast<double>(x), static_cast<double>(y)) << eol;
        }
        file << "stroke\n";
    }
    file << "grestore\n";

    // Horizontal axis across the outer circle.
    file << PS_moveto(static_cast<double>(height), 0) << eol;
    file << PS_lineto(static_cast<double>(-height), 0) << eol;
    file << "stroke\n";

    file << "/Helvetica-Bold findfont\n";
    file << "10 scalefont\n";
    file << "setfont\n";
    file << "-4 mm 25 mm moveto \n";
    file << " (E-plane ) show \n";
    file << "-4 mm -27 mm moveto \n";
    file << " (H-plane ) show \n";
    // dB labels on the left half of the axis, each just outside its circle
    // and 1 mm above the axis.
    file << "/Helvetica-Bold findfont\n";
    file << "8 scalefont\n";
    file << "setfont\n";
    file << "-36.5 mm 1 mm moveto \n";
    file << " (0 dB) show \n";
    file << "-27 mm 1 mm moveto \n";
    file << " (-10 ) show \n";
    file << "-19.5 mm 1 mm moveto \n";
    file << " (-20 ) show \n";
    file << "-12 mm 1 mm moveto \n";
    file << " (-30 ) show \n";

    file << "%start polar plots" << "\n";
    file << "gsave\n";
    file << "2 setlinewidth" << "\n";
    // E-plane (j = 0) then H-plane (j = 1). A skipped degree leaves no gap:
    // the line runs on from the last drawn point. The path starts with a
    // moveto at the first drawn point, normally 0 degrees.
    for (int j = 0; j <= 1; ++j) {
        bool path_started = false;
        for (int deg = 0; deg <= 180; ++deg) {
            const double power = (j == 0) ? Ep[deg] : Hp[deg];
            // Integer negation: the H-plane angle at 0 degrees is 0, not -0.
            const int angle_deg = (j == 0) ? deg : -deg;
            const float ang = to_single(angle_deg / crad);
            float m = to_single(power * mscale);
            if (!(m > 1)) continue;
            // The double log10 of the float m, held in float (not log10f).
            m = to_single(elementary::log10(static_cast<double>(m)));
            // m * height in float, then divided in double.
            m = to_single(static_cast<double>(m * height) / xcircles);
            float x, y;
            polar_point(m, ang, x, y);
            if (path_started) {
                file << PS_lineto(static_cast<double>(x), static_cast<double>(y)) << eol;
            } else {
                file << PS_moveto(static_cast<double>(x), static_cast<double>(y)) << eol;
                path_started = true;
            }
        }
        file << "stroke\n";
    }
    file << "grestore\n";

    file << "/Helvetica-Bold findfont\n";
    file << "12 scalefont\n";
    file << "setfont\n";
    file << "-75 mm -30 mm moveto \n";
    file << " (KESTA 1997) show \n";
    file << "grestore\n";

    close_eps_file(file);
}
