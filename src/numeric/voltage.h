// The feed's voltage (field amplitude) pattern from its two power patterns.
#pragma once

#include "numeric/elementary.h"
#include "numeric/pattern.h"

// The voltage of the mean of the E-plane and H-plane power ratios at each
// whole degree, formed through its level in dB below the maximum:
// 10^(-0.05 * -10 log10(power)); a power of exactly 0 gives 0.0. The
// logarithms and powers go through memo when there is one.
degree_values feed_voltage(const degree_values& e_plane, const degree_values& h_plane,
                           elementary::memo* memo = nullptr);
