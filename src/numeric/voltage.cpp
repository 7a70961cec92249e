#include "numeric/voltage.h"

#include "numeric/elementary.h"

namespace {

double voltage_of_power(double power, elementary::memo* memo) {
    if (power == 0.0) return 0.0;
    const double tmpwr = elementary::log10(memo, power) * -10.0;
    return elementary::pow10(memo, -0.05 * tmpwr);
}

}  // namespace

degree_values feed_voltage(const degree_values& e_plane, const degree_values& h_plane, elementary::memo* memo) {
    degree_values voltage{};
    for (std::size_t i = 0; i < voltage.size(); ++i)
        voltage[i] = voltage_of_power((e_plane[i] + h_plane[i]) * 0.5, memo);
    return voltage;
}
