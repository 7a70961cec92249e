// The page's file: opened once, written in one piece, closed with the checks
// and messages of a page that cannot be made or written.
#pragma once

#include <fstream>
#include <iosfwd>
#include <string>

// Ends the run because the output file name cannot be made or opened:
// "Cannot open output file. \n" on message_stream (the console's stream for
// messages), then on the standard error "No output file name given: the
// input ended. " for an empty name, else "Output file NAME: REASON. ".
[[noreturn]] void refuse_output_file(const std::string& name, const std::string& reason, std::ostream& message_stream);

// Creates (or empties) the file at path, the one the page is written to,
// in binary mode when binary (a PDF's offsets count bytes), else in text
// mode. Ends the run if it cannot be opened, naming name (the output name
// the user gave, whose temporary file path may be) with the system's
// reason.
void open_page_file(std::ofstream& file, const std::string& path, const std::string& name, bool binary,
                    std::ostream& message_stream);

// Writes the page, closes the file, then ends the run with "Cannot write
// output file. \n" on message_stream if any write to it, or the final flush,
// failed. The file is closed before the stop because the process exit
// skips destructors.
void write_page_file(std::ofstream& file, const std::string& page, std::ostream& message_stream);
