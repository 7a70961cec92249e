// What the symmetric and the offset dish's phase-centre searches share: how
// far their series in z reach, how the search scans and moves, and how
// close it gets; and the ratio of two sums that every efficiency factor is.
#pragma once

namespace phase_centre_search {

// The series in z are used only where 2 pi |z - z_ref| |cos(theta) - centre|
// stays within this: their 32 terms then leave a remainder below 1e-13 of
// the sum of the magnitudes, and the cancellation among the terms costs
// under two digits.
inline constexpr double series_reach = 5.0;
// Points of the scan for the largest efficiency on each side of the
// expansion point; the scan finds the main lobe, a golden-section search
// then the maximum within tolerance_wl.
inline constexpr int scan_points = 16;
inline constexpr double tolerance_wl = 1e-6;
// The most times the expansion point moves (by the scan's reach) toward a
// maximum beyond it.
inline constexpr int most_moves = 400;

}  // namespace phase_centre_search

// num / den, and 0 where den is not above 0 (a feed with no power there).
inline double efficiency_ratio(double num, double den) { return den > 0.0 ? num / den : 0.0; }
