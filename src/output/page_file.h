// The page's file: the refusal of a name that cannot be written, and the
// page written in one piece through the output begun for it.
#pragma once

#include <iosfwd>
#include <string>

#include "output/output_file.h"

// Ends the run because the output file name cannot be made or opened:
// "Cannot open output file. \n" on message_stream (the console's stream for
// messages), then on err "No output file name given: the
// input ended. " for an empty name, else "Output file NAME: REASON. ".
[[noreturn]] void refuse_output_file(const std::string& name, const std::string& reason, std::ostream& message_stream,
                                     std::ostream& err);

// Ends the run because the page could not be written or put under its name:
// "Cannot write output file. \n" on message_stream, then on err "Output file NAME: REASON. ", the system's reason.
[[noreturn]] void refuse_page_write(const std::string& name, const std::string& reason, std::ostream& message_stream,
                                    std::ostream& err);

// err is the standard error the run was given.

// Writes the page, in binary (a PDF's offsets count bytes) or text mode,
// through the file that page.begin() opened, then ends the run with
// refuse_page_write if the write failed.
void write_page_file(output_file& page, const std::string& text, bool binary, std::ostream& message_stream,
                     std::ostream& err);
