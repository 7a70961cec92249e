// Voltage (field amplitude) pattern of the feed from its power patterns.
#include <cmath>

#include "numeric/elementary.h"
#include "record/talvorin.h"

namespace {

// Voltage ratio of a power ratio, formed through its level in dB below the
// maximum: 10^(-0.05 * -10 log10(power)). A power of exactly 0 has no level;
// its voltage is 0.0.
double voltage_of_power(double power) {
    if (power == 0.0) return 0.0;
    const double tmpwr = elementary::log10(power) * -10.0;
    return elementary::pow10(-0.05 * tmpwr);
}

}  // namespace

// vfeed[i] = voltage of the mean of Ep[i] and Hp[i], i = 0..180 degrees.
void talvorin::average_power_to_voltage() {
    for (int i = 0; i < max_ang; ++i) vfeed[i] = voltage_of_power((Ep[i] + Hp[i]) * 0.5);
}

// vfeed[i] = voltage of Ep[i] alone, i = 0..180 degrees.
void talvorin::power_to_voltage() {
    for (int i = 0; i < max_ang; ++i) vfeed[i] = voltage_of_power(Ep[i]);
}
