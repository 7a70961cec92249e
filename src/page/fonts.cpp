#include "page/fonts.h"

namespace page {

const char* postscript_name(font face) {
    switch (face) {
    case font::times_bold:
        return "Times-Bold";
    case font::times_bold_italic:
        return "Times-BoldItalic";
    case font::helvetica_bold:
        return "Helvetica-Bold";
    case font::symbol:
        return "Symbol";
    }
    return "Times-Bold";
}

double text_width(font face, double size_pt, std::string_view encoded) {
    const std::uint16_t* widths = font_widths[static_cast<int>(face)];
    long thousandths = 0;
    for (const char ch : encoded) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 32) thousandths += widths[c - 32];
    }
    return static_cast<double>(thousandths) * size_pt / 1000.0;
}

}  // namespace page
