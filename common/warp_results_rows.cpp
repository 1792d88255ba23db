#include "warp_results_rows.h"

#include "format.h"

void vTrackWarpDisplacement(WarpSummaryTrackers& t, Vec3 d, double length) {
  if (d.x > t.largestX) t.largestX = d.x;
  if (d.y > t.largestY) t.largestY = d.y;
  if (d.z > t.largestZ) t.largestZ = d.z;
  if (d.x < t.smallestX) t.smallestX = d.x;
  if (d.y < t.smallestY) t.smallestY = d.y;
  if (d.z < t.smallestZ) t.smallestZ = d.z;
  if (length > t.largestLength) t.largestLength = length;
}

void vAppendWarpRow(std::string& t, long key, int keyWidth, std::span<const double> values,
                    std::span<const char* const> leads, bool leftAligned) {
  vAppendInteger(t, key, keyWidth);
  t += "  ";
  for (size_t i = 0; i < values.size(); ++i) {
    t += leads[i];
    vAppendEForm(t, values[i], 3, 6, leftAligned);
  }
  t += '\n';
}
