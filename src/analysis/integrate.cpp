// Efficiency of a prime-focus paraboloid fed by the pattern vfeed, and the
// console table of the results.
#include <cmath>
#include <iostream>
#include <string>

#include "numeric/elementary.h"
#include "record/stop.h"
#include "record/talvorin.h"

// Reads vfeed[0..180] (voltage ratio, index = degrees off the feed axis),
// refl_dia and feed_dia (wavelengths). Writes, for dish half-angles
// ang = 20..90 degrees, f_over_D, illum_eff, spill_eff, blockage_eff and
// efficiency (fractions, 1 = 100 %; efficiency is the product of the other
// three), and 0.0 at every other index; then prints every fifth half-angle
// on standard output. A feed voltage not above 0 at a half-angle 20..90,
// or a pattern too weak for its integrals to be normal doubles, ends the
// run before the table is begun.
//
// The integrals are taken by the midpoint rule with a step of one degree
// (1/crad radian): interval i runs from i-1 to i degrees, its voltage is the
// mean of the voltages at its ends, its integrand is taken at its middle.
// With g the voltage pattern, psi the half-angle and theta_b the blockage
// angle, A(a,b) = int g tan(theta/2) and P(a,b) = int g^2 sin(theta):
//   illumination = K A(0,psi)^2 / P(0,psi),  K = 2 / tan^2(psi/2)
//   spillover    = P(0,psi) / P(0,pi)
//   total        = K A(theta_b,psi)^2 / P(0,pi)
//   blockage     = total / (illumination * spillover)
void talvorin::integrate_pattern() {
    double in1[max_ang];         // aperture integrand of interval i (1..180)
    double in2[max_ang];         // power integrand of interval i (1..180)
    double edge_illum[max_ang];  // edge illumination, dB, per half-angle

    // Stage 1: interval integrands and the power integral over 0..180 degrees.
    double denom = 0.0;
    for (int i = 1; i < max_ang; ++i) {
        const double u = (vfeed[i - 1] + vfeed[i]) * 0.5;
        const double theta = (i - 0.5) / crad;
        in1[i] = elementary::tan(0.5 * theta) * u;
        in2[i] = elementary::sin(theta) * (u * u);
        denom = denom + in2[i];
    }
    denom = denom / crad;

    // Stage 2: clearing.
    for (int i = 0; i < max_ang; ++i) {
        edge_illum[i] = 0.0;
        illum_eff[i] = 0.0;
        spill_eff[i] = 0.0;
        efficiency[i] = 0.0;
        blockage_eff[i] = 0.0;
        f_over_D[i] = 0.0;
    }

    // Stage 3: every half-angle from 20 to 90 degrees.
    for (int ang = 20; ang <= 90; ++ang) {
        const double tmp = elementary::tan(ang / (2.0 * crad));
        f_over_D[ang] = 1.0 / (4.0 * tmp);

        // Angle off axis, seen from the focus, of a point half a feed
        // diameter from the axis at one focal length (refl_dia * f_over_D).
        const double block_angle = elementary::atan2(feed_dia, refl_dia * 2.0 * f_over_D[ang]);
        const int block_deg = static_cast<int>(block_angle * crad);  // truncated toward zero

        // Intervals 1..ang; numb leaves out those ending at or below block_deg.
        double num = 0.0;
        double deni = 0.0;
        double numb = 0.0;
        for (int i = 1; i <= ang; ++i) {
            num = num + in1[i];
            deni = deni + in2[i];
            if (i > block_deg) numb = numb + in1[i];
        }
        num = num / crad;
        deni = deni / crad;
        numb = numb / crad;

        const double K = 2.0 / (tmp * tmp);

        if (vfeed[ang] > 0.0)
            edge_illum[ang] = elementary::log10(vfeed[ang]) * 20.0;
        else
            stop_run(std::cerr, " illegal log()");

        // The efficiencies are quotients of these integrals. A pattern so weak
        // (levels beyond some 3000 dB) that one of them is zero or subnormal
        // would give wrong digits or 0/0; it ends the run instead.
        if (!std::isnormal(denom) || !std::isnormal(deni) || !std::isnormal((K * num) * num))
            stop_run(std::cerr, " Feed pattern too weak to integrate at " + std::to_string(ang) + " degrees\n");

        const double unblocked_eff = ((K * num) * num) / denom;
        illum_eff[ang] = ((K * num) * num) / deni;
        spill_eff[ang] = unblocked_eff / illum_eff[ang];
        efficiency[ang] = ((K * numb) * numb) / denom;
        blockage_eff[ang] = efficiency[ang] / (illum_eff[ang] * spill_eff[ang]);
    }

    // Stage 4: the table, rows 20, 25, ..., 90. No field widths: each number
    // takes the characters it needs. Fixed-point with the decimal point shown
    // stays in force on standard output after the table, as does the
    // precision last set (2); any other earlier setting is dropped here.
    std::ostream& out = std::cout;
    out << "\n\n";
    out << "  Half   f/D       Edge     --------EFFICIENCIES-------------\n";
    out << " Angle            Illum     TOTAL    Illum     Spillover  Blockage\n";
    out << "\n";
    out.flags(std::ios::dec | std::ios::fixed | std::ios::showpoint | std::ios::skipws);
    for (int ang = 20; ang <= 90; ang += 5) {
        out << "  " << ang << "    ";
        out.precision(3);
        out << f_over_D[ang] << "   ";
        out.precision(2);
        out << edge_illum[ang] << " dB    " << 100.0 * efficiency[ang] << "%   " << 100.0 * illum_eff[ang] << "%     "
            << 100.0 * spill_eff[ang] << "%    " << 100.0 * blockage_eff[ang] << "%\n";
    }
}
