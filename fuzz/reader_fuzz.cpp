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

#include "base/stop.h"
#include "fuzz_support.h"
#include "input/pattern_reader.h"

namespace {

void check_pattern(const pattern_points& points) {
    if (points.count < 2 || points.count > whole_degrees) violation("point count out of 2..181");
    for (std::size_t i = 0; i < static_cast<std::size_t>(points.count); ++i) {
        const double angle = points.angle_deg[i];
        const double ratio = points.ratio[i];
        if (!std::isfinite(angle) || angle < 0.0 || angle > max_angle_deg) violation("angle outside 0..360");
        if (i > 0 && !(angle > points.angle_deg[i - 1])) violation("angles not ascending");
        if (!std::isfinite(points.level_db[i])) violation("level not finite");
        if (!(ratio >= 0.0 && ratio <= max_power_ratio)) violation("ratio outside 0..1e34");
        if (ratio != std::pow(10.0, -0.1 * points.level_db[i])) violation("ratio is not 10^(-dB/10)");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        scratch().write("pattern.txt", std::string_view(reinterpret_cast<const char*>(data), size));

    pattern_points points;
    bool refused = false;
    {
        std::istringstream no_input;
        console_redirect console(no_input, null_stream(), null_stream());
        try {
            points = read_pattern(path.c_str(), std::cout, 6, std::cout);
        } catch (const run_stopped&) {
            refused = true;
        }
    }
    if (!refused) check_pattern(points);
    return 0;
}
