// The page as an SVG image: the size of the EPS bounding box, a viewBox in
// points with y downwards, lines as polylines and text as text elements
// that any browser sets in the fonts of the same families.
#include <string>

#include "text/number_text.h"
#include "text/page_text.h"
#include "writers/page_writers.h"

namespace {

using page::points_per_mm;

// Thousandths of a point, as the PDF.
constexpr int decimals = 3;

void put_number(std::string& out, double value) { append_decimals(out, value, decimals); }

// x and y in the viewBox of the position at_mm in a section with origin
// origin_mm: points from the page's left edge, and down from its top.
// between goes between them: ',' in a list of points, ' ' in a transform,
// '"' for the x and y attributes (x="x" y="y").
void put_point(std::string& out, page::point origin_mm, page::point at_mm, char between) {
    put_number(out, (origin_mm.x + at_mm.x) * points_per_mm);
    if (between == '"')
        out += "\" y=\"";
    else
        out += between;
    put_number(out, page::page_height_pt - (origin_mm.y + at_mm.y) * points_per_mm);
}

void put_colour(std::string& out, const page::colour& ink) {
    out += "rgb(";
    put_number(out, ink.red * 100);
    out += "%,";
    put_number(out, ink.green * 100);
    out += "%,";
    put_number(out, ink.blue * 100);
    out += "%)";
}

void put_path(std::string& out, page::point origin, const page::path& path) {
    if (path.points.size() < 2) return;  // a lone moveto draws nothing
    out += "<polyline stroke=\"";
    put_colour(out, path.style.ink);
    out += "\" stroke-width=\"";
    put_number(out, path.style.width_pt);
    out += '"';
    if (!path.style.dash_pt.empty()) {
        out += " stroke-dasharray=\"";
        for (std::size_t k = 0; k < path.style.dash_pt.size(); ++k) {
            if (k > 0) out += ' ';
            put_number(out, path.style.dash_pt[k]);
        }
        out += '"';
    }
    out += " points=\"";
    for (std::size_t k = 0; k < path.points.size(); ++k) {
        if (k > 0) out += (k % 8 == 0) ? '\n' : ' ';
        put_point(out, origin, path.points[k], ',');
    }
    out += "\"/>\n";
}

// The families of the standard fonts, each with the common names of its
// metric-compatible faces and a generic fallback.
const char* font_attributes(page::font face) {
    switch (face) {
    case page::font::times_bold:
        return "font-family=\"Times, 'Times New Roman', 'Nimbus Roman', serif\" font-weight=\"bold\"";
    case page::font::times_bold_italic:
        return "font-family=\"Times, 'Times New Roman', 'Nimbus Roman', serif\" font-weight=\"bold\" "
               "font-style=\"italic\"";
    case page::font::helvetica_bold:
        return "font-family=\"Helvetica, Arial, 'Nimbus Sans', sans-serif\" font-weight=\"bold\"";
    case page::font::symbol:
        // Symbol's letters are Greek; as Unicode characters any serif font
        // has them.
        return "font-family=\"Times, 'Times New Roman', 'Nimbus Roman', serif\"";
    }
    return "";
}

void put_label(std::string& out, page::point origin, const page::label& label) {
    out += "<text x=\"";
    put_point(out, origin, label.at, '"');
    out += "\" fill=\"";
    put_colour(out, label.ink);
    out += '"';
    if (label.align == page::anchor::middle) out += " text-anchor=\"middle\"";
    if (label.turned) {
        out += " transform=\"rotate(-90 ";
        put_point(out, origin, label.at, ' ');
        out += ")\"";
    }
    out += '>';
    // Each run goes on where the last one ended, as show does.
    for (const page::text_run& run : label.runs) {
        out += "<tspan ";
        out += font_attributes(run.face);
        out += " font-size=\"";
        put_number(out, run.size_pt);
        out += "\">";
        out += run.face == page::font::symbol ? xml_text_of(symbol_text_of(run.text)) : xml_text_of(run.text);
        out += "</tspan>";
    }
    out += "</text>\n";
}

}  // namespace

std::string svg_page(const page::drawing& drawing) {
    const double* box = page::drawing_box_pt;
    const double width = box[2] - box[0];
    const double height = box[3] - box[1];
    std::string file;
    file.reserve(64 * 1024);
    file += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    file += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    put_number(file, width);
    file += "pt\" height=\"";
    put_number(file, height);
    file += "pt\" viewBox=\"";
    put_number(file, box[0]);
    file += ' ';
    put_number(file, page::page_height_pt - box[3]);
    file += ' ';
    put_number(file, width);
    file += ' ';
    put_number(file, height);
    // Blanks in the text count, as in the EPS's strings.
    file += "\" xml:space=\"preserve\">\n";
    file += "<title>" + xml_text_of(drawing.title) + "</title>\n";
    file += "<desc>TALVORIN by KESTA</desc>\n";
    // Line joins and ends as PostScript draws them by default.
    file += "<g fill=\"none\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\" stroke-miterlimit=\"10\">\n";
    for (const page::section& section : drawing.sections)
        for (const page::path& path : section.paths) put_path(file, section.origin, path);
    file += "</g>\n";
    for (const page::section& section : drawing.sections)
        for (const page::label& label : section.labels) put_label(file, section.origin, label);
    file += "</svg>\n";
    return file;
}
