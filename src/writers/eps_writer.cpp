// The page as Encapsulated PostScript: the heading with the document's
// opening, the polar plot, and the efficiency graph with the document's end.
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "page/fonts.h"
#include "text/number_text.h"
#include "text/page_text.h"
#include "writers/page_writers.h"
#include "writers/postscript.h"

namespace {

// The path as a moveto at its first point and a lineto at each other point,
// one a line; nothing for an empty path.
void write_path(std::ostream& os, const page::path& path) {
    if (path.points.empty()) return;
    os << PS_moveto(path.points[0].x, path.points[0].y) << eol;
    for (std::size_t k = 1; k < path.points.size(); ++k) os << PS_lineto(path.points[k].x, path.points[k].y) << eol;
}

void write_font(std::ostream& os, const char* font, int size_pt) {
    os << font << " findfont\n";
    os << size_pt << " scalefont\n";
    os << "setfont\n";
}

// "x mm y mm moveto " and the label's text shown, on two lines.
void write_polar_label(std::ostream& os, const page::label& label) {
    os << label.at.x << " mm " << label.at.y << " mm moveto \n";
    os << " (" << ps_string_body(label.runs[0].text) << ") show \n";
}

void write_moveto(std::ostream& os, page::point at) { os << PS_moveto(at.x, at.y) << eol; }

// A grid line or tick: moveto, then lineto and stroke on one line.
void write_stroked_line(std::ostream& os, const page::path& path) {
    write_moveto(os, path.points[0]);
    os << PS_lineto(path.points[1].x, path.points[1].y) << " stroke\n";
}

// A scale label: its moveto, then " (text) show ".
void write_scale_label(std::ostream& os, const page::label& label) {
    write_moveto(os, label.at);
    os << " (" << ps_string_body(label.runs[0].text) << ") show \n";
}

// A legend: its moveto, then "(text) show".
void write_legend(std::ostream& os, const page::label& label) {
    write_moveto(os, label.at);
    os << "(" << ps_string_body(label.runs[0].text) << ") show\n";
}

// The look of each curve as the EPS writes it, in the order of the graph's
// curves: its comment, its colour line (a comment itself on a monochrome
// page), its width and dash lines.
struct curve_lines {
    const char* comment;
    const char* colour;
    const char* width;
    const char* dash;  // nullptr: solid
};

// Sets a stream's precision while it lives, and gives the old one back.
class precision_of {
public:
    precision_of(std::ostream& os, std::streamsize precision) : os_(os), old_(os.precision(precision)) {}
    ~precision_of() { os_.precision(old_); }
    precision_of(const precision_of&) = delete;
    precision_of& operator=(const precision_of&) = delete;

private:
    std::ostream& os_;
    std::streamsize old_;
};

}  // namespace

void write_eps_heading(std::ostream& os, const page::section& heading) {
    const std::string title = ps_string_body(heading.labels[0].runs[0].text);
    os << "%!PS-Adobe-3.0 EPSF-3.0\n";
    os << "%! PostScript \n";
    os << "%%BoundingBox: 60 60 550 715\n";
    os << "%%Title: (" << title << ") \n";
    os << "%%Creator: TALVORIN by KESTA\n";
    os << "%%DocumentNeededResources: font Times-Bold Helvetica-Bold Symbol\n";
    os << "%%+ font Times-BoldItalic\n";
    os << "save\n";
    os << "/mm { 2.834646 mul } def\n";  // 72 / 25.4 points per millimetre
    os << "/in { 72 mul } def\n";
    write_font(os, "/Times-Bold", 18);
    // Centred on x = 306 points, the middle of a US letter page.
    os << " (" << title << ") stringwidth pop\n";
    os << " 2 div neg 306 add 9.7 in moveto\n";
    os << " (" << title << ") show \n";
    os << " (Figure 18) stringwidth pop\n";
    os << " 2 div neg 306 add 9.3 in moveto\n";
    os << " () show \n";
    os << " %(Figure X) show \n";
    write_font(os, "/Times-Bold", 12);
    os << "  5.5 in 6.7 in  moveto \n";
    os << " (" << heading.labels[1].runs[0].text << ") show\n";
    // The letter l in the Symbol font is a lambda: diameters in wavelengths.
    os << "/Symbol findfont 12 scalefont setfont ( l) show \n";
    write_font(os, "/Times-Bold", 12);
    os << "  5.5 in 6.5 in  moveto \n";
    os << " (" << heading.labels[2].runs[0].text << ") show\n";
    os << "/Symbol findfont 12 scalefont setfont ( l) show \n";
}

