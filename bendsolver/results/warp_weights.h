#pragma once
// Warp weights: how much of a node's displacement is added out of the part's plane, axis by
// axis, from the temperature asymmetry of the part. The ratio of an axis is its side
// temperature difference over the area counted; the dominant and the second axis follow from
// the sizes of the ratios; on a flat part (extents more than 1.5 times the smallest) the axes
// of the large extents are silenced, so only the axis through the thickness keeps a weight;
// on nearly symmetric cooling (|difference| < 0.3 K on the dominant axis) the dominant ratio
// takes the sign of that axis' temperature moment; the weights are the ratios over the sum of
// their sizes. A difference below 1e-6 K is rounding noise and counts as 0; a silenced axis
// takes weight 0; with no ratio left the weights are 0 (no amplification).
#include "results/warp_results_input.h"
#include "vec3.h"

struct WarpWeights {
  double Wx = 0.0, Wy = 0.0, Wz = 0.0;
};

WarpWeights warpWeights(const WarpExtents& extents, const SideTemperatureStatistics& sides);

// Axis form: (Wx sqrt(Dy² + Dz²), Wy sqrt(Dx² + Dz²), Wz sqrt(Dx² + Dy²)), each from the
// unchanged D: every axis receives the length of the displacement across it.
Vec3 amplified(const WarpWeights& w, Vec3 d);
// Length form: (Wx |D|, Wy |D|, Wz |D|).
Vec3 amplifiedByLength(const WarpWeights& w, Vec3 d);
