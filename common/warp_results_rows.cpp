/*
 * Builds result rows as text in memory and writes a closing summary from extremes gathered along
 * the way. The tracker has to see every displacement before the summary is written, because the
 * ranges are taken from the extremes as they stand at that call.
 */
#include "warp_results_rows.h"

#include "format.h"

// Largest and smallest are tested independently because the first displacement has to replace both
// start values: d.x = 0.2 turns 1e-20 and 1e20 alike into 0.2. The sink extremes are left alone
// here.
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

void vWriteWarpSummaryBlock(MessageFiles& files, const WarpSummaryTrackers& t, const std::array<const char*, 4>& labels,
                            const std::string& furtherLines) {
  constexpr double mm = 10.0, inch = 0.03937;  // the model's cm in mm; inches per mm
  const std::string rule = " " + std::string(96, '-') + "\n";
  // Extremes of 0.12 and -0.03 cm give 0.15 cm, printed as 1.5 mm and 0.0591 in.
  const double values[4] = {(t.largestX - t.smallestX) * mm, (t.largestY - t.smallestY) * mm,
                            (t.largestZ - t.smallestZ) * mm, t.largestLength * mm};
  vLogMessage(files, 2, "<b>\n");
  vLogMessage(files, 1, "\n Warpage stage results summary : \n\n");
  vLogMessage(files, 1, "%s", rule.c_str());
  for (int i = 0; i < 4; ++i) vLogMessage(files, 1, "%s%6.4lf mm (%6.4lf in)\n", labels[i], values[i], values[i] * inch);
  if (!furtherLines.empty()) vLogMessage(files, 1, "%s", furtherLines.c_str());
  vLogMessage(files, 1, "%s", rule.c_str());
  vLogMessage(files, 2, "</b>\n");
}
