// Four-point Gauss-Legendre rule, shared by the field integrals.
#pragma once

namespace gauss4 {
// Nodes on [-1, 1] and their weights; the rule is exact for polynomials of
// degree 7.
inline constexpr double node[4] = {-0.86113631159405257522, -0.33998104358485626480, 0.33998104358485626480,
                                   0.86113631159405257522};
inline constexpr double weight[4] = {0.34785484513745385737, 0.65214515486254614263, 0.65214515486254614263,
                                     0.34785484513745385737};
}  // namespace gauss4
