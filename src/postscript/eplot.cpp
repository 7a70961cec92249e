// talvorin::eplot: the graph of efficiency against f/D, and the document end.
#include <cmath>
#include <fstream>

#include "numeric/elementary.h"
#include "postscript/PS.h"
#include "postscript/eps_file.h"
#include "record/talvorin.h"

namespace {

// Frame width in mm: the f/D axis, 0.25 to 1.0.
constexpr float ewidth = 140;
// Frame height in mm: the percent axis, 0 to 100 %.
constexpr float eheight = 125;
// mm per unit of f/D: 140 mm for the 0.75 of the axis.
constexpr float escale = ewidth * 4 / 3;

// One curve of the graph and its legend; positions of the legend are given
// as fractions of escale (x) and eheight (y).
struct curve_style {
    const char* comment;
    const char* colour;  // setrgbcolor line, used when colorplot is nonzero
    const char* width;
    const char* dash;    // nullptr: solid
    double sample_x1, sample_x2, sample_y;
    double label_x, label_y;
    const char* label;
};

void write_moveto(std::ofstream& file, double x_mm, double y_mm) {
    file << PS_moveto(x_mm, y_mm) << eol;
}
void write_lineto(std::ofstream& file, double x_mm, double y_mm) {
    file << PS_lineto(x_mm, y_mm) << eol;
}
void write_stroked_lineto(std::ofstream& file, double x_mm, double y_mm) {
    file << PS_lineto(x_mm, y_mm) << " stroke" << "\n";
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
    open_eps_file(file, ofname, std::ios::app);
    file.precision(4);
    // Coordinates are written in double: the frame's float sizes widened
    // once, explicitly; float positions are widened where they are written.
    const double ewidth_double = static_cast<double>(ewidth);
    const double eheight_double = static_cast<double>(eheight);
    const double escale_double = static_cast<double>(escale);

    // Graph origin.
    file << "gsave\n";
    file << "40 mm 37 mm translate\n";
    file << "%start drawing graph" << "\n";

    // Frame.
    file << "gsave\n";
    file << "2 setlinewidth" << "\n";
    write_moveto(file, 0, 0);
    write_lineto(file, ewidth_double, 0);
    write_lineto(file, ewidth_double, eheight_double);
    write_lineto(file, 0, eheight_double);
    write_lineto(file, 0, 0);
    file << "stroke\n";

    // Scale font and line width.
    file << "/Helvetica-Bold findfont\n";
    file << "10 scalefont\n";
    file << "setfont\n";
    file << "1 setlinewidth" << "\n";

    // f/D grid 0.3 to 0.9, labels 2 mm left of the line, 4 mm below the frame.
    for (int j = 3; j <= 9; ++j) {
        const float x = to_single((j - 2.5) * 0.1 * escale_double);
        write_moveto(file, static_cast<double>(x), 0);
        write_stroked_lineto(file, static_cast<double>(x), eheight_double);
        write_moveto(file, static_cast<double>(x - 2), -4);
        file << " (0." << j << ") show \n";
    }
    // End labels of the f/D axis, where the frame's edges stand.
    write_moveto(file, -2, -4);
    file << " (0.25) show \n";
    write_moveto(file, static_cast<double>(ewidth - 2), -3);
    file << " (1.0) show \n";

    // Percent grid every 10 %, labels 6 mm left of the frame, 1 mm below.
    file << "1 setlinewidth" << "\n";
    for (int j = 1; j <= 9; ++j) {
        const float y = to_single(j * 0.1 * eheight_double);
        write_moveto(file, 0, static_cast<double>(y));
        write_stroked_lineto(file, ewidth_double, static_cast<double>(y));
        write_moveto(file, -6, static_cast<double>(y - 1));
        file << " (" << 10 * j << ") show \n";
    }

    // dB scale: 1 mm ticks outside the right edge at the power ratio
    // 10^(-j/10) of 100 %, labels 2 mm right of the frame.
    file << "1 setlinewidth" << "\n";
    for (int j = 1; j <= 8; ++j) {
        const float y = to_single(elementary::pow10(-0.1 * j) * eheight_double);
        write_moveto(file, ewidth_double, static_cast<double>(y));
        write_stroked_lineto(file, static_cast<double>(ewidth + 1), static_cast<double>(y));
        write_moveto(file, static_cast<double>(ewidth + 2), static_cast<double>(y - 1));
        file << " (" << j << " dB) show \n";
    }
    file << "grestore\n";

    // The curves, in the order efficiency, illumination, spillover, blockage.
    // Each plots (f_over_D[a] - 0.25) escale against its value times eheight,
    // from a moveto at 90 degrees and a lineto at each half-angle of its list
    // (which also begins at 90).
    static const curve_style styles[4] = {
        {"%start efficiency curve", "1 0 0 setrgbcolor", "2 setlinewidth", nullptr,  //
         0.02, 0.08, 0.95, 0.09, 0.94, "(MAX Possible Efficiency) show"},
        {"%start illumination curve", "0 1 0 setrgbcolor", "1 setlinewidth", "[6 5] 0 setdash",
         0.47, 0.53, 0.87, 0.56, 0.86, "(Illumination ) show"},
        {"%start spillover curve", "0 0 1 setrgbcolor", "1 setlinewidth", "[2 2] 0 setdash",
         0.47, 0.53, 0.83, 0.56, 0.82, "(Spillover ) show"},
        {"%start blockage curve", "1 0.5 0.5 setrgbcolor", "1 setlinewidth",
         "[6 3 2 3] 0 setdash", 0.47, 0.53, 0.77, 0.56, 0.76, "(Feed Blockage ) show"},
    };
    const double* const curve_values[4] = {efficiency, illum_eff, spill_eff, blockage_eff};

    for (int c = 0; c < 4; ++c) {
        const curve_style& style = styles[c];
        const double* values = curve_values[c];
        const bool is_efficiency = (c == 0);
        // The efficiency itself; for a loss curve the fraction lost.
        auto plotted_y = [&](int a) {
            return (is_efficiency ? values[a] : 1 - values[a]) * eheight_double;
        };
        auto plotted_x = [&](int a) { return (f_over_D[a] - 0.25) * escale_double; };

        file << style.comment << "\n";
        file << "gsave\n";
        // Monochrome keeps the colour line as a comment: the curve stays black.
        if (colorplot == 0) file << "% ";
        file << style.colour << "\n";
        file << style.width << "\n";
        if (style.dash != nullptr) file << style.dash << "\n";

        write_moveto(file, plotted_x(90), plotted_y(90));
        const int last_angle = is_efficiency ? 28 : 30;
        const int step = is_efficiency ? 1 : 5;
        for (int ang = 90; ang >= last_angle; ang -= step) {
            write_lineto(file, plotted_x(ang), plotted_y(ang));
        }
        file << "stroke\n";

        // Legend: a short sample of the line, then its label.
        write_moveto(file, style.sample_x1 * escale_double, style.sample_y * eheight_double);
        write_lineto(file, style.sample_x2 * escale_double, style.sample_y * eheight_double);
        file << "stroke\n";
        write_legend_font(file, "/Times-Bold");
        write_moveto(file, style.label_x * escale_double, style.label_y * eheight_double);
        file << style.label << "\n";
        if (is_efficiency) {
            // Heading of the loss legends, then the warning under the top row.
            write_moveto(file, 0.47 * escale_double, 0.94 * eheight_double);
            file << "(AFTER LOSSES:) show" << "\n";
            write_legend_font(file, "/Times-BoldItalic");
            write_moveto(file, 0.09 * escale_double, 0.86 * eheight_double);
            file << "(REAL WORLD at least 15% lower) show" << "\n";
        }
        file << "grestore\n";
    }

    // Axis titles; the vertical one is rotated after its moveto, so it reads
    // upwards from (-10, 40).
    file << "/Helvetica-Bold findfont\n";
    file << "18 scalefont\n";
    file << "setfont\n";
    file << " 45 mm -12 mm moveto \n";
    file << " (Parabolic Dish f/D) show \n";
    file << "gsave" << "\n";
    file << " -10 mm 40 mm moveto \n";
    file << "90 rotate" << "\n";
    file << " (Efficiency %) show \n";
    file << "grestore\n";

    // Document end: the graph's gsave, then the header's save.
    file << "grestore\n";
    file << "restore\n";
    file << "showpage\n";
    file << "%%EOF\n";

    close_eps_file(file);
}
