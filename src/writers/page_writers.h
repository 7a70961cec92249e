// The page in its three formats. The output name picks the format; the EPS
// page is written by the record's stages (PSfileheader, dplot, eplot), the
// PDF and SVG pages in one piece from the page's description.
#pragma once

#include <string>

#include "page/page.h"

class talvorin;

enum class page_format { eps, pdf, svg };

// PDF for a name ending in .pdf, SVG for one ending in .svg, in any case;
// EPS for every other name.
page_format page_format_of(const std::string& name);

// The line the run ends with, after the page is written: how to open it.
const char* viewing_hint(page_format format);

// Discards the rest of the previous answer's line, asks the title line and
// colour questions, and sets the record's colorplot to 1 when colour is
// asked for. Gives the title as typed: at most 80 characters, carriage
// returns dropped.
std::string ask_page_questions(talvorin& record);

// Creates ofname, asks the page's questions and writes the page in format
// (PDF or SVG) to it. Fails as the EPS stages do: ends the run with "Cannot
// open output file. " and a line naming the file, or "Cannot write output
// file. ".
void write_page_file(talvorin& record, const char* ofname, page_format format);

// The complete files.
std::string pdf_page(const page::drawing& drawing);
std::string svg_page(const page::drawing& drawing);
