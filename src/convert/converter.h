// The runs of the two converters, talvorin-nec (NEC-2 output) and
// talvorin-import (every simulator's far field, NEC-2 output included): a
// far-field file in, the E-plane and H-plane pattern files of TALVORIN out.
// One driver serves both; each program keeps its own name and usage.
#pragma once

// Each reads the options and names, converts, writes both files and prints
// the summary. Returns the exit status for a normal end (0, or 2 for a
// usage error); a fatal error ends the run through stop_run with status 1.
int talvorin_nec_main(int argc, char* argv[]);
int talvorin_import_main(int argc, char* argv[]);
