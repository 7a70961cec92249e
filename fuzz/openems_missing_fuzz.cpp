// The openEMS fuzz target of a build without the HDF5 library: nothing to
// read, so every input is accepted at once.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
