/*
 * Closed-form 2 x 2 eigenvector and in-place 6 x 6 inversion, two independent routines that need
 * no extra matrix storage.
 */
#include "tensor_algebra.h"

#include <cmath>

PrincipalDirection vEigen2x2(double a, double b, double c) {
  PrincipalDirection d;
  const double t = a + c;
  const double D = std::sqrt(t * t - 4.0 * (a * c - b * b) + 1e-30);
  d.eigenSpread = 2.0 * D;
  const double lambda = (D + t) / 2.0;
  double x = 1.0, y = 1.0;
  // For a = 3, b = 0, c = 1, lambda equals a, so the second row is solved instead and gives (1,
  // 0).
  if (std::fabs(a - lambda) > 1e-30)
    x = -b / (a - lambda + 1e-30);
  else
    y = -b / (c - lambda + 1e-30);
  const double r = std::sqrt(x * x + y * y + 1e-30);
  d.eigenX = x / r;
  d.eigenY = y / r;
  return d;
}

void vInvertMatrix6(Matrix6& a) {
  for (int i = 0; i < 6; ++i) {
    if (std::fabs(a[i][i]) < 1e-30) a[i][i] = 1e-30;
    const double pivot = a[i][i];
    for (int k = 0; k < 6; ++k)
      if (k != i) a[i][k] /= pivot;
    a[i][i] = 1.0 / pivot;
    for (int j = 0; j < 6; ++j) {
      if (j == i) continue;
      for (int k = 0; k < 6; ++k)
        if (k != i) a[j][k] -= a[j][i] * a[i][k];
    }
    // Must follow the elimination, which still needs the old column i as its multipliers.
    for (int j = 0; j < 6; ++j)
      if (j != i) a[j][i] = -a[j][i] * a[i][i];
  }
}
