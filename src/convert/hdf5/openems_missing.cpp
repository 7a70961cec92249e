// A build without the HDF5 library: openEMS's files are recognised, and the
// run says why they are not read.
#include "convert/formats.h"

bool openems_supported() { return false; }

std::string read_openems(const std::string&, far_field_collector&) {
    return "is an HDF5 file (openEMS), and this talvorin-import was built without HDF5";
}
