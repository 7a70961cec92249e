// Four-point Gauss-Legendre rule, shared by the field integrals, and the
// pieces they apply it on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace gauss4 {
// Nodes on [-1, 1] and their weights; the rule is exact for polynomials of
// degree 7.
inline constexpr double node[4] = {-0.86113631159405257522, -0.33998104358485626480, 0.33998104358485626480,
                                   0.86113631159405257522};
inline constexpr double weight[4] = {0.34785484513745385737, 0.65214515486254614263, 0.65214515486254614263,
                                     0.34785484513745385737};

// Calls visit(theta, weight) at the rule's four points of [from, to]: the
// points mid + half node[k] and the weights half weight[k], with mid and
// half the middle and the half-width of the interval.
template <typename Visit>
void for_each_point(double from, double to, Visit&& visit) {
    const double mid = 0.5 * (from + to);
    const double half = 0.5 * (to - from);
    for (int k = 0; k < 4; ++k) visit(mid + half * node[k], half * weight[k]);
}

// The same for every piece between neighbouring ends, in order.
template <typename Visit>
void for_each_point(const std::vector<double>& ends, Visit&& visit) {
    for (std::size_t p = 0; p + 1 < ends.size(); ++p) for_each_point(ends[p], ends[p + 1], visit);
}
}  // namespace gauss4

// The ends of the pieces of [from, to] (degrees): from, to, and every whole
// degree and every knot between them, sorted, each once. The field
// integrals take the rule on each piece, so that no piece straddles a knot
// of the feed's curves.
inline std::vector<double> piece_ends(const std::vector<double>& knots, double from, double to) {
    std::vector<double> ends{from, to};
    for (int deg = static_cast<int>(std::ceil(from)); deg < to; ++deg)
        if (deg > from) ends.push_back(deg);
    for (double knot : knots)
        if (knot > from && knot < to) ends.push_back(knot);
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    return ends;
}
