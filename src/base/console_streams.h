// The console a run is given: its standard input, output and error. Each
// entry point hands its streams to the run, which reads and writes only
// those, so a run in process (the browser, a fuzz target, a test) gives its
// own without touching the process's.
#pragma once

#include <iosfwd>

struct console_streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};
