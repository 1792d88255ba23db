#pragma once
// Geometry of one triangle from the positions of its three nodes p1, p2, p3 (in slot order):
// area, unit normal, mean edge length and the largest corner cosine. Pure functions, shared
// by the shell-model processing and the mesh set-up of every shell program, so that every
// program computes the same bits from the same nodes.
#include <algorithm>
#include <cmath>

#include "vec3.h"

// Half the length of (p1 - p3) x (p2 - p1). The operands may be taken in either order: a
// cross product with its operands swapped has every component negated exactly, so the
// length is the same to the last bit.
inline double dTriangleArea(Vec3 p1, Vec3 p2, Vec3 p3) { return 0.5 * norm(cross(p1 - p3, p2 - p1)); }

// The right-hand normal (p2 - p1) x (p3 - p2) scaled to unit length; a triangle of zero area
// gets the zero vector.
inline Vec3 triangleUnitNormal(Vec3 p1, Vec3 p2, Vec3 p3) {
  const Vec3 n = cross(p2 - p1, p3 - p2);
  const double length = norm(n);
  const double s = length > 0.0 ? 1.0 / length : 0.0;
  return {s * n.x, s * n.y, s * n.z};
}

// The mean of the edge lengths |p3 - p2|, |p2 - p1| and |p1 - p3|.
inline double dMeanEdgeLength(Vec3 p1, Vec3 p2, Vec3 p3) {
  return (norm(p3 - p2) + norm(p2 - p1) + norm(p1 - p3)) / 3.0;
}

// The largest |cos| of the three corner angles, each between the two edges that leave the
// corner. A corner with an edge of zero length has no angle: it counts as the flattest
// corner there is (cosine 1).
inline double dLargestCornerCosine(Vec3 p1, Vec3 p2, Vec3 p3) {
  auto corner = [](Vec3 at, Vec3 a, Vec3 b) {
    const Vec3 u = a - at, v = b - at;
    const double lengths = norm(u) * norm(v);
    return lengths > 0.0 ? std::fabs(dot(u, v)) / lengths : 1.0;
  };
  return std::max({corner(p1, p2, p3), corner(p2, p3, p1), corner(p3, p1, p2)});
}

// The shape measures of the mesh checks, from edge lengths a, b, c of a triangle and from the
// length and diameter of a runner. A check counts poor shapes; it never divides by zero.
//
// Circumradius over inradius, a b c / (4 (s - a)(s - b)(s - c)) with s the half perimeter:
// 2 for an equilateral triangle. A triangle without area (the product 0 or, by rounding,
// below) has no finite ratio: false, and it counts as poorly shaped.
inline bool bTriangleAspectRatio(double a, double b, double c, double& ratio) {
  const double half = (a + b + c) / 2.0;
  const double denominator = 4.0 * (half - a) * (half - b) * (half - c);
  if (!(denominator > 0.0)) return false;
  ratio = a * b * c / denominator;
  return true;
}
inline bool bPoorTriangle(double a, double b, double c) {
  double ratio = 0.0;
  return !bTriangleAspectRatio(a, b, c, ratio) || ratio >= 10.0;
}
// A runner is short for its bore when length / (2 diameter) is 10 or less; a runner without a
// diameter (below 1e-8 cm) has no bore to be short for.
inline bool bShortRunner(double length, double diameter) {
  return diameter >= 1e-8 && length / (2.0 * diameter) <= 10.0;
}
