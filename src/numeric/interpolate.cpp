// Resampling of the current pattern on the whole-degree grid.
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "numeric/resample.h"
#include "record/stop.h"
#include "record/talvorin.h"

// Evaluates the spline left by spline() at i = 0, 1, ..., 180 degrees and
// stores the power ratios in Ep (npatt 1, the E-plane) or Hp (any other
// npatt); the other array is not touched. Angles outside the file's range
// take the end interval's cubic. A slightly negative value (above -0.1) is
// stored as the floor 1e-06 (-60 dB); a value of -0.1 or below ends the run
// at the first such degree.
void talvorin::interpolate() {
    const int n = in_count - 1;
    for (int i = 0; i < max_ang; ++i) {
        double amplitude;
        Splint(in_ang, in_ratio, y2, n, static_cast<double>(i), amplitude);
        if (amplitude < 0.0) {
            if (std::fabs(amplitude) < 0.1)
                amplitude = 1e-06;
            else
                stop_run(std::cerr, " Bogus interpolation at " + std::to_string(i) + "degrees\n");
        }
        if (npatt == 1)
            Ep[i] = amplitude;
        else
            Hp[i] = amplitude;
    }
}

void check_resampled(const talvorin& record, const std::string& fname) {
    const double* pattern = (record.npatt == 1) ? record.Ep : record.Hp;
    for (int deg = 0; deg < max_ang; ++deg) {
        const double ratio = pattern[deg];
        if (ratio <= max_drawn_ratio) continue;
        std::ostringstream msg;
        if (std::isnan(ratio))
            msg << "Pattern of input file " << fname << " cannot be resampled at " << deg << " degrees. \n";
        else
            msg << "Pattern of input file " << fname << " too far above the maximum to draw at " << deg
                << " degrees. \n";
        stop_run(std::cerr, msg.str());
    }
}
