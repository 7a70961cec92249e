#include "numeric/resample.h"

#include <cmath>
#include <ostream>
#include <string>

#include "base/messages.h"
#include "base/stop.h"
#include "numeric/spline.h"

degree_values resample_to_degrees(const pattern_points& points, std::ostream& err) {
    const std::array<double, whole_degrees> y2 = spline_second_derivatives(points, err);
    const int n = points.count - 1;
    degree_values levels{};
    for (int i = 0; i < whole_degrees; ++i) {
        double amplitude =
            spline_at(points.angle_deg.data(), points.ratio.data(), y2.data(), n, static_cast<double>(i), err);
        if (amplitude < 0.0) {
            if (std::fabs(amplitude) < 0.1)
                amplitude = 1e-06;
            else
                stop_run(err, messages::fill(messages::bogus_interpolation, {std::to_string(i)}));
        }
        levels[static_cast<std::size_t>(i)] = amplitude;
    }
    return levels;
}

void check_resampled(const degree_values& pattern, const std::string& fname, std::ostream& err) {
    for (int deg = 0; deg < whole_degrees; ++deg) {
        const double ratio = pattern[static_cast<std::size_t>(deg)];
        if (ratio <= max_drawn_ratio) continue;
        const char* text = std::isnan(ratio) ? messages::not_resampled : messages::too_far_above_to_draw;
        stop_run(err, messages::fill(text, {fname, std::to_string(deg)}));
    }
}
