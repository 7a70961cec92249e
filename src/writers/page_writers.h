// The page in its three formats, each written in one piece from the page's
// description. The output name picks the format.
#pragma once

#include <iosfwd>
#include <string>

#include "page/page.h"

enum class page_format { eps, pdf, svg };

// PDF for a name ending in .pdf, SVG for one ending in .svg, in any case;
// EPS for every other name.
page_format page_format_of(const std::string& name);
// True when the name ends (in any case) as an image file that no page
// format here writes (.png, .jpg, .jpeg, .gif, .bmp, .tif, .tiff, .webp):
// such a page is written as EPS, which the user is told.
bool names_an_image(const std::string& name);

// The line the run ends with, after the page is written: how to open it.
const char* viewing_hint(page_format format);

// The complete files.
std::string eps_page(const page::drawing& drawing);
std::string pdf_page(const page::drawing& drawing);
std::string svg_page(const page::drawing& drawing);
// The page in format.
std::string page_in(page_format format, const page::drawing& drawing);

// Any drawing as EPS, each path with its own line and each label with its
// own fonts, placed as the PDF and SVG writers place them: the beam page.
std::string eps_drawing(const page::drawing& drawing);
// Any drawing in format: EPS by eps_drawing, PDF and SVG as the page.
std::string drawing_in(page_format format, const page::drawing& drawing);

// The three parts of the EPS page, in order: the heading opens the document
// (its comments, the document-wide save, the mm and in procedures, the
// centred title and the two diameters), the polar plot (coordinates with 6
// significant digits, inside one gsave/grestore), the graph (4 significant
// digits; monochrome comments out its colour lines) ends it with the
// restore of the heading's save, showpage and %%EOF. The stream's precision
// is given back as it was.
void write_eps_heading(std::ostream& os, const page::section& heading);
void write_eps_polar_plot(std::ostream& os, const page::section& plot);
void write_eps_graph(std::ostream& os, const page::section& graph, bool in_colour);
