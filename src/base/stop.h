// The one way a run ends on a fatal error.
#pragma once

#include <iosfwd>
#include <string_view>

// Writes message to os as given (it carries its own line end, if any),
// flushes it, calls the cleanup hook (which removes the temporary files of
// outputs not yet complete) and ends the run with exit status 1. Callers
// close any file they are writing first, since the process exit skips
// destructors. A message meant for the console goes to the stream the run
// was given for its messages (the standard output, or the standard error
// of a quiet run).
[[noreturn]] void stop_run(std::ostream& os, std::string_view message);

// What stop_run calls once the message is out, before the stop handler:
// the output component registers the removal of its pending temporary files
// here when it begins one, so that this bottom layer needs to know nothing
// of it. nullptr, the default, calls nothing. Returns the hook it replaces.
using stop_cleanup = void (*)();
stop_cleanup set_stop_cleanup(stop_cleanup cleanup);

// What stop_run does after the message is out. The default ends the process
// with status 1; tests and fuzzers install one that throws run_stopped so a
// whole run can be driven in process. A handler that returns is followed by
// the process exit.
using stop_handler = void (*)();
stop_handler set_stop_handler(stop_handler handler);

// Thrown by the handler that in-process drivers install.
struct run_stopped {};
[[noreturn]] void throw_run_stopped();
