// The four standard fonts the page uses, and their character widths.
#pragma once

#include <cstdint>
#include <string_view>

namespace page {

enum class font : std::uint8_t { times_bold, times_bold_italic, helvetica_bold, symbol };

// The PostScript name: "Times-Bold", "Times-BoldItalic", "Helvetica-Bold",
// "Symbol".
const char* postscript_name(font face);

// Advance widths in thousandths of the font size for the codes 32 to 255:
// the three text fonts in WinAnsiEncoding, Symbol in its built-in encoding.
// Data written from the fonts' public metrics (tools/font_widths.py).
extern const std::uint16_t font_widths[4][224];

// The width in points of the encoded bytes set in face at size_pt; codes
// below 32 have no width.
double text_width(font face, double size_pt, std::string_view encoded);

}  // namespace page
