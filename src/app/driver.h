// The run: argument handling, the console dialogue and the stages in order.
#pragma once

#include "base/console_streams.h"
#include "numeric/elementary.h"

// Runs the whole program on the console streams it is given; returns the
// exit status (0 for a complete run). A fatal error ends the run through
// stop_run, its message on console.err. The elementary functions that a run
// asks for most go through memo, which a caller that runs the program again
// on the same files keeps from one run to the next.
int talvorin_main(int argc, char* argv[], const console_streams& console, elementary::memo* memo = nullptr);
