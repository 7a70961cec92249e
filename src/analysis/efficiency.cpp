#include "analysis/efficiency.h"

#include <cmath>
#include <ostream>
#include <string>

#include "base/messages.h"
#include "base/stop.h"
#include "numeric/elementary.h"

// The integrals are taken by the midpoint rule with a step of one degree
// (1/degrees_per_radian radian): interval i runs from i-1 to i degrees, its voltage is the
// mean of the voltages at its ends, its integrand is taken at its middle.
// With g the voltage pattern, psi the half-angle and theta_b the blockage
// angle, A(a,b) = int g tan(theta/2) and P(a,b) = int g^2 sin(theta):
//   illumination = K A(0,psi)^2 / P(0,psi),  K = 2 / tan^2(psi/2)
//   spillover    = P(0,psi) / P(0,pi)
//   total        = K A(theta_b,psi)^2 / P(0,pi)
//   blockage     = total / (illumination * spillover)
efficiency_results efficiency_table(const degree_values& vfeed, const diameters& sizes, std::ostream& err,
                                    elementary::memo* memo) {
    const double refl_dia = sizes.dish;
    const double feed_dia = sizes.feed;
    efficiency_results r;
    degree_values& f_over_D = r.f_over_D;
    degree_values& edge_illum = r.edge_illum_db;
    degree_values& illum_eff = r.illum_eff;
    degree_values& spill_eff = r.spill_eff;
    degree_values& efficiency = r.efficiency;
    degree_values& blockage_eff = r.blockage_eff;
    double in1[whole_degrees];  // aperture integrand of interval i (1..180)
    double in2[whole_degrees];  // power integrand of interval i (1..180)

    // Stage 1: interval integrands and the power integral over 0..180 degrees.
    double denom = 0.0;
    for (int i = 1; i < whole_degrees; ++i) {
        const double u = (vfeed[i - 1] + vfeed[i]) * 0.5;
        const double theta = (i - 0.5) / degrees_per_radian;
        in1[i] = elementary::tan(0.5 * theta) * u;
        in2[i] = elementary::sin(memo, theta) * (u * u);
        denom = denom + in2[i];
    }
    denom = denom / degrees_per_radian;

    // Stage 2: every half-angle from 20 to 90 degrees.
    for (int ang = 20; ang <= 90; ++ang) {
        const double tmp = elementary::tan(ang / (2.0 * degrees_per_radian));
        f_over_D[ang] = 1.0 / (4.0 * tmp);

        // Angle off axis, seen from the focus, of a point half a feed
        // diameter from the axis at one focal length (refl_dia * f_over_D).
        const double block_angle = elementary::atan2(feed_dia, refl_dia * 2.0 * f_over_D[ang]);
        const int block_deg = static_cast<int>(block_angle * degrees_per_radian);  // truncated toward zero

        // Intervals 1..ang; past_blockage leaves out those ending at or below block_deg.
        double num = 0.0;
        double deni = 0.0;
        double past_blockage = 0.0;
        for (int i = 1; i <= ang; ++i) {
            num = num + in1[i];
            deni = deni + in2[i];
            if (i > block_deg) past_blockage = past_blockage + in1[i];
        }
        num = num / degrees_per_radian;
        deni = deni / degrees_per_radian;
        past_blockage = past_blockage / degrees_per_radian;

        const double K = 2.0 / (tmp * tmp);

        if (vfeed[ang] > 0.0)
            edge_illum[ang] = elementary::log10(memo, vfeed[ang]) * 20.0;
        else
            stop_run(err, messages::illegal_log);

        // The efficiencies are quotients of these integrals. A pattern so weak
        // (levels beyond some 3000 dB) that one of them is zero or subnormal
        // would give wrong digits or 0/0; it ends the run instead.
        if (!std::isnormal(denom) || !std::isnormal(deni) || !std::isnormal((K * num) * num))
            stop_run(err, messages::fill(messages::too_weak_to_integrate, {std::to_string(ang)}));

        const double unblocked_eff = ((K * num) * num) / denom;
        illum_eff[ang] = ((K * num) * num) / deni;
        spill_eff[ang] = unblocked_eff / illum_eff[ang];
        efficiency[ang] = ((K * past_blockage) * past_blockage) / denom;
        blockage_eff[ang] = efficiency[ang] / (illum_eff[ang] * spill_eff[ang]);
    }

    return r;
}