void write_eps_polar_plot(std::ostream& os, const page::section& plot) {
    const precision_of six_digits(os, 6);
    os << "gsave\n";
    os << plot.origin.x << " mm " << plot.origin.y << " mm translate\n";
    os << "%start dB circles\n";
    os << "gsave\n";
    // Each circle: a moveto on the axis and 361 lineto points, 0 to 360
    // degrees, so the polygon is closed by its own last point.
    for (int j = 0; j < page::polar_circles; ++j) {
        os << "newpath\n";
        write_path(os, plot.paths[static_cast<std::size_t>(j)]);
        os << "stroke\n";
    }
    os << "grestore\n";

    // Horizontal axis across the outer circle.
    write_path(os, plot.paths[page::polar_axis]);
    os << "stroke\n";

    // The plane names, then the dB labels on the left half of the axis.
    write_font(os, "/Helvetica-Bold", 10);
    write_polar_label(os, plot.labels[0]);
    write_polar_label(os, plot.labels[1]);
    write_font(os, "/Helvetica-Bold", 8);
    for (std::size_t k = 2; k <= 5; ++k) write_polar_label(os, plot.labels[k]);

    os << "%start polar plots\n";
    os << "gsave\n";
    os << "2 setlinewidth\n";
    // E-plane then H-plane. The path starts with a moveto at the first drawn
    // point, normally 0 degrees.
    for (const int curve : {page::polar_e_curve, page::polar_h_curve}) {
        write_path(os, plot.paths[static_cast<std::size_t>(curve)]);
        os << "stroke\n";
    }
    os << "grestore\n";

    write_font(os, "/Helvetica-Bold", 12);
    write_polar_label(os, plot.labels[6]);
    os << "grestore\n";
}

void write_eps_graph(std::ostream& os, const page::section& graph, bool in_colour) {
    const precision_of four_digits(os, 4);
    const std::vector<page::path>& paths = graph.paths;
    const std::vector<page::label>& labels = graph.labels;

    // Graph origin.
    os << "gsave\n";
    os << graph.origin.x << " mm " << graph.origin.y << " mm translate\n";
    os << "%start drawing graph\n";

    // Frame.
    os << "gsave\n";
    os << "2 setlinewidth\n";
    write_path(os, paths[page::graph_frame]);
    os << "stroke\n";

    // Scale font and line width.
    write_font(os, "/Helvetica-Bold", 10);
    os << "1 setlinewidth\n";

    // f/D grid 0.3 to 0.9 with their labels, then the labels of the ends.
    std::size_t next_label = 0;
    for (std::size_t j = 0; j < 7; ++j) {
        write_stroked_line(os, paths[page::graph_f_over_d_lines + j]);
        write_scale_label(os, labels[next_label++]);
    }
    write_scale_label(os, labels[next_label++]);
    write_scale_label(os, labels[next_label++]);

    // Percent grid every 10 %.
    os << "1 setlinewidth\n";
    for (std::size_t j = 0; j < 9; ++j) {
        write_stroked_line(os, paths[page::graph_percent_lines + j]);
        write_scale_label(os, labels[next_label++]);
    }

    // dB scale: ticks outside the right edge.
    os << "1 setlinewidth\n";
    for (std::size_t j = 0; j < 8; ++j) {
        write_stroked_line(os, paths[page::graph_db_ticks + j]);
        write_scale_label(os, labels[next_label++]);
    }
    os << "grestore\n";

    // The curves, in the order efficiency, illumination, spillover, blockage.
    static const curve_lines looks[4] = {
        {"%start efficiency curve", "1 0 0 setrgbcolor", "2 setlinewidth", nullptr},
        {"%start illumination curve", "0 1 0 setrgbcolor", "1 setlinewidth", "[6 5] 0 setdash"},
        {"%start spillover curve", "0 0 1 setrgbcolor", "1 setlinewidth", "[2 2] 0 setdash"},
        {"%start blockage curve", "1 0.5 0.5 setrgbcolor", "1 setlinewidth", "[6 3 2 3] 0 setdash"},
    };
    for (std::size_t c = 0; c < 4; ++c) {
        const curve_lines& look = looks[c];
        os << look.comment << "\n";
        os << "gsave\n";
        // Monochrome keeps the colour line as a comment: the curve stays black.
        if (!in_colour) os << "% ";
        os << look.colour << "\n";
        os << look.width << "\n";
        if (look.dash != nullptr) os << look.dash << "\n";

        write_path(os, paths[page::graph_curves + 2 * c]);
        os << "stroke\n";

        // Legend: a short sample of the line, then its label.
        write_path(os, paths[page::graph_curves + 2 * c + 1]);
        os << "stroke\n";
        write_font(os, "/Times-Bold", 12);
        write_legend(os, labels[next_label++]);
        if (c == 0) {
            // Heading of the loss legends, then the warning under the top row.
            write_legend(os, labels[next_label++]);
            write_font(os, "/Times-BoldItalic", 12);
            write_legend(os, labels[next_label++]);
        }
        os << "grestore\n";
    }

    // The field analysis's aperture efficiency, when the page shows it: its
    // curve and sample after the others, its legend the last label.
    if (paths.size() > static_cast<std::size_t>(page::graph_aperture_curve + 1)) {
        const curve_lines look{"%start aperture curve", "0.55 0 0.65 setrgbcolor", "2 setlinewidth", "[8 3] 0 setdash"};
        os << look.comment << "\n";
        os << "gsave\n";
        if (!in_colour) os << "% ";
        os << look.colour << "\n";
        os << look.width << "\n";
        os << look.dash << "\n";
        write_path(os, paths[page::graph_aperture_curve]);
        os << "stroke\n";
        write_path(os, paths[page::graph_aperture_curve + 1]);
        os << "stroke\n";
        write_font(os, "/Times-Bold", 12);
        write_legend(os, labels.back());
        os << "grestore\n";
    }

    // Axis titles; the vertical one is rotated after its moveto, so it reads
    // upwards.
    write_font(os, "/Helvetica-Bold", 18);
    const page::label& across = labels[next_label++];
    os << " " << across.at.x << " mm " << across.at.y << " mm moveto \n";
    os << " (" << ps_string_body(across.runs[0].text) << ") show \n";
    os << "gsave\n";
    const page::label& upwards = labels[next_label++];
    os << " " << upwards.at.x << " mm " << upwards.at.y << " mm moveto \n";
    os << "90 rotate\n";
    os << " (" << ps_string_body(upwards.runs[0].text) << ") show \n";
    os << "grestore\n";

    // Document end: the graph's gsave, then the heading's save.
    os << "grestore\n";
    os << "restore\n";
    os << "showpage\n";
    os << "%%EOF\n";
}

