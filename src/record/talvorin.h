// The analysis record of one run: every input, intermediate array and result,
// and the stages of the run as its member operations.
#pragma once

#include <cstdint>
#include <iosfwd>

// Number of whole-degree angles 0..180: the length of every array of the
// record and the most points one pattern file may supply.
constexpr int max_ang = 181;
// Pattern reader's line buffer, terminator included: 80 characters a line.
constexpr int LINESIZE = 81;
constexpr char nl = '\n';
// Degrees per radian. 57.29577951 exactly, not 180/pi: it differs from the
// full quotient in the ninth decimal, and the printed digits depend on it.
inline constexpr double crad = 57.29577951;

// Largest power ratio a pattern may reach, in a file or on the whole-degree
// grid: 1e34, a level of -340 dB. The polar plot holds ratio * 10^4 in single
// precision (at most about 3.4e38), so any larger ratio has no coordinate.
inline constexpr double max_power_ratio = 1e34;
// Largest power ratio the polar plot can draw: 10^4 times it must stay
// within single precision (FLT_MAX, 3.40282e38). The spline between points
// of a file may overshoot max_power_ratio up to here.
inline constexpr double max_drawn_ratio = 3.4e34;
// Largest angle a pattern file may give. Angles are degrees off the feed
// axis; points past 180 (a file of a full turn) only shape the spline.
inline constexpr double max_angle_deg = 360.0;

// Evaluates at abscissa x the cubic spline through (xa[0..n], ya[0..n]) with
// second derivatives y2a[0..n]; n is the index of the last point, not the
// count. Outside xa[0]..xa[n] the end interval's cubic is continued.
void Splint(const double xa[], const double ya[], const double y2a[], int n, double x, double& y);

class talvorin {
public:
    std::int16_t npatt;      // pattern files read so far: 0, then 1 (E), 2 (H)
    std::int16_t in_count;   // points of the most recently read file
    std::int16_t colorplot;  // 1: efficiency graph in colour

    // Input points of the current file, indexed by point number in file order.
    double in_ang[max_ang];    // degrees off the feed axis
    double in_dB[max_ang];     // dB below the pattern maximum, as written
    double in_ratio[max_ang];  // power ratio, 10^(-in_dB/10)
    double y2[max_ang];        // spline second derivatives, ratio per square degree

    // Patterns on the whole-degree grid, index = degrees off the feed axis.
    double Ep[max_ang];     // E-plane power ratio
    double Hp[max_ang];     // H-plane power ratio
    double vfeed[max_ang];  // voltage of the mean of Ep and Hp

    double refl_dia;  // dish diameter, wavelengths
    double feed_dia;  // feed (or feed support) diameter, wavelengths

    // Results, index = dish half-angle in degrees; filled at 20..90, 0.0 elsewhere.
    double f_over_D[max_ang];
    double efficiency[max_ang];  // total: the product of the three below
    double illum_eff[max_ang];
    double spill_eff[max_ang];
    double blockage_eff[max_ang];

    // Zeroes every field.
    talvorin();

    void banner(std::ostream& os);          // start banner
    void indata();                          // explains the input, asks refl_dia and feed_dia
    void getfname(const char* fname);       // ends the run if fname cannot be opened for reading
    void fdata_in(const char* fname);       // plain two-column reader; not used by the run
    void fpdata_in(const char* fname);      // reads one pattern file; advances npatt
    void spline();                          // fills y2 for the current input points
    void interpolate();                     // resamples the current pattern into Ep (npatt 1) or Hp
    void power_to_voltage();                // vfeed from Ep alone; not used by the run
    void average_power_to_voltage();        // vfeed from the mean of Ep and Hp
    void integrate_pattern();               // fills the result arrays, prints the table
    void PSfileheader(const char* ofname);  // creates the EPS file, asks title and colour
    void dplot(const char* ofname);         // appends the polar pattern plot
    void eplot(const char* ofname);         // appends the efficiency graph, ends the document
    int incount() const { return in_count; }
    void SkipRestLine(std::istream& file);  // discards through the next line feed
};
