// A whole run, in process, on fuzzed pattern files, console answers and
// options.
//
// Input layout: E-plane file bytes, a record separator byte (0x1e), H-plane
// file bytes, 0x1e, the console answers, 0x1e, then the run's set-up; a
// missing part is empty. The run gets the two files and an output page in a
// scratch folder on its command line, like `talvorin E.txt H.txt out.eps`.
//
// The set-up is four bytes of flags and then up to three words separated
// by 0x1f: the title, the dish and the feed diameter given as options. Without
// it (an input of three parts) the run has no option and writes a new
// out.eps. An input that starts with the byte 0x01 (not part of the E-plane
// file) asks for the field analysis and the noise model as the second
// byte's bit 7 does. First byte:
//   bits 0-1  the page: out.eps, out.pdf, out.svg, OUT.PDF
//   bit 2     --csv c.csv
//   bit 3     the colour given: --colour if bit 4, else --mono
//   bit 5     --quiet
//   bit 6     a page already under the output name, to be replaced
//   bit 7     a CSV file already under the CSV name, to be replaced
// Second byte:
//   bit 0     --title with the first word
//   bit 1     --dish with the second word; bit 2 --feed with the third
//   bit 3     the CSV file named as the output (a refusal)
//   bit 4     the CSV file named as the E-plane file (a refusal)
//   bit 5     the output named as the H-plane file (a refusal)
//   bit 6     "--" between the options and the file names
//   bit 7     the field analysis and the noise model: --fields --noise
//             --f-over-d 0.4 --elevation 30, whose second and third tables
//             must then have all their rows, without "inf" or "nan"
// Third byte:
//   bit 0     --help first; bit 1 --version first
//   bit 2     the output in a folder that does not exist (a refusal)
//   bit 3     the output named as a folder (a refusal)
//   bit 4     an unknown option (a usage error)
//   bit 5     --frequency 1296: the dish and feed words of the second byte's
//             bits 1 and 2 go to --dish-m and --feed-m instead
//   bit 6     the dish's flaws and the feed's position (which bring the
//             field analysis with them): --surface-rms 0.02 --struts 4
//             --strut-width 0.1 --feed-position 0.05, or with bit 5 in
//             millimetres: --surface-rms-mm 4 --struts 3 --strut-width-mm 20
//             --feed-position-mm -10; the second table must then have all
//             its rows, without "inf" or "nan"
//   bit 7     the dish's beam: --beam-page b.eps (b.pdf, b.svg with the
//             page's format), which brings --beam and the field analysis;
//             the beam table must then have all its rows, without "inf"
//             or "nan", and the beam page be complete in its format
// Fourth byte:
//   bit 0     an offset dish: --offset-rim 6.01,10.81 --feed-tilt 40
//             --e-plane-across --offset-csv o.csv, or with the third
//             byte's bit 5
//             --offset-rim-mm 700,1900 --offset-csv o.csv; the offset block
//             must then have its 11 or 12 rows and o.csv its 21, without
//             "inf" or "nan" (with the field analysis or the flaws, a usage
//             error); with the third byte's bit 7, the beam page is the
//             offset dish's and there is no beam table
//
// A run that ends with status 0 must have printed a complete table (and,
// unless quiet, the closing line of its format) and written a complete page
// in its format and a complete CSV file when asked for: the table rows and
// the echoed points without "inf" or "nan", the page whole (an EPS document
// with its signature first, %%EOF last and as many grestore as gsave; a PDF
// file whose cross-reference table is where its trailer says; an SVG
// document ending with its closing tag). A stop (status 1) or a usage error
// (status 2) is always allowed, and leaves every file that was there before
// as it was and nothing new: no page, no CSV file, no temporary file. The
// pattern files are never changed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "base/stop.h"
#include "fuzz_support.h"
#include "support/text.h"

