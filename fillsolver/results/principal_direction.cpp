#include "results/principal_direction.h"

#include <cmath>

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
