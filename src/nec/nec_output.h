// Reading the radiation-pattern tables out of a NEC-2 output file (as nec2c
// and the classic NEC-2 programs write it).
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// One row of a radiation-pattern table, as written in the file.
struct nec_row {
    double theta_deg = 0.0;
    double phi_deg = 0.0;
    double total_db = 0.0;  // total gain, dBi; -999 or lower is no power
    double e_theta = 0.0;   // |E(theta)|, V/m, where has_e_theta
    double e_phi = 0.0;     // |E(phi)|, V/m, where has_e_phi
    bool has_e_theta = false;
    bool has_e_phi = false;
};

// A table: the rows that follow a "RADIATION PATTERNS" line, and the
// frequency of the last FREQUENCY line before that line.
struct nec_table {
    long title_line = 0;  // 1-based line of the "RADIATION PATTERNS" line
    bool has_frequency = false;
    double frequency_mhz = 0.0;
    std::vector<nec_row> rows;  // file order; never empty
};

// Reads every table of the stream in file order. A table begins at each line
// that holds "RADIATION PATTERNS" in any case; its rows are the following
// lines whose first five white-space-separated words are whole decimal
// numbers (theta, phi, two partial gains, total gain); it ends at the first
// line after its first row that is not a row. A title followed by no row
// before the next title or the end gives no table. read_failed is set when
// the stream failed for another reason than its end.
std::vector<nec_table> read_nec_tables(std::istream& in, bool& read_failed);

// True when line reads FREQUENCY (any case), an optional ':' or '=', a
// whole decimal number and MHz (any case), with nothing else but white
// space; mhz gets the number.
bool read_frequency_line(std::string_view line, double& mhz);

// Splits line into its words, separated by blanks, tabs, carriage returns,
// vertical tabs and form feeds, into words (at most max_words, the rest
// ignored); returns the number found.
std::size_t split_words(std::string_view line, std::string_view* words, std::size_t max_words);
