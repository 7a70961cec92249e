#include "nec/nec_output.h"

#include <string>

#include "text/decimal.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// True when text at pos starts with word (upper case), in any case.
bool starts_with_nocase(std::string_view text, std::size_t pos, std::string_view word) {
    if (text.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (upper(text[pos + i]) != word[i]) return false;
    return true;
}

bool contains_nocase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t pos = 0; pos + word.size() <= text.size(); ++pos)
        if (upper(text[pos]) == word[0] && starts_with_nocase(text, pos, word)) return true;
    return false;
}

std::size_t skip_space(std::string_view text, std::size_t pos) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    return pos;
}

// Words of a table row: theta, phi, two partial gains, total gain, axial
// ratio, tilt, sense, |E(theta)|, its phase, |E(phi)|.
constexpr std::size_t row_words = 11;

// Reads line as a table row; false when its first five words are not all
// whole decimal numbers.
bool read_row(std::string_view line, nec_row& row) {
    std::string_view words[row_words];
    const std::size_t count = split_words(line, words, row_words);
    if (count < 5) return false;
    double partial = 0.0;
    if (!parse_decimal_word(words[0], row.theta_deg) || !parse_decimal_word(words[1], row.phi_deg) ||
        !parse_decimal_word(words[2], partial) || !parse_decimal_word(words[3], partial) ||
        !parse_decimal_word(words[4], row.total_db))
        return false;
    row.has_e_theta = count > 8 && parse_decimal_word(words[8], row.e_theta);
    row.has_e_phi = count > 10 && parse_decimal_word(words[10], row.e_phi);
    return true;
}

}  // namespace

std::size_t split_words(std::string_view line, std::string_view* words, std::size_t max_words) {
    std::size_t count = 0;
    std::size_t pos = skip_space(line, 0);
    while (pos < line.size() && count < max_words) {
        std::size_t end = pos;
        while (end < line.size() && !is_space(line[end])) ++end;
        words[count++] = line.substr(pos, end - pos);
        pos = skip_space(line, end);
    }
    return count;
}

bool read_frequency_line(std::string_view line, double& mhz) {
    std::size_t pos = skip_space(line, 0);
    if (!starts_with_nocase(line, pos, "FREQUENCY")) return false;
    pos = skip_space(line, pos + 9);
    if (pos < line.size() && (line[pos] == ':' || line[pos] == '=')) pos = skip_space(line, pos + 1);
    std::size_t end = pos;
    while (end < line.size() && !is_space(line[end])) ++end;
    double number = 0.0;
    if (!parse_decimal_word(line.substr(pos, end - pos), number)) return false;
    pos = skip_space(line, end);
    if (!starts_with_nocase(line, pos, "MHZ")) return false;
    if (skip_space(line, pos + 3) != line.size()) return false;
    mhz = number;
    return true;
}

std::vector<nec_table> read_nec_tables(std::istream& in, bool& read_failed) {
    std::vector<nec_table> tables;
    bool has_frequency = false;
    double frequency_mhz = 0.0;
    // The table being filled: none, a title waiting for its first row, or
    // taking rows.
    enum { outside, titled, in_rows } state = outside;
    nec_table current;
    std::string line;
    long line_number = 0;
    nec_row row;
    while (std::getline(in, line)) {
        ++line_number;
        const std::string_view text(line);
        if (state != outside && read_row(text, row)) {
            current.rows.push_back(row);
            state = in_rows;
            continue;
        }
        if (state == in_rows) {
            tables.push_back(std::move(current));
            current = nec_table();
            state = outside;
        }
        double mhz = 0.0;
        if (read_frequency_line(text, mhz)) {
            has_frequency = true;
            frequency_mhz = mhz;
        }
        if (contains_nocase(text, "RADIATION PATTERNS")) {
            current = nec_table();
            current.title_line = line_number;
            current.has_frequency = has_frequency;
            current.frequency_mhz = frequency_mhz;
            state = titled;
        }
    }
    if (state == in_rows) tables.push_back(std::move(current));
    read_failed = in.bad();
    return tables;
}
