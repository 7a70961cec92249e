// The PDF and SVG writers on a drawing of one path and one label: the whole
// file, exact. The numbers follow from the formats' rules: points are
// 2.834646 to the millimetre with three decimals, the SVG's y runs down
// from the top of the 792-point page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "page/page.h"
#include "writers/page_writers.h"

namespace {

// A red dashed line 10 mm long from (10, 20) mm, and "A(b)" in 10-point
// Helvetica-Bold at (100, 50) mm, each in a section of its own.
page::drawing one_path_one_label() {
    page::drawing drawing;
    drawing.title = "T & t";
    page::section& lines = drawing.sections[page::polar_section];
    lines.origin = {10, 20};
    page::path path;
    path.style.width_pt = 2;
    path.style.dash_pt = {6, 5};
    path.style.ink = {1, 0, 0};
    path.points = {{0, 0}, {10, 0}};
    lines.paths.push_back(path);
    page::section& texts = drawing.sections[page::graph_section];
    texts.origin = {0, 0};
    page::label label;
    label.at = {100, 50};
    label.runs.push_back({page::font::helvetica_bold, 10, "A(b)"});
    texts.labels.push_back(label);
    return drawing;
}

TEST(svg_writer, one_path_and_one_label) {
    EXPECT_EQ(svg_page(one_path_one_label()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"490pt\" height=\"655pt\" "
              "viewBox=\"60 77 490 655\" xml:space=\"preserve\">\n"
              "<title>T &amp; t</title>\n"
              "<desc>TALVORIN by KESTA</desc>\n"
              "<g fill=\"none\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\" stroke-miterlimit=\"10\">\n"
              "<polyline stroke=\"rgb(100%,0%,0%)\" stroke-width=\"2\" stroke-dasharray=\"6 5\" "
              "points=\"28.346,735.307 56.693,735.307\"/>\n"
              "</g>\n"
              "<text x=\"283.465\" y=\"650.268\" fill=\"rgb(0%,0%,0%)\"><tspan font-family=\"Helvetica, Arial, "
              "'Nimbus Sans', sans-serif\" font-weight=\"bold\" font-size=\"10\">A(b)</tspan></text>\n"
              "</svg>\n");
}

// The PDF's objects in order, then the cross-reference table of their byte
// offsets, counted here from the texts.
std::string pdf_file(const std::vector<std::string>& objects) {
    std::string file = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        offsets.push_back(file.size());
        file += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
    }
    const std::size_t xref = file.size();
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 9 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    return file;
}

TEST(pdf_writer, one_path_and_one_label) {
    const std::string content =
        "2 w [6 5] 0 d 1 0 0 RG\n"
        "28.346 56.693 m\n"
        "56.693 56.693 l\n"
        "S\n"
        "BT\n"
        "0 0 0 rg\n"
        "283.465 141.732 Td\n"
        "/F3 10 Tf (A\\(b\\)) Tj\n"
        "ET\n";
    const std::string wanted = pdf_file({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]\n"
        "   /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R >> /ProcSet [/PDF /Text] >>\n"
        "   /Contents 4 0 R >>",
        "<< /Length 10 0 R >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-BoldItalic /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>",
        "<< /Title <FEFF00540020002600200074> /Creator (TALVORIN by KESTA) /Producer (TALVORIN) >>",
        std::to_string(content.size()),
    });
    EXPECT_EQ(pdf_page(one_path_one_label()), wanted);
}

}  // namespace
