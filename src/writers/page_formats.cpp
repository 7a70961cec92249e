// Which format a page is written in, and the PDF and SVG pages' file.
#include <fstream>
#include <string>

#include "record/talvorin.h"
#include "writers/page_file.h"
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

void write_page_file(talvorin& record, const char* ofname, page_format format) {
    // Created before the questions, as the EPS header does, so a name that
    // cannot be written is refused before the title is asked.
    // A PDF file is binary: its cross-reference table gives byte offsets,
    // which a text-mode file on Windows would move by writing CR-LF. An
    // SVG page is text, written in text mode like the EPS page.
    std::ofstream file;
    open_page_file(file, ofname, format == page_format::pdf ? std::ios::trunc | std::ios::binary : std::ios::trunc);
    const std::string title = ask_page_questions(record);
    const page::drawing drawing = page::describe_page(record, title);
    const std::string text = (format == page_format::pdf) ? pdf_page(drawing) : svg_page(drawing);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    close_page_file(file, ofname);
}
