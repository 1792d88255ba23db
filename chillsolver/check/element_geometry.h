#pragma once
// Node positions and triangle measures of the cooling model, as the checks read them.
#include <cmath>

#include "run/cool_model.h"
#include "vec3.h"

inline Vec3 nodePosition(const CoolModel& m, int n) { return {m.nodeX[n], m.nodeY[n], m.nodeZ[n]}; }
// Node slot k (0, 1, 2) of element e.
inline Vec3 elementVertex(const CoolModel& m, int e, int k) { return nodePosition(m, m.elementNodes[k][e]); }
inline bool bTriangleElement(const CoolModel& m, int e) { return m.elementNodes[2][e] != 0; }

// Heron's formula from the three side lengths, the root taken of the product's magnitude
// (cm²): a flat triangle gives 0, not a nan.
inline double dHeronArea(Vec3 a, Vec3 b, Vec3 c) {
  const double x = norm(b - a), y = norm(c - b), z = norm(a - c);
  const double s = 0.5 * (x + y + z);
  return std::sqrt(std::fabs(s * (s - x) * (s - y) * (s - z)));
}
