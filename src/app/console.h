// The console as a person uses it. Whether a person types the answers (the
// standard input is a terminal); on Windows, text typed in the console
// reaches the program as UTF-8 whatever the console's code page, and a
// console window that was opened for the program alone (a double click)
// waits for Enter before it closes, so its table can be read. The Windows
// parts do nothing on other systems, and nothing when the standard input
// is no console (a pipe, a file).
#pragma once

#include <memory>
#include <streambuf>

// True when the standard input is a terminal (a console on Windows), so a
// person can answer a question again; false for a pipe, a file or a device
// such as NUL, and in the browser build.
bool standard_input_is_typed();

// A buffer that reads the standard input through the console's own
// wide-character input, giving the typed text as UTF-8, when it is a
// console; nullptr for piped or redirected input, which is read as it is,
// and on other systems. The caller keeps it while it reads.
std::unique_ptr<std::streambuf> console_input_as_typed();

// When the console lists no process but this one, writes
// "Press Enter to close this window." at the end of the run, however it
// ends (a fatal stop included), and waits for Enter.
void keep_own_console_window_open();
