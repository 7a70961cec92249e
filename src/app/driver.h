// The run: argument handling, the console dialogue and the stages in order.
#pragma once

// Runs the whole program on the process's console streams; returns the exit
// status (0 for a complete run). A fatal error ends the run through stop_run.
int talvorin_main(int argc, char* argv[]);