namespace {

constexpr char separator = '\x1e';
constexpr char word_separator = '\x1f';

const char old_page[] = "the page of an earlier run\n";
const char old_csv[] = "the results of an earlier run\n";

enum class format { eps, pdf, svg };

// What the set-up part of the input asks for.
struct run_setup {
    format page = format::eps;
    std::string page_name = "out.eps";
    bool csv = false;
    std::optional<bool> colour;
    bool quiet = false;
    bool page_exists = false;
    bool csv_exists = false;
    std::optional<std::string> title, dish, feed;
    bool csv_as_page = false;
    bool csv_as_e_plane = false;
    bool page_as_h_plane = false;
    bool end_of_options = false;
    bool fields = false;  // --fields --noise and their values
    bool help = false;
    bool version = false;
    bool page_in_missing_folder = false;
    bool page_is_folder = false;
    bool unknown_option = false;
    bool frequency = false;  // --frequency, the diameters in metres
    bool flaws = false;      // the dish's flaws and the feed's position
    bool offset = false;     // an offset dish and its CSV file
    bool beam = false;       // --beam-page, the beam table with it
};

run_setup read_setup(std::string_view part) {
    run_setup s;
    const unsigned first = part.size() > 0 ? static_cast<unsigned char>(part[0]) : 0u;
    const unsigned second = part.size() > 1 ? static_cast<unsigned char>(part[1]) : 0u;
    const unsigned third = part.size() > 2 ? static_cast<unsigned char>(part[2]) : 0u;
    const unsigned fourth = part.size() > 3 ? static_cast<unsigned char>(part[3]) : 0u;
    static const char* const names[] = {"out.eps", "out.pdf", "out.svg", "OUT.PDF"};
    static const format formats[] = {format::eps, format::pdf, format::svg, format::pdf};
    s.page = formats[first & 3u];
    s.page_name = names[first & 3u];
    s.csv = (first & 4u) != 0;
    if ((first & 8u) != 0) s.colour = (first & 16u) != 0;
    s.quiet = (first & 32u) != 0;
    s.page_exists = (first & 64u) != 0;
    s.csv_exists = (first & 128u) != 0;
    std::vector<std::string> words(3);
    std::size_t k = 0;
    for (std::size_t i = 4; i < part.size(); ++i) {
        if (part[i] == word_separator) {
            if (++k == words.size()) break;
            continue;
        }
        // A NUL would end the argument early: the words are kept whole.
        if (part[i] != '\0') words[k] += part[i];
    }
    if ((second & 1u) != 0) s.title = words[0];
    if ((second & 2u) != 0) s.dish = words[1];
    if ((second & 4u) != 0) s.feed = words[2];
    s.csv_as_page = (second & 8u) != 0;
    s.csv_as_e_plane = (second & 16u) != 0;
    s.page_as_h_plane = (second & 32u) != 0;
    s.end_of_options = (second & 64u) != 0;
    s.fields = (second & 128u) != 0;
    s.help = (third & 1u) != 0;
    s.version = (third & 2u) != 0;
    s.page_in_missing_folder = (third & 4u) != 0;
    s.page_is_folder = (third & 8u) != 0;
    s.unknown_option = (third & 16u) != 0;
    s.frequency = (third & 32u) != 0;
    s.flaws = (third & 64u) != 0;
    s.offset = (fourth & 1u) != 0;
    s.beam = (third & 128u) != 0;
    return s;
}

const std::string table_heading =
    "  Half   f/D       Edge     --------EFFICIENCIES-------------\n"
    " Angle            Illum     TOTAL    Illum     Spillover  Blockage\n\n";

// The 15 rows after the table's heading, in order and without inf or nan;
// returns what follows them.
std::string check_table_rows(const std::string& after_heading) {
    const std::vector<std::string> rows = lines_of(after_heading);
    if (rows.size() < 15) violation("table with fewer than 15 rows");
    std::size_t used = 0;
    for (int k = 0; k < 15; ++k) {
        const std::string& row = rows[static_cast<std::size_t>(k)];
        if (row.rfind("  " + std::to_string(20 + 5 * k) + "    ", 0) != 0) violation("table row out of order: " + row);
        if (has_non_number(row)) violation("table row with inf or nan: " + row);
        used += row.size() + 1;
    }
    return after_heading.substr(std::min(used, after_heading.size()));
}

const char* closing_line(format page) {
    switch (page) {
    case format::pdf:
        return "\n\n Use a PDF viewer to view or print output file.\n";
    case format::svg:
        return "\n\n Use a web browser to view or print output file.\n";
    case format::eps:
        break;
    }
    return "\n\n Use Ghostscript to view or print output file.\n";
}

// The second table of the field analysis, and with the noise model the
// third: each with its 15 rows in order, without inf or nan.
void check_field_tables(const std::string& out, std::size_t after, bool with_noise) {
    for (const char* field_heading : {"  Half   f/D  ---", "  Half   f/D    Spillover"}) {
        if (!with_noise && field_heading[13] == ' ') break;
        // After the first table: a pattern file's echo may hold any text.
        const std::size_t at = out.find(field_heading, after);
        if (at == std::string::npos) violation("status 0 without the field tables");
        const std::vector<std::string> field_rows = lines_of(out.substr(at));
        if (field_rows.size() < 18) violation("field table with fewer than 15 rows");
        for (std::size_t k = 3; k < 18; ++k) {
            const std::string& row = field_rows[k];
            if (row.rfind("  " + std::to_string(20 + 5 * (k - 3)) + "    ", 0) != 0)
                violation("field table row out of order: " + row);
            if (has_non_number(row)) violation("field table row with inf or nan: " + row);
        }
        after = at + 1;
    }
}

// The offset block: its rows (11, or 12 with the user's tilt) without inf
// or nan, then its best line.
void check_offset_block(const std::string& out, std::size_t after, bool own_tilt) {
    const std::size_t at = out.find("   Feed  ---", after);
    if (at == std::string::npos) violation("status 0 without the offset block");
    const std::vector<std::string> rows = lines_of(out.substr(at));
    const std::size_t count = own_tilt ? 12 : 11;
    if (rows.size() < count + 5) violation("offset block with too few rows");
    for (std::size_t k = 3; k < count + 3; ++k)
        if (rows[k].empty() || has_non_number(rows[k])) violation("offset row empty or with inf or nan: " + rows[k]);
    if (!rows[count + 3].empty()) violation("offset block with too many rows");
}

// The beam table: its 15 rows in order, without inf or nan.
void check_beam_table(const std::string& out, std::size_t after) {
    const std::size_t at = out.find("  Half   f/D       Gain Beamwidth", after);
    if (at == std::string::npos) violation("status 0 without the beam table");
    const std::vector<std::string> rows = lines_of(out.substr(at));
    if (rows.size() < 18) violation("beam table with fewer than 15 rows");
    for (std::size_t k = 3; k < 18; ++k) {
        const std::string& row = rows[k];
        if (row.rfind("  " + std::to_string(20 + 5 * (k - 3)) + "    ", 0) != 0)
            violation("beam table row out of order: " + row);
        if (has_non_number(row)) violation("beam table row with inf or nan: " + row);
    }
}

void check_console(const std::string& out, const run_setup& setup) {
    const std::size_t table = out.find(table_heading);
    if (table == std::string::npos) violation("status 0 without the table heading");
    const std::string rest = check_table_rows(out.substr(table + table_heading.size()));
    const bool fields = setup.fields || setup.flaws || setup.beam || setup.offset;
    if (setup.offset)
        check_offset_block(out, table + table_heading.size(), !setup.frequency);
    else if (fields)
        check_field_tables(out, table + table_heading.size(), setup.fields);
    // The beam table is the symmetric dish's: none with an offset dish.
    if (setup.beam && !setup.offset) check_beam_table(out, table + table_heading.size());
    if (setup.beam && setup.offset && out.find("  Half   f/D       Gain Beamwidth") != std::string::npos)
        violation("a beam table with an offset dish");
    if (setup.quiet) {
        // The table alone, from the two empty lines before its heading to
        // its last row.
        if (table != 2 || out.compare(0, 2, "\n\n") != 0) violation("a quiet run wrote before the table");
        if (!fields && !rest.empty()) violation("a quiet run wrote after the table");
        return;
    }
    // Echoed points: the lines that begin with a digit (a text line's echo
    // never does, since a text line is one that does not). A point's echo
    // may follow a prompt on its console line.
    const std::string prompt = "Enter feed (or feed support, if larger) diameter in wavelengths: ";
    for (std::string line : lines_of(out.substr(0, table))) {
        if (line.rfind(prompt, 0) == 0) line.erase(0, prompt.size());
        if (!line.empty() && line[0] >= '0' && line[0] <= '9' && has_non_number(line))
            violation("echoed point with inf or nan: " + line);
    }
    if (!ends_with(out, closing_line(setup.page))) violation("status 0 without the closing message");
}

void check_eps(const std::string& eps) {
    if (eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0) != 0) violation("page without its signature");
    if (!ends_with(eps, "%%EOF\n")) violation("page not ending with %%EOF");
    const std::vector<std::string> lines = lines_of(eps);
    long depth = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        // Header lines 4, 14 and 16 (1-based) carry the title, which is the
        // user's text and may well say inf or nan.
        const bool title_line = (k == 3 || k == 13 || k == 15);
        if (title_line) {
            static const char* const starts[] = {"%%Title: (", " (", " ("};
            const char* start = starts[k == 3 ? 0 : 1];
            if (line.rfind(start, 0) != 0) violation("title line out of place: " + line);
            continue;
        }
        if (has_non_number(line)) violation("page line with inf or nan: " + line);
        if (line == "gsave") ++depth;
        if (line == "grestore" && --depth < 0) violation("grestore without gsave");
    }
    if (depth != 0) violation("gsave without grestore");
}

