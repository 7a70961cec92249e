// The efficiency of a prime-focus paraboloid fed by a voltage pattern.
#pragma once

#include <iosfwd>

#include "numeric/elementary.h"
#include "numeric/pattern.h"

// The dish and the feed (or feed support, if larger) across, in wavelengths.
struct diameters {
    double dish = 0.0;
    double feed = 0.0;
};

// Results, index = dish half-angle in degrees; filled at 20..90, 0.0
// elsewhere. The efficiencies are fractions, 1 = 100 %.
struct efficiency_results {
    degree_values f_over_D{};
    degree_values edge_illum_db{};  // 20 log10 of the voltage at the half-angle
    degree_values efficiency{};     // total: the product of the three below
    degree_values illum_eff{};
    degree_values spill_eff{};
    degree_values blockage_eff{};
};

// The results for dish half-angles 20..90 degrees of the feed voltage
// pattern voltage (index = degrees off the feed axis). A voltage not above
// 0 at a half-angle 20..90, or a pattern too weak for its integrals to be
// normal doubles, ends the run with the message on err. The sines and
// logarithms go through memo when there is one.
efficiency_results efficiency_table(const degree_values& voltage, const diameters& sizes, std::ostream& err,
                                    elementary::memo* memo = nullptr);
