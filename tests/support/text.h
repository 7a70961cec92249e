// Small text helpers for the tests, the benchmarks and the fuzzers: lines of
// a text, its tail, runs of lines found by their content, and pattern files
// made of numbered points. Header only and free of GoogleTest, so that the
// fuzz and bench targets can include it too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// True when text ends with tail.
inline bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// True when text begins with head.
inline bool starts_with(std::string_view text, std::string_view head) {
    return text.size() >= head.size() && text.compare(0, head.size(), head) == 0;
}

// The lines of a text without their line ends; a last line without a line
// end is a line too, an empty text has none.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The comma-separated cells of a CSV line, empty ones included.
inline std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find(',', start)) != std::string::npos; start = end + 1)
        cells.push_back(line.substr(start, end - start));
    cells.push_back(line.substr(start));
    return cells;
}

// count lines from index first on; fewer when the lines end sooner.
inline std::vector<std::string> slice(const std::vector<std::string>& lines, std::size_t first, std::size_t count) {
    first = std::min(first, lines.size());
    count = std::min(count, lines.size() - first);
    const auto begin = lines.begin() + static_cast<std::ptrdiff_t>(first);
    return std::vector<std::string>(begin, begin + static_cast<std::ptrdiff_t>(count));
}

// Index of the first line equal to wanted at or after index from, or
// lines.size() when there is none.
inline std::size_t index_of(const std::vector<std::string>& lines, const std::string& wanted, std::size_t from = 0) {
    from = std::min(from, lines.size());
    return static_cast<std::size_t>(std::find(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(), wanted) -
                                    lines.begin());
}

// The lines that follow the first line equal to marker (count of them, or
// fewer at the end); none when no line is the marker.
inline std::vector<std::string> lines_after(const std::vector<std::string>& lines, const std::string& marker,
                                            std::size_t count) {
    const std::size_t at = index_of(lines, marker);
    if (at == lines.size()) return {};
    return slice(lines, at + 1, count);
}

// A pattern file of count points "k 0" for k = 0, 1, ...: one per degree,
// all at the maximum.
inline std::string points(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += std::to_string(k) + " 0\n";
    return text;
}

// True when text shows a number that is not one: "inf" or "nan", as the
// standard library writes an infinity or a NaN.
inline bool has_non_number(std::string_view text) {
    return text.find("inf") != std::string_view::npos || text.find("nan") != std::string_view::npos;
}

// piece written times times over.
inline std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += piece;
    return text;
}

// The first line that begins with head, or "" when none does.
inline std::string line_starting(const std::vector<std::string>& lines, std::string_view head) {
    for (const std::string& line : lines)
        if (starts_with(line, head)) return line;
    return "";
}