// The beam page as EPS: its signature, %%EOF last, as many grestore as
// gsave, and no inf or nan but in the title, on the %%Title line and the
// first line that shows a text (the page's labels start with the title).
void check_beam_eps(const std::string& eps) {
    if (eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0) != 0) violation("beam page without its signature");
    if (!ends_with(eps, "%%EOF\n")) violation("beam page not ending with %%EOF");
    long depth = 0;
    bool title_seen = false;
    for (const std::string& line : lines_of(eps)) {
        if (line.rfind("%%Title: (", 0) == 0) continue;
        if (!title_seen && line.find(" scalefont setfont (") != std::string::npos) {
            title_seen = true;
            continue;
        }
        if (has_non_number(line)) violation("beam page line with inf or nan: " + line);
        if (line == "gsave") ++depth;
        if (line == "grestore" && --depth < 0) violation("grestore without gsave on the beam page");
    }
    if (depth != 0) violation("gsave without grestore on the beam page");
}

// The text around the first inf or nan of text, for the report.
std::string around_non_number(const std::string& text) {
    std::size_t at = std::min(text.find("inf"), text.find("nan"));
    at = at > 40 ? at - 40 : 0;
    return text.substr(at, 80);
}

// The PDF file without its literal strings, "(...)" with their escapes and
// nested parentheses: every text the page shows, the user's title among
// them, is one; the numbers are outside.
std::string pdf_without_strings(const std::string& pdf) {
    std::string rest;
    int depth = 0;
    for (std::size_t k = 0; k < pdf.size(); ++k) {
        const char c = pdf[k];
        if (depth == 0 && c != '(') {
            rest += c;
            continue;
        }
        if (c == '\\')
            ++k;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
    }
    return rest;
}

