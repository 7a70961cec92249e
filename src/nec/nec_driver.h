// The run of talvorin-nec: NEC-2 output in, the E-plane and H-plane pattern
// files of TALVORIN out.
#pragma once

// Reads the options and names, converts, writes both files and prints the
// summary. Returns the exit status for a normal end (0, or 2 for a usage
// error); a fatal error ends the run through stop_run with status 1.
int talvorin_nec_main(int argc, char* argv[]);
