#include "results/warp_weights.h"

#include <cmath>
#include <limits>

namespace {

// Side temperature differences below this are rounding noise of a symmetric part (K).
constexpr double kNoiseDifference = 1.0e-6;
// The dominant axis of a difference below this is nearly symmetric (K).
constexpr double kSymmetricDifference = 0.3;
// An extent ratio above this makes the part flat along the smaller axis.
constexpr double kFlatRatio = 1.5;

double dExtentRatio(double extent, double smallest) {
  if (smallest > 0.0) return extent / smallest;
  return extent > 0.0 ? std::numeric_limits<double>::infinity() : 1.0;
}

}  // namespace

WarpWeights warpWeights(const WarpExtents& x, const SideTemperatureStatistics& s) {
  // Axes 1 x, 2 y, 3 z; index 0 unused.
  double difference[4] = {0.0, s.sideTemperatureDifferenceX, s.sideTemperatureDifferenceY,
                          s.sideTemperatureDifferenceZ};
  const double area[4] = {0.0, s.sideAreaTotalX, s.sideAreaTotalY, s.sideAreaTotalZ};
  const double moment[4] = {0.0, s.sideTemperatureMomentX, s.sideTemperatureMomentY, s.sideTemperatureMomentZ};
  double R[4] = {0.0, 0.0, 0.0, 0.0};
  bool symmetric[4] = {false, false, false, false};
  bool silenced[4] = {false, false, false, false};
  for (int c = 1; c <= 3; ++c) {
    if (std::fabs(difference[c]) < kNoiseDifference) difference[c] = 0.0;
    symmetric[c] = std::fabs(difference[c]) < kSymmetricDifference;
    // An axis on which no area was counted has no asymmetry to show.
    R[c] = area[c] != 0.0 ? difference[c] / area[c] : 0.0;
  }

  // Dominant axis d (ties keep the lower axis) and second axis e.
  const double a1 = std::fabs(R[1]), a2 = std::fabs(R[2]), a3 = std::fabs(R[3]);
  int d = 1;
  if (a2 > a1 && a2 > a3) d = 2;
  if (a3 > a1 && a3 > a2) d = 3;
  int e = 0;
  if (d == 1) e = a2 <= a3 ? 3 : 2;
  if (d == 2) e = a1 > a3 ? 1 : 3;
  if (d == 3) e = a1 <= a2 ? 2 : 1;

  // Flat part: silence the axes of the large extents.
  const int L = x.largestExtentAxis, M = x.middleExtentAxis, S = x.smallestExtentAxis;
  const double rL = dExtentRatio(x.largestExtent, x.smallestExtent);
  const double rM = dExtentRatio(x.middleExtent, x.smallestExtent);
  if (d == S) {
    if (rL > kFlatRatio) silenced[L] = true;
    if (rM > kFlatRatio) silenced[M] = true;
  } else if (d == L) {
    if (rL > kFlatRatio) {
      silenced[L] = true;
      d = e;
      if (rM > kFlatRatio) {
        silenced[M] = true;
        d = S;
      }
    }
  } else if (d == M) {
    if (rM > kFlatRatio) {
      silenced[L] = true;
      silenced[M] = true;
      d = S;
    }
  }
  for (int c = 1; c <= 3; ++c)
    if (silenced[c]) R[c] = 0.0;

  // Nearly symmetric cooling: the temperature moment tells the side that cools last.
  if (symmetric[d] && R[d] * moment[d] < 0.0) R[d] = -R[d];

  const double sum = std::fabs(R[1]) + std::fabs(R[2]) + std::fabs(R[3]);
  if (sum == 0.0) return {};
  return {R[1] / sum, R[2] / sum, R[3] / sum};
}

Vec3 amplified(const WarpWeights& w, Vec3 d) {
  return {w.Wx * std::sqrt(d.y * d.y + d.z * d.z), w.Wy * std::sqrt(d.x * d.x + d.z * d.z),
          w.Wz * std::sqrt(d.x * d.x + d.y * d.y)};
}

Vec3 amplifiedByLength(const WarpWeights& w, Vec3 d) {
  const double length = norm(d);
  return {w.Wx * length, w.Wy * length, w.Wz * length};
}