// The SVG document without its text nodes (what stands between ">" and
// "<"): the texts the page shows, the user's title among them; the numbers
// are in the attributes.
std::string svg_without_text(const std::string& svg) {
    std::string rest;
    bool in_tag = false;
    for (const char c : svg) {
        if (c == '<') in_tag = true;
        if (in_tag) rest += c;
        if (c == '>') in_tag = false;
    }
    return rest;
}

void check_pdf(const std::string& pdf) {
    if (pdf.rfind("%PDF-1.", 0) != 0) violation("PDF page without its header");
    if (!ends_with(pdf, "%%EOF\n")) violation("PDF page not ending with %%EOF");
    const std::size_t startxref = pdf.rfind("startxref\n");
    if (startxref == std::string::npos) violation("PDF page without startxref");
    const std::size_t offset = std::stoul(pdf.substr(startxref + 10));
    if (pdf.compare(offset, 4, "xref") != 0) violation("PDF cross-reference table not where the trailer says");
    const std::string numbers = pdf_without_strings(pdf);
    if (has_non_number(numbers)) violation("PDF page with inf or nan: " + around_non_number(numbers));
}

void check_svg(const std::string& svg) {
    if (svg.rfind("<?xml ", 0) != 0 && svg.rfind("<svg", 0) != 0) violation("SVG page without its opening");
    if (!ends_with(svg, "</svg>\n")) violation("SVG page not ending with </svg>");
    const std::string numbers = svg_without_text(svg);
    if (has_non_number(numbers)) violation("SVG page with inf or nan: " + around_non_number(numbers));
}

