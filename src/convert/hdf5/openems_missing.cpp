// A build without the HDF5 library: openEMS's files are recognised, and the
// run says why they are not read.
#include "base/messages.h"
#include "convert/formats.h"

std::string read_openems(const std::string&, far_field_collector&) { return messages::openems_not_built.text; }
