// Reading the radiation-pattern tables out of a NEC-2 output file (as nec2c
// and the classic NEC-2 programs write it), in one pass over the bytes, in
// large blocks, keeping nothing of a line once it is read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "convert/far_field.h"
#include "input/text_file.h"

// Where the bytes come from.
class byte_source {
public:
    virtual ~byte_source() = default;
    // Fills buffer with up to size bytes; the number read, 0 at the end, or
    // -1 after a read error.
    virtual long read(char* buffer, std::size_t size) = 0;
};

// The bytes of an open C file.
class file_source : public byte_source {
public:
    explicit file_source(std::FILE* file) : file_(file) {}
    long read(char* buffer, std::size_t size) override;

private:
    std::FILE* file_;
};

// What is known of a table at its first row.
struct nec_table_head {
    long title_line = 0;  // 1-based line of the "RADIATION PATTERNS" line
    bool has_frequency = false;
    double frequency_mhz = 0.0;  // of the last FREQUENCY line before the title
    bool over_ground = false;    // the last ANTENNA ENVIRONMENT before it names a ground
};

// Takes the tables as they are read.
class nec_table_taker {
public:
    virtual ~nec_table_taker() = default;
    // A table begins, at its first row; true to be given its rows.
    virtual bool begin_table(const nec_table_head& head) = 0;
    // A row of the table last begun, where begin_table said so. The fields
    // are read, where the row has them, for rows in the directions of the
    // two planes (cut_builder::in_a_plane), or of every row where
    // every_direction says so.
    virtual void take_row(const far_field_sample& row) = 0;
    virtual bool every_direction() const { return false; }
};

enum class nec_read_result {
    complete,
    read_error,  // the source failed
    not_text,    // a NUL byte
    long_line,   // a line longer than max_whole_line (input/text_file.h) bytes
};

struct nec_read_status {
    nec_read_result result = nec_read_result::complete;
    long line = 0;  // the line of a NUL byte or of a long line
};

// Reads every table of the source in order. A table begins at each line
// that holds "RADIATION PATTERNS" in any case; its rows are the following
// lines whose first five white-space-separated words are whole decimal
// numbers (theta, phi, two partial gains, total gain); it ends at the first
// line after its first row that is not a row. A title followed by no row
// before the next title or the end gives no table. The magnitudes and
// phases of E(theta) and E(phi) follow the sense of polarization (a word
// that is not a number, left out by nec2c where there is no power). The
// reading stops at a NUL byte, a line longer than max_whole_line or a read
// error.
nec_read_status read_nec_output(byte_source& source, nec_table_taker& taker);

// True when line reads FREQUENCY (any case), an optional ':' or '=', a
// whole decimal number and MHz (any case), with nothing else but white
// space; mhz gets the number.
bool read_frequency_line(std::string_view line, double& mhz);