void check_offset_csv(const std::string& csv) {
    const std::vector<std::string> lines = lines_of(csv);
    if (lines.size() != 22) violation("offset CSV file without its header and 21 rows");
    if (lines[0].rfind("tilt_deg,", 0) != 0) violation("offset CSV file without its header");
    for (std::size_t k = 1; k < lines.size(); ++k)
        if (has_non_number(lines[k])) violation("offset CSV row with inf or nan: " + lines[k]);
}

void check_csv(const std::string& csv) {
    const std::vector<std::string> lines = lines_of(csv);
    if (lines.size() != 72) violation("CSV file without its header and 71 rows");
    if (lines[0].rfind("half_angle_deg,", 0) != 0) violation("CSV file without its header");
    for (std::size_t k = 1; k < lines.size(); ++k) {
        if (lines[k].rfind(std::to_string(19 + k) + ",", 0) != 0) violation("CSV row out of order: " + lines[k]);
        if (has_non_number(lines[k])) violation("CSV row with inf or nan: " + lines[k]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool fields_first = !input.empty() && input[0] == '\x01';
    if (fields_first) input.remove_prefix(1);
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (parts.size() < 3) {
        const std::size_t at = input.find(separator, from);
        if (at == std::string_view::npos) break;
        parts.push_back(input.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(from <= input.size() ? input.substr(from) : std::string_view());
    parts.resize(4);
    const std::string_view e_file = parts[0], h_file = parts[1], answers = parts[2];
    run_setup setup = read_setup(parts[3]);
    if (fields_first) setup.fields = true;

    const std::string dir = scratch().path();
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
    std::string e_name = scratch().write("E.txt", e_file), h_name = scratch().write("H.txt", h_file);
    std::map<std::string, std::string> before = {{"E.txt", std::string(e_file)}, {"H.txt", std::string(h_file)}};
    if (setup.page_exists) before[setup.page_name] = old_page;
    if (setup.csv && setup.csv_exists) before["c.csv"] = old_csv;
    for (const auto& [name, bytes] : before)
        if (name != "E.txt" && name != "H.txt") scratch().write(name, bytes);

    if (setup.page_is_folder) std::filesystem::create_directory(scratch().file("folder"));
    std::string out_name = setup.page_as_h_plane          ? h_name
                           : setup.page_in_missing_folder ? scratch().file("missing/" + setup.page_name)
                           : setup.page_is_folder         ? scratch().file("folder")
                                                          : scratch().file(setup.page_name);
    if (setup.page_is_folder) before["folder"] = "";
    std::string csv_name = setup.csv_as_page ? out_name : setup.csv_as_e_plane ? e_name : scratch().file("c.csv");

    std::vector<std::string> args = {"talvorin"};
    if (setup.help) args.push_back("--help");
    if (setup.version) args.push_back("--version");
    if (setup.unknown_option) args.push_back("--unknown");
    if (setup.csv) args.push_back("--csv=" + csv_name);
    if (setup.colour) args.push_back(*setup.colour ? "--colour" : "--mono");
    if (setup.quiet) args.push_back("--quiet");
    if (setup.title) args.push_back("--title=" + *setup.title);
    if (setup.frequency) args.push_back("--frequency=1296");
    const std::string metres = setup.frequency ? "-m=" : "=";
    if (setup.dish) args.push_back("--dish" + metres + *setup.dish);
    if (setup.feed) args.push_back("--feed" + metres + *setup.feed);
    if (setup.flaws && setup.frequency)
        args.insert(args.end(),
                    {"--surface-rms-mm", "4", "--struts", "3", "--strut-width-mm", "20", "--feed-position-mm", "-10"});
    else if (setup.flaws)
        args.insert(args.end(),
                    {"--surface-rms", "0.02", "--struts", "4", "--strut-width", "0.1", "--feed-position", "0.05"});
    if (setup.fields) args.insert(args.end(), {"--fields", "--noise", "--f-over-d", "0.4", "--elevation", "30"});
    const std::string offset_csv_name = scratch().file("o.csv");
    if (setup.offset && setup.frequency)
        args.insert(args.end(), {"--offset-rim-mm", "700,1900", "--offset-csv", offset_csv_name});
    else if (setup.offset)
        args.insert(args.end(), {"--offset-rim", "6.01,10.81", "--feed-tilt", "40", "--e-plane-across", "--offset-csv",
                                 offset_csv_name});
    static const char* const beam_names[] = {"b.eps", "b.pdf", "b.svg"};
    const std::string beam_name = beam_names[static_cast<int>(setup.page)];
    if (setup.beam) args.insert(args.end(), {"--beam-page", scratch().file(beam_name)});
    if (setup.end_of_options) args.push_back("--");
    for (const std::string* name : {&e_name, &h_name, &out_name}) args.push_back(*name);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::istringstream in{std::string(answers)};
    std::ostringstream out;
    std::ostringstream err;
    int status = 1;
    in.tie(&out);
    try {
        status = talvorin_main(static_cast<int>(args.size()), argv.data(), {in, out, err});
    } catch (const run_stopped&) {
        status = 1;
    }
    // FUZZ_SHOW_STATUS set: each run's status and standard error, to see
    // what a seed reaches.
    if (std::getenv("FUZZ_SHOW_STATUS") != nullptr) std::fprintf(stderr, "status %d\n%s\n", status, err.str().c_str());
    const bool refused_name = setup.page_as_h_plane || setup.page_in_missing_folder || setup.page_is_folder ||
                              (setup.csv && (setup.csv_as_page || setup.csv_as_e_plane));
    if (status == 0 && (setup.help || setup.version)) {
        // Only the usage text or the version line, and no file touched.
        if (setup.unknown_option) violation("status 0 with an unknown option");
        if (!err.str().empty() || out.str().rfind(setup.help ? "Usage: talvorin" : "talvorin ", 0) != 0)
            violation("--help or --version wrote something else");
    } else if (status == 0) {
        if (setup.unknown_option) violation("status 0 with an unknown option");
        if (refused_name) violation("status 0 for a run with a name it must refuse");
        check_console(out.str(), setup);
        const std::string page = read_file(out_name);
        switch (setup.page) {
        case format::eps:
            check_eps(page);
            break;
        case format::pdf:
            check_pdf(page);
            break;
        case format::svg:
            check_svg(page);
            break;
        }
        before[setup.page_name] = "";
        if (setup.beam) {
            const std::string beam_page = read_file(scratch().file(beam_name));
            switch (setup.page) {
            case format::eps:
                check_beam_eps(beam_page);
                break;
            case format::pdf:
                check_pdf(beam_page);
                break;
            case format::svg:
                check_svg(beam_page);
                break;
            }
            before[beam_name] = "";
        }
        if (setup.csv) {
            check_csv(read_file(csv_name));
            before["c.csv"] = "";
        }
        if (setup.offset) {
            check_offset_csv(read_file(offset_csv_name));
            before["o.csv"] = "";
        }
    } else if (status != 1 && status != 2) {
        violation("exit status neither 0, 1 nor 2");
    }
    check_folder(dir, before);
    return 0;
}
