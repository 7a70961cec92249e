// The Windows console as a person uses it: text typed there reaches the
// program as UTF-8 whatever the console's code page, and a console window
// that was opened for the program alone (a double click) waits for Enter
// before it closes, so its table can be read. Both do nothing on other
// systems, and nothing when the standard input is no console (a pipe, a
// file).
#pragma once

// Reads the standard input through the console's own wide-character input
// when it is a console, giving std::cin the typed text as UTF-8; piped or
// redirected input is read as it is.
void read_console_input_as_typed();

// When the console lists no process but this one, writes
// "Press Enter to close this window." at the end of the run, however it
// ends (a fatal stop included), and waits for Enter.
void keep_own_console_window_open();
