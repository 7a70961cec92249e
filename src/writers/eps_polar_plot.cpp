// talvorin::dplot: the polar diagram of both feed patterns in dB.
#include <fstream>

#include "page/page.h"
#include "record/talvorin.h"
#include "text/page_text.h"
#include "writers/PS.h"
#include "writers/page_file.h"

namespace {

// Writes the path as a moveto at its first point and a lineto at each other
// point, one a line; nothing for an empty path.
void write_path(std::ofstream& file, const page::path& path) {
    if (path.points.empty()) return;
    file << PS_moveto(path.points[0].x, path.points[0].y) << eol;
    for (std::size_t k = 1; k < path.points.size(); ++k) file << PS_lineto(path.points[k].x, path.points[k].y) << eol;
}

void write_font(std::ofstream& file, const char* font, int size_pt) {
    file << font << " findfont\n";
    file << size_pt << " scalefont\n";
    file << "setfont\n";
}

// "x mm y mm moveto " and the label's text shown, on two lines.
void write_label(std::ofstream& file, const page::label& label) {
    file << label.at.x << " mm " << label.at.y << " mm moveto \n";
    file << " (" << ps_string_body(label.runs[0].text) << ") show \n";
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
    std::ofstream file;
    open_page_file(file, ofname, std::ios::app);
    const page::section plot = page::polar_plot(*this);

    file << "gsave\n";
    file << plot.origin.x << " mm " << plot.origin.y << " mm translate\n";
    file << "%start dB circles"
         << "\n";
    file << "gsave\n";
    // Each circle: a moveto on the axis and 361 lineto points, 0 to 360
    // degrees, so the polygon is closed by its own last point.
    for (int j = 0; j < page::polar_circles; ++j) {
        file << "newpath\n";
        write_path(file, plot.paths[j]);
        file << "stroke\n";
    }
    file << "grestore\n";

    // Horizontal axis across the outer circle.
    write_path(file, plot.paths[page::polar_axis]);
    file << "stroke\n";

    // The plane names, then the dB labels on the left half of the axis.
    write_font(file, "/Helvetica-Bold", 10);
    write_label(file, plot.labels[0]);
    write_label(file, plot.labels[1]);
    write_font(file, "/Helvetica-Bold", 8);
    for (int k = 2; k <= 5; ++k) write_label(file, plot.labels[k]);

    file << "%start polar plots"
         << "\n";
    file << "gsave\n";
    file << "2 setlinewidth"
         << "\n";
    // E-plane then H-plane. The path starts with a moveto at the first drawn
    // point, normally 0 degrees.
    for (const int curve : {page::polar_e_curve, page::polar_h_curve}) {
        write_path(file, plot.paths[curve]);
        file << "stroke\n";
    }
    file << "grestore\n";

    write_font(file, "/Helvetica-Bold", 12);
    write_label(file, plot.labels[6]);
    file << "grestore\n";

    close_page_file(file, ofname);
}
