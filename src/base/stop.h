// The one way a run ends on a fatal error.
#pragma once

#include <iosfwd>
#include <string_view>

// Writes message to os as given (it carries its own line end, if any),
// flushes it, removes the temporary files of outputs not yet complete
// (discard_pending_outputs) and ends the run with exit status 1. Callers
// close any file they are writing first, since the process exit skips
// destructors. A message meant for the console goes to the stream the run
// was given for its messages (the standard output, or the standard error
// of a quiet run).
[[noreturn]] void stop_run(std::ostream& os, std::string_view message);

// What stop_run does after the message is out. The default ends the process
// with status 1; tests and fuzzers install one that throws run_stopped so a
// whole run can be driven in process. A handler that returns is followed by
// the process exit.
using stop_handler = void (*)();
stop_handler set_stop_handler(stop_handler handler);

// Thrown by the handler that in-process drivers install.
struct run_stopped {};
[[noreturn]] void throw_run_stopped();
