// The pattern reader on arbitrary file bytes. The input is the whole file.
//
// Whatever the bytes, the reader either refuses the file (the stop comes
// back here as run_stopped) or leaves a pattern the later stages can use:
// 2 to 181 points, angles finite, ascending and at most max_angle_deg,
// ratios 10^(-dB/10) finite and at most max_power_ratio.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "record/stop.h"
#include "record/talvorin.h"

namespace {

void check_pattern(const talvorin& record) {
    if (record.npatt != 1) violation("npatt is not 1 after one file");
    if (record.in_count < 2 || record.in_count > max_ang) violation("point count out of 2..181");
    for (int i = 0; i < record.in_count; ++i) {
        const double angle = record.in_ang[i];
        const double ratio = record.in_ratio[i];
        if (!std::isfinite(angle) || angle < 0.0 || angle > max_angle_deg) violation("angle outside 0..360");
        if (i > 0 && !(angle > record.in_ang[i - 1])) violation("angles not ascending");
        if (!std::isfinite(record.in_dB[i])) violation("level not finite");
        if (!(ratio >= 0.0 && ratio <= max_power_ratio)) violation("ratio outside 0..1e34");
        if (ratio != std::pow(10.0, -0.1 * record.in_dB[i])) violation("ratio is not 10^(-dB/10)");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        scratch().write("pattern.txt", std::string_view(reinterpret_cast<const char*>(data), size));

    static talvorin record;
    record = talvorin();
    bool refused = false;
    {
        std::istringstream no_input;
        console_redirect console(no_input, null_stream(), null_stream());
        try {
            record.fpdata_in(path.c_str());
        } catch (const run_stopped&) {
            refused = true;
        }
    }
    if (!refused) check_pattern(record);
    return 0;
}
