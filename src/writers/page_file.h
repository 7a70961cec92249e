// Helpers shared by the writers of the page: the EPS header creates the
// file, the polar plot and the efficiency graph append to it; the PDF and
// SVG writers create and write it in one go.
#pragma once

#include <fstream>
#include <string>

#include "page/page.h"

// Ends the run because the output file name cannot be made or opened:
// "Cannot open output file. \n" on the standard output, then on the
// standard error "No output file name given: the input ended. " for an empty
// name, else "Output file NAME: REASON. ".
[[noreturn]] void refuse_output_file(const std::string& name, const std::string& reason);

// Opens the page file with the given mode (truncate to create it, append for
// the later EPS stages). Ends the run if it cannot be opened: "Cannot open
// output file. \n" on the standard output, then a line naming the file (the
// user's output name when ofname is its temporary file) and the system's
// reason on the standard error.
void open_page_file(std::ofstream& file, const char* ofname, std::ios::openmode mode);

// Ends the run because the page could not be written or put under its name:
// "Cannot write output file. \n" on the standard output, then
// "Output file NAME: REASON. " on the standard error.
[[noreturn]] void refuse_page_write(const std::string& name, const std::string& reason);

// Closes the page file, then ends the run with refuse_page_write if any
// write to it, or the final flush, failed: naming the user's output name
// when ofname is its temporary file, with the system's reason. The file is
// closed before the stop because the process exit skips destructors.
void close_page_file(std::ofstream& file, const char* ofname);

// Ends a line of the page: `file << PS_lineto(x, y) << eol`. The plots end
// thousands of lines, and this puts the line feed straight into the file's
// buffer, without the stream's per-insertion bookkeeping; a failed write
// still marks the stream bad, so close_page_file reports it.
struct page_line_end {};
inline constexpr page_line_end eol{};
inline std::ostream& operator<<(std::ostream& os, page_line_end) {
    using traits = std::ostream::traits_type;
    // Like every insertion, nothing more reaches a stream that has failed;
    // the file buffer of this library writes past its end if it is written
    // again after a failed write.
    if (os && traits::eq_int_type(os.rdbuf()->sputc('\n'), traits::eof())) os.setstate(std::ios::badbit);
    return os;
}

// The plots round to single precision as the page description does.
using page::to_single;
