// The reader of FEKO's .ffe file and the cut maker on arbitrary bytes.
#include "convert/formats.h"
#include "import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_far_field_reader(data, size, read_feko);
}
