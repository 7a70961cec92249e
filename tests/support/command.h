// Shell commands run by the tests: external tools (Ghostscript, the manual
// page linters, cmake --install) and their output.
#pragma once

#include <string>

struct command_result {
    std::string output;  // standard output and standard error together
    int status = -1;     // exit status; -1 when the command did not exit normally
};

// Runs command in the shell, collecting both its output streams.
command_result run_command(const std::string& command);

// Runs command in the shell with its streams as they are; its exit status,
// or -1 when it did not exit normally.
int shell(const std::string& command);

// s quoted for the shell as one word.
std::string shell_quoted(const std::string& s);

// True when a program of this name is on PATH.
bool have_program(const std::string& name);

// Ghostscript on the page at eps_path, cropped to its bounding box: to a PNG
// at png_path (50 dots per inch) when one is given, else to no output at all.
// Quiet: a valid page gives no output.
bool have_ghostscript();
command_result render_page(const std::string& eps_path, const std::string& png_path = "");
