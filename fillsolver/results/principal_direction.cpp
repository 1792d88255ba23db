#include "results/principal_direction.h"

#include <cmath>

PrincipalDirection vEigen2x2(double a, double b, double c) {
  PrincipalDirection d;
  const double t = a + c;
  const double D = std::sqrt(t * t - 4.0 * (a * c - b * b) + 1e-30);
  d.eigenSpread = 2.0 * D;
  const double lambda = (D + t) / 2.0;
  double x = 1.0, y = 1.0;
  if (std::fabs(a - lambda) > 1e-30)
    x = -b / (a - lambda + 1e-30);
  else
    y = -b / (c - lambda + 1e-30);
  const double r = std::sqrt(x * x + y * y + 1e-30);
  d.eigenX = x / r;
  d.eigenY = y / r;
  return d;
}

void vFillTimePressures(double pMin, const double fillTime[3], double pressure[3]) {
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    if (fillTime[i] < fillTime[j] || fillTime[i] < fillTime[k]) continue;
    pressure[i] = pMin;
    // The later-filled of the other two, the one in the lower slot when equal.
    const int lo = j < k ? j : k, hi = j < k ? k : j;
    pressure[fillTime[hi] > fillTime[lo] ? hi : lo] = pMin / 2.0;
  }
}