std::string eps_page(const page::drawing& drawing) {
    std::ostringstream os;
    write_eps_heading(os, drawing.sections[page::heading_section]);
    write_eps_polar_plot(os, drawing.sections[page::polar_section]);
    write_eps_graph(os, drawing.sections[page::graph_section], drawing.in_colour);
    return os.str();
}

namespace {

void put_eps_number(std::string& out, double value) { append_decimals(out, value, 3); }

void put_eps_colour(std::string& out, const page::colour& ink) {
    put_eps_number(out, ink.red);
    out += ' ';
    put_eps_number(out, ink.green);
    out += ' ';
    put_eps_number(out, ink.blue);
    out += " setrgbcolor\n";
}

void put_eps_point(std::string& out, page::point origin, page::point at, const char* op) {
    put_eps_number(out, origin.x + at.x);
    out += " mm ";
    put_eps_number(out, origin.y + at.y);
    out += " mm ";
    out += op;
    out += '\n';
}

}  // namespace

std::string eps_drawing(const page::drawing& drawing) {
    std::string out;
    const std::string title = ps_string_body(drawing.title);
    out += "%!PS-Adobe-3.0 EPSF-3.0\n";
    out += "%%BoundingBox: 60 60 550 715\n";
    out += "%%Title: (" + title + ")\n";
    out += "%%Creator: TALVORIN by KESTA\n";
    out += "%%DocumentNeededResources: font Times-Bold Helvetica-Bold Symbol\n";
    out += "%%+ font Times-BoldItalic\n";
    out += "save\n";
    out += "/mm { 2.834646 mul } def\n";
    out += "1 setlinecap 1 setlinejoin\n";
    for (const page::section& section : drawing.sections) {
        for (const page::path& path : section.paths) {
            if (path.points.size() < 2) continue;
            out += "gsave\n";
            put_eps_number(out, path.style.width_pt);
            out += " setlinewidth [";
            for (std::size_t k = 0; k < path.style.dash_pt.size(); ++k) {
                if (k > 0) out += ' ';
                put_eps_number(out, path.style.dash_pt[k]);
            }
            out += "] 0 setdash\n";
            put_eps_colour(out, path.style.ink);
            out += "newpath\n";
            put_eps_point(out, section.origin, path.points[0], "moveto");
            for (std::size_t k = 1; k < path.points.size(); ++k)
                put_eps_point(out, section.origin, path.points[k], "lineto");
            out += "stroke\ngrestore\n";
        }
    }
    for (const page::section& section : drawing.sections) {
        for (const page::label& label : section.labels) {
            double width_pt = 0;
            for (const page::text_run& run : label.runs) width_pt += page::text_width(run.face, run.size_pt, run.text);
            page::point at = label.at;
            out += "gsave\n";
            put_eps_colour(out, label.ink);
            put_eps_point(out, section.origin, at, "translate");
            if (label.turned) out += "90 rotate\n";
            put_eps_number(out, label.align == page::anchor::middle ? -width_pt / 2 : 0.0);
            out += " 0 moveto\n";
            for (const page::text_run& run : label.runs) {
                out += '/';
                out += page::postscript_name(run.face);
                out += " findfont ";
                put_eps_number(out, run.size_pt);
                out += " scalefont setfont (" + ps_string_body(run.text) + ") show\n";
            }
            out += "grestore\n";
        }
    }
    out += "restore\nshowpage\n%%EOF\n";
    return out;
}
