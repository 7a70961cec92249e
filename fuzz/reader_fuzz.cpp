// The pattern reader on arbitrary file bytes. The input is the whole file.
//
// Whatever the bytes, the reader either refuses the file (the stop comes
// back here as run_stopped) or leaves a pattern the later stages can use:
// 2 to 181 points, angles finite, ascending and at most max_angle_deg,
// ratios 10^(-dB/10) finite and at most max_power_ratio, phases (when every
// data line has one) finite. The elementary functions that the program uses
// with C libraries other than the GNU one (portable::, correctly rounded)
// are held against the C library's on the numbers of the points: at most
// one unit in the last place apart.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "base/stop.h"
#include "fuzz_support.h"
#include "input/pattern_reader.h"
#include "numeric/elementary.h"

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
        if (points.has_phase && !std::isfinite(points.phase_deg[i])) violation("phase not finite");
    }
}

// How many doubles lie from a to b (0: the same), for finite a and b; the
// largest value for results that are not both finite or of unlike signs.
std::uint64_t doubles_apart(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return 0;
    if (!std::isfinite(a) || !std::isfinite(b)) return a == b ? 0 : UINT64_MAX;
    if (a == b) return 0;
    if (std::signbit(a) != std::signbit(b)) return UINT64_MAX;
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x > y ? x - y : y - x;
}

void check_near(const char* what, double portable_value, double library_value, double argument) {
    if (doubles_apart(portable_value, library_value) > 1)
        violation(std::string(what) + " of " + std::to_string(argument) + " more than 1 ulp from the C library's");
}

void check_elementary(const pattern_points& points) {
    constexpr double radians_per_degree = 3.14159265358979323846 / 180.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(points.count); ++i) {
        const double angle = points.angle_deg[i] * radians_per_degree;
        const double level = points.level_db[i];
        check_near("sin", portable::sin(angle), std::sin(angle), angle);
        check_near("cos", portable::cos(angle), std::cos(angle), angle);
        check_near("tan", portable::tan(angle), std::tan(angle), angle);
        check_near("atan2", portable::atan2(level, angle), std::atan2(level, angle), level);
        check_near("exp10", portable::exp10(-0.1 * level), std::pow(10.0, -0.1 * level), -0.1 * level);
        if (points.ratio[i] > 0.0)
            check_near("log10", portable::log10(points.ratio[i]), std::log10(points.ratio[i]), points.ratio[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        scratch().write("pattern.txt", std::string_view(reinterpret_cast<const char*>(data), size));

    pattern_points points;
    bool refused = false;
    {
        null_buffer sink;
        std::ostream quiet(&sink);
        try {
            points = read_pattern(path.c_str(), quiet, 6, quiet, quiet);
        } catch (const run_stopped&) {
            refused = true;
        }
    }
    if (!refused) {
        check_pattern(points);
        check_elementary(points);
    }
    return 0;
}
