// The page as a PDF: one US Letter page, PDF 1.4, the drawing where the EPS
// puts it on Letter, text in the four standard fonts (not embedded; every
// viewer has them or metric-compatible ones), uncompressed so that the file
// is plain text.
#include <string>
#include <vector>

#include "text/number_text.h"
#include "text/page_text.h"
#include "writers/page_writers.h"

namespace {

using page::points_per_mm;

// Points with three decimals: a thousandth of a point, finer than the EPS's
// digits of millimetres and than any printer.
constexpr int decimals = 3;

void put_number(std::string& out, double value) { append_decimals(out, value, decimals); }

// "x y " in points of the position at_mm in a section with origin origin_mm.
void put_point(std::string& out, page::point origin_mm, page::point at_mm) {
    put_number(out, (origin_mm.x + at_mm.x) * points_per_mm);
    out += ' ';
    put_number(out, (origin_mm.y + at_mm.y) * points_per_mm);
    out += ' ';
}

void put_colour(std::string& out, const page::colour& ink, const char* op) {
    put_number(out, ink.red);
    out += ' ';
    put_number(out, ink.green);
    out += ' ';
    put_number(out, ink.blue);
    out += op;
}

void put_path(std::string& out, page::point origin, const page::path& path) {
    if (path.points.size() < 2) return;  // a lone moveto draws nothing
    put_number(out, path.style.width_pt);
    out += " w [";
    for (std::size_t k = 0; k < path.style.dash_pt.size(); ++k) {
        if (k > 0) out += ' ';
        put_number(out, path.style.dash_pt[k]);
    }
    out += "] 0 d ";
    put_colour(out, path.style.ink, " RG\n");
    put_point(out, origin, path.points[0]);
    out += "m\n";
    for (std::size_t k = 1; k < path.points.size(); ++k) {
        put_point(out, origin, path.points[k]);
        out += "l\n";
    }
    out += "S\n";
}

// The bytes a run shows: the text fonts take WinAnsiEncoding, the Symbol
// font its own codes.
std::string encoded(const page::text_run& run) {
    return run.face == page::font::symbol ? run.text : win_ansi_of(run.text);
}

void put_label(std::string& out, page::point origin, const page::label& label) {
    std::vector<std::string> texts;
    double width_pt = 0;
    for (const page::text_run& run : label.runs) {
        texts.push_back(encoded(run));
        width_pt += page::text_width(run.face, run.size_pt, texts.back());
    }
    page::point at = label.at;
    if (label.align == page::anchor::middle) at.x -= width_pt / 2 / points_per_mm;

    out += "BT\n";
    put_colour(out, label.ink, " rg\n");
    if (label.turned) {
        out += "0 1 -1 0 ";
        put_point(out, origin, at);
        out += "Tm\n";
    } else {
        put_point(out, origin, at);
        out += "Td\n";
    }
    // Each run goes on where the last one ended, as show does.
    for (std::size_t k = 0; k < label.runs.size(); ++k) {
        out += "/F";
        out += static_cast<char>('1' + static_cast<int>(label.runs[k].face));
        out += ' ';
        put_number(out, label.runs[k].size_pt);
        out += " Tf (";
        out += pdf_string_body(texts[k]);
        out += ") Tj\n";
    }
    out += "ET\n";
}

// Appends the content stream's drawing operators: the lines, then the text.
void put_content(std::string& out, const page::drawing& drawing) {
    for (const page::section& section : drawing.sections)
        for (const page::path& path : section.paths) put_path(out, section.origin, path);
    for (const page::section& section : drawing.sections)
        for (const page::label& label : section.labels) put_label(out, section.origin, label);
}

}  // namespace

std::string pdf_page(const page::drawing& drawing) {
    // One buffer for the whole file, the content written straight into it;
    // its length follows as an object of its own, so nothing is copied.
    std::string file;
    file.reserve(64 * 1024);
    file += "%PDF-1.4\n";
    // The objects, numbered from 1: catalogue, page tree, page, content, the
    // four fonts in the order of page::font, information, content length.
    constexpr int object_count = 10;
    std::size_t offsets[object_count + 1] = {};
    auto begin_object = [&](int number) {
        offsets[number] = file.size();
        file += std::to_string(number) + " 0 obj\n";
    };
    begin_object(1);
    file += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    begin_object(2);
    file += "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
    begin_object(3);
    file +=
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]\n"
        "   /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R >> "
        "/ProcSet [/PDF /Text] >>\n"
        "   /Contents 4 0 R >>\nendobj\n";
    begin_object(4);
    file += "<< /Length 10 0 R >>\nstream\n";
    const std::size_t content_start = file.size();
    put_content(file, drawing);
    const std::size_t content_length = file.size() - content_start;
    file += "\nendstream\nendobj\n";
    int number = 5;
    for (const page::font face :
         {page::font::times_bold, page::font::times_bold_italic, page::font::helvetica_bold, page::font::symbol}) {
        begin_object(number++);
        file += "<< /Type /Font /Subtype /Type1 /BaseFont /";
        file += page::postscript_name(face);
        // Symbol keeps its built-in encoding, in which l is a lambda.
        if (face != page::font::symbol) file += " /Encoding /WinAnsiEncoding";
        file += " >>\nendobj\n";
    }
    begin_object(9);
    file += "<< /Title " + pdf_text_string(drawing.title) +
            " /Creator (TALVORIN by KESTA) /Producer (TALVORIN) >>\nendobj\n";
    begin_object(10);
    file += std::to_string(content_length) + "\nendobj\n";

    const std::size_t xref_offset = file.size();
    file += "xref\n0 " + std::to_string(object_count + 1) + "\n";
    // Each entry exactly 20 bytes: ten digits of offset, five of generation.
    file += "0000000000 65535 f \n";
    for (int k = 1; k <= object_count; ++k) {
        const std::string digits = std::to_string(offsets[k]);
        file.append(10 - digits.size(), '0');
        file += digits + " 00000 n \n";
    }
    file += "trailer\n<< /Size " + std::to_string(object_count + 1) + " /Root 1 0 R /Info 9 0 R >>\nstartxref\n" +
            std::to_string(xref_offset) + "\n%%EOF\n";
    return file;
}
