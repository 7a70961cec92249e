// talvorin::eplot: the graph of efficiency against f/D, and the document end.
#include <fstream>
#include <vector>

#include "page/page.h"
#include "record/talvorin.h"
#include "text/page_text.h"
#include "writers/PS.h"
#include "writers/page_file.h"

namespace {

// The look of each curve as the EPS writes it, in the order of the graph's
// curves: its comment, its colour line (a comment itself on a monochrome
// page), its width and dash lines.
struct curve_lines {
    const char* comment;
    const char* colour;
    const char* width;
    const char* dash;  // nullptr: solid
};

void write_moveto(std::ofstream& file, page::point at) { file << PS_moveto(at.x, at.y) << eol; }

// The path as a moveto and linetos, one a line; nothing for an empty path.
void write_path(std::ofstream& file, const page::path& path) {
    if (path.points.empty()) return;
    write_moveto(file, path.points[0]);
    for (std::size_t k = 1; k < path.points.size(); ++k) file << PS_lineto(path.points[k].x, path.points[k].y) << eol;
}

// A grid line or tick: moveto, then lineto and stroke on one line.
void write_stroked_line(std::ofstream& file, const page::path& path) {
    write_moveto(file, path.points[0]);
    file << PS_lineto(path.points[1].x, path.points[1].y) << " stroke"
         << "\n";
}

// A scale label: its moveto, then " (text) show ".
void write_scale_label(std::ofstream& file, const page::label& label) {
    write_moveto(file, label.at);
    file << " (" << ps_string_body(label.runs[0].text) << ") show \n";
}

// A legend: its moveto, then "(text) show".
void write_legend(std::ofstream& file, const page::label& label) {
    write_moveto(file, label.at);
    file << "(" << ps_string_body(label.runs[0].text) << ") show"
         << "\n";
}

void write_legend_font(std::ofstream& file, const char* font) {
    file << font << " findfont\n";
    file << "12 scalefont\n";
    file << "setfont\n";
}

}  // namespace

// Appends to ofname the efficiency graph: a 140 mm by 125 mm frame with its
// lower left corner 40 mm right of and 37 mm above the page's, f/D 0.25 to
// 1.0 along the bottom, percent on the left, dB below 100 % on the right;
// the total-efficiency curve (efficiency, half-angles 90 down to 28) and the
// three loss curves (1 - illum_eff, 1 - spill_eff, 1 - blockage_eff, 90 down
// to 30 in steps of 5) with their legends, in colour when colorplot is
// nonzero. Then ends the document: the restore of the header's save,
// showpage and %%EOF. Coordinates have 4 significant digits.
void talvorin::eplot(const char* ofname) {
    std::ofstream file;
    open_page_file(file, ofname, std::ios::app);
    file.precision(4);
    const page::section graph = page::efficiency_graph(*this);
    const std::vector<page::path>& paths = graph.paths;
    const std::vector<page::label>& labels = graph.labels;

    // Graph origin.
    file << "gsave\n";
    file << graph.origin.x << " mm " << graph.origin.y << " mm translate\n";
    file << "%start drawing graph"
         << "\n";

    // Frame.
    file << "gsave\n";
    file << "2 setlinewidth"
         << "\n";
    write_path(file, paths[page::graph_frame]);
    file << "stroke\n";

    // Scale font and line width.
    file << "/Helvetica-Bold findfont\n";
    file << "10 scalefont\n";
    file << "setfont\n";
    file << "1 setlinewidth"
         << "\n";

    // f/D grid 0.3 to 0.9 with their labels, then the labels of the ends.
    std::size_t next_label = 0;
    for (int j = 0; j < 7; ++j) {
        write_stroked_line(file, paths[page::graph_f_over_d_lines + j]);
        write_scale_label(file, labels[next_label++]);
    }
    write_scale_label(file, labels[next_label++]);
    write_scale_label(file, labels[next_label++]);

    // Percent grid every 10 %.
    file << "1 setlinewidth"
         << "\n";
    for (int j = 0; j < 9; ++j) {
        write_stroked_line(file, paths[page::graph_percent_lines + j]);
        write_scale_label(file, labels[next_label++]);
    }

    // dB scale: ticks outside the right edge.
    file << "1 setlinewidth"
         << "\n";
    for (int j = 0; j < 8; ++j) {
        write_stroked_line(file, paths[page::graph_db_ticks + j]);
        write_scale_label(file, labels[next_label++]);
    }
    file << "grestore\n";

    // The curves, in the order efficiency, illumination, spillover, blockage.
    static const curve_lines looks[4] = {
        {"%start efficiency curve", "1 0 0 setrgbcolor", "2 setlinewidth", nullptr},
        {"%start illumination curve", "0 1 0 setrgbcolor", "1 setlinewidth", "[6 5] 0 setdash"},
        {"%start spillover curve", "0 0 1 setrgbcolor", "1 setlinewidth", "[2 2] 0 setdash"},
        {"%start blockage curve", "1 0.5 0.5 setrgbcolor", "1 setlinewidth", "[6 3 2 3] 0 setdash"},
    };
    for (int c = 0; c < 4; ++c) {
        const curve_lines& look = looks[c];
        file << look.comment << "\n";
        file << "gsave\n";
        // Monochrome keeps the colour line as a comment: the curve stays black.
        if (colorplot == 0) file << "% ";
        file << look.colour << "\n";
        file << look.width << "\n";
        if (look.dash != nullptr) file << look.dash << "\n";

        write_path(file, paths[page::graph_curves + 2 * c]);
        file << "stroke\n";

        // Legend: a short sample of the line, then its label.
        write_path(file, paths[page::graph_curves + 2 * c + 1]);
        file << "stroke\n";
        write_legend_font(file, "/Times-Bold");
        write_legend(file, labels[next_label++]);
        if (c == 0) {
            // Heading of the loss legends, then the warning under the top row.
            write_legend(file, labels[next_label++]);
            write_legend_font(file, "/Times-BoldItalic");
            write_legend(file, labels[next_label++]);
        }
        file << "grestore\n";
    }

    // Axis titles; the vertical one is rotated after its moveto, so it reads
    // upwards.
    file << "/Helvetica-Bold findfont\n";
    file << "18 scalefont\n";
    file << "setfont\n";
    const page::label& across = labels[next_label++];
    file << " " << across.at.x << " mm " << across.at.y << " mm moveto \n";
    file << " (" << ps_string_body(across.runs[0].text) << ") show \n";
    file << "gsave"
         << "\n";
    const page::label& upwards = labels[next_label++];
    file << " " << upwards.at.x << " mm " << upwards.at.y << " mm moveto \n";
    file << "90 rotate"
         << "\n";
    file << " (" << ps_string_body(upwards.runs[0].text) << ") show \n";
    file << "grestore\n";

    // Document end: the graph's gsave, then the header's save.
    file << "grestore\n";
    file << "restore\n";
    file << "showpage\n";
    file << "%%EOF\n";

    close_page_file(file, ofname);
}
