// A whole run, in process, on fuzzed pattern files and console answers.
//
// Input layout: E-plane file bytes, a record separator byte (0x1e), H-plane
// file bytes, 0x1e, then the console answers; a missing part is empty. The
// run gets the two files and an output page in a scratch folder on its
// command line, like `talvorin E.txt H.txt out.eps`. An input that starts
// with the byte 0x01 (not part of the E-plane file) asks for the field
// analysis and the noise model too: `talvorin --fields --noise --f-over-d
// 0.4 --elevation 30 E.txt H.txt out.eps`, whose second and third tables
// must then have all their rows, without "inf" or "nan".
//
// A run that ends with status 0 must have printed a complete table and
// written a complete page: the table rows and the echoed points without
// "inf" or "nan", the page a whole EPS document (signature first, %%EOF
// last, as many grestore as gsave) with no "inf" or "nan" outside the lines
// that carry the user's title. A stop (status 1) is always allowed, and
// leaves neither the page nor a temporary file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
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

// Prompts that a data echo line may follow on the same console line.
const char* const prompts[] = {
    "Enter feed (or feed support, if larger) diameter in wavelengths: ",
};

void check_console(const std::string& out, bool with_fields) {
    const std::string heading =
        "  Half   f/D       Edge     --------EFFICIENCIES-------------\n"
        " Angle            Illum     TOTAL    Illum     Spillover  Blockage\n\n";
    const std::size_t table = out.find(heading);
    if (table == std::string::npos) violation("status 0 without the table heading");
    const std::vector<std::string> rows = lines_of(out.substr(table + heading.size()));
    if (rows.size() < 15) violation("table with fewer than 15 rows");
    for (int k = 0; k < 15; ++k) {
        const std::string& row = rows[static_cast<std::size_t>(k)];
        if (row.rfind("  " + std::to_string(20 + 5 * k) + "    ", 0) != 0) violation("table row out of order: " + row);
        if (has_non_number(row)) violation("table row with inf or nan: " + row);
    }
    // Echoed points: the lines that begin with a digit (a text line's echo
    // never does, since a text line is one that does not).
    for (std::string line : lines_of(out.substr(0, table))) {
        for (const char* prompt : prompts)
            if (line.rfind(prompt, 0) == 0) line.erase(0, std::string_view(prompt).size());
        if (!line.empty() && line[0] >= '0' && line[0] <= '9' && has_non_number(line))
            violation("echoed point with inf or nan: " + line);
    }
    for (const char* field_heading : {"  Half   f/D  ---", "  Half   f/D    Spillover"}) {
        if (!with_fields) break;
        // After the first table: a pattern file's echo may hold any text.
        const std::size_t at = out.find(field_heading, table + heading.size());
        if (at == std::string::npos) violation("status 0 without the field tables");
        const std::vector<std::string> field_rows = lines_of(out.substr(at));
        if (field_rows.size() < 18) violation("field table with fewer than 15 rows");
        for (std::size_t k = 3; k < 18; ++k) {
            const std::string& row = field_rows[k];
            if (row.rfind("  " + std::to_string(20 + 5 * (k - 3)) + "    ", 0) != 0)
                violation("field table row out of order: " + row);
            if (has_non_number(row)) violation("field table row with inf or nan: " + row);
        }
    }
    const std::string closing = "\n\n Use Ghostscript to view or print output file.\n";
    if (!ends_with(out, closing)) violation("status 0 without the closing message");
}

void check_page(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) violation("status 0 without the page");
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string eps = bytes.str();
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

// After a run the scratch folder holds the two pattern files and, after a
// complete run only, the page: a stopped run leaves no page and no
// temporary file.
void check_folder(const std::string& dir, bool page_written) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name == "E.txt" || name == "H.txt") continue;
        if (name == "out.eps" && page_written) continue;
        violation("file left in the scratch folder: " + name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool with_fields = !input.empty() && input[0] == '\x01';
    if (with_fields) input.remove_prefix(1);
    const std::size_t first = input.find(separator);
    const std::size_t second =
        (first == std::string_view::npos) ? std::string_view::npos : input.find(separator, first + 1);
    const std::string_view e_file = input.substr(0, first);
    const std::string_view h_file =
        (first == std::string_view::npos) ? std::string_view() : input.substr(first + 1, second - first - 1);
    const std::string_view answers = (second == std::string_view::npos) ? std::string_view() : input.substr(second + 1);

    const std::string dir = scratch().path();
    std::string e_name = scratch().write("E.txt", e_file), h_name = scratch().write("H.txt", h_file);
    std::string out_name = scratch().file("out.eps");
    std::error_code ec;
    std::filesystem::remove(out_name, ec);

    std::vector<std::string> args = {"talvorin"};
    if (with_fields) args.insert(args.end(), {"--fields", "--noise", "--f-over-d", "0.4", "--elevation", "30"});
    args.insert(args.end(), {e_name, h_name, out_name});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::istringstream in{std::string(answers)};
    std::ostringstream out;
    std::ostringstream err;
    int status = 1;
    {
        console_redirect console(in, out, err);
        try {
            status = talvorin_main(static_cast<int>(args.size()), argv.data());
        } catch (const run_stopped&) {
            status = 1;
        }
    }
    if (status == 0) {
        check_console(out.str(), with_fields);
        check_page(out_name);
    } else if (status != 1) {
        violation("exit status neither 0 nor 1");
    }
    check_folder(dir, status == 0);
    return 0;
}
