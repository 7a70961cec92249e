// Which format a page is written in.
#include <string>

#include "writers/page_writers.h"

namespace {

bool ends_with_any_case(const std::string& name, const char* suffix) {
    const std::string tail(suffix);
    if (name.size() < tail.size()) return false;
    for (std::size_t k = 0; k < tail.size(); ++k) {
        char c = name[name.size() - tail.size() + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[k]) return false;
    }
    return true;
}

}  // namespace

page_format page_format_of(const std::string& name) {
    if (ends_with_any_case(name, ".pdf")) return page_format::pdf;
    if (ends_with_any_case(name, ".svg")) return page_format::svg;
    return page_format::eps;
}

bool names_an_image(const std::string& name) {
    for (const char* ending : {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".tif", ".tiff", ".webp"})
        if (ends_with_any_case(name, ending)) return true;
    return false;
}

const char* viewing_hint(page_format format) {
    switch (format) {
    case page_format::pdf:
        return "\n\n Use a PDF viewer to view or print output file.";
    case page_format::svg:
        return "\n\n Use a web browser to view or print output file.";
    case page_format::eps:
        break;
    }
    return "\n\n Use Ghostscript to view or print output file.";
}

std::string page_in(page_format format, const page::drawing& drawing) {
    switch (format) {
    case page_format::pdf:
        return pdf_page(drawing);
    case page_format::svg:
        return svg_page(drawing);
    case page_format::eps:
        break;
    }
    return eps_page(drawing);
}

std::string drawing_in(page_format format, const page::drawing& drawing) {
    return format == page_format::eps ? eps_drawing(drawing) : page_in(format, drawing);
}
