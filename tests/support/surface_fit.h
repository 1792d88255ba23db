#pragma once
// Curvatures of a deflected surface: the least-squares quadratic w = c0 + c1 u + c2 v +
// c3 u² + c4 v² + c5 u v through points (u, v, w), and its second derivatives along u and v.
#include <array>
#include <vector>

inline std::array<double, 2> fittedCurvatures(const std::vector<std::array<double, 3>>& points) {
  double A[6][7] = {};
  for (const auto& [u, v, w] : points) {
    const double phi[6] = {1, u, v, u * u, v * v, u * v};
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) A[i][j] += phi[i] * phi[j];
      A[i][6] += phi[i] * w;
    }
  }
  // Gauss-Jordan on the normal equations.
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < 6; ++i) {
      if (i == k) continue;
      const double f = A[i][k] / A[k][k];
      for (int j = k; j < 7; ++j) A[i][j] -= f * A[k][j];
    }
  return {2 * A[3][6] / A[3][3], 2 * A[4][6] / A[4][4]};
}
