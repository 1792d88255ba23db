#pragma once
// Random orthonormal frames for the kernel tests.
#include <random>

#include "material_stiffness.h"
#include "vec3.h"

// Rows an orthonormal right-handed frame (flow, cross-flow, normal).
inline Mat3 randomFrame(std::mt19937& random) {
  std::normal_distribution<double> n(0.0, 1.0);
  Vec3 f{n(random), n(random), n(random)};
  f = (1.0 / norm(f)) * f;
  Vec3 g{n(random), n(random), n(random)};
  g = g - dot(g, f) * f;
  g = (1.0 / norm(g)) * g;
  const Vec3 h = cross(f, g);
  return {{{f.x, f.y, f.z}, {g.x, g.y, g.z}, {h.x, h.y, h.z}}};
}
