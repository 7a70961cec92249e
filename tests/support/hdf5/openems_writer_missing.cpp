// A build without the HDF5 library writes no HDF5 file; the tests that need
// one skip themselves.
#include "support/feed_files.h"

bool write_openems_file(const analytic_feed&, const std::string&, bool) { return false; }

bool write_hdf5_without_far_field(const std::string&) { return false; }

std::string nf2ff_image(const nf2ff_recipe&) { return ""; }
