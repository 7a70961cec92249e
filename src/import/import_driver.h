// The run of talvorin-import: a feed's far field from a simulator's file in,
// the E-plane and H-plane pattern files of TALVORIN, with the phase, out.
#pragma once

// Reads the options and names, converts, writes both files and prints the
// summary. Returns the exit status for a normal end (0, or 2 for a usage
// error); a fatal error ends the run through stop_run with status 1. A NEC-2
// output goes through talvorin-nec's own conversion, so that its files are
// the ones talvorin-nec writes. The executable links the openEMS reader
// (import/hdf5/), with or without the HDF5 library.
int talvorin_import_main(int argc, char* argv[]);
