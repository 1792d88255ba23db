#include "results/shell_shrinkage.h"

#include <cmath>
#include <cstdlib>

#include "triangle_geometry.h"

double dSinkValue(double v, double vref) { return std::cbrt(v) * ((v - vref) / v) * (1.0 / 3.0); }

void vShellShrinkage(const ShellShrinkageInput& in, ShellShrinkage& out) {
  const size_t nodes = in.nodePosition.size();
  const size_t elements = static_cast<size_t>(in.elementCount) + 1;
  out.elementArea.assign(elements, 0.0);
  out.nodeVolume.assign(nodes, 0.0);
  out.nodeTemperature.assign(nodes, 0.0);
  out.nodeFraction.assign(nodes, 0.0);
  out.sinkValue.assign(nodes, 0.0);

  // Each corner takes a third of the triangle's volume, with the mean of its two face
  // temperatures and its material share, so that the node means are volume weighted.
  for (int e = 1; e <= in.elementCount; ++e) {
    const int corner[3] = {std::abs(in.elementNode1[e]), std::abs(in.elementNode2[e]), std::abs(in.elementNode3[e])};
    out.elementArea[e] = dTriangleArea(in.nodePosition[corner[0]], in.nodePosition[corner[1]], in.nodePosition[corner[2]]);
    const double w = out.elementArea[e] * in.elementThickness[e] / 3.0;
    const double t = 0.5 * (in.elementBottomTemperature[e] + in.elementTopTemperature[e]);
    const double f = in.elementFraction[e];
    for (int n : corner) {
      out.nodeVolume[n] += w;
      out.nodeTemperature[n] += w * t;
      out.nodeFraction[n] += w * f;
    }
  }

  for (size_t n = 1; n < nodes; ++n) {
    if (out.nodeVolume[n] <= 0.0) continue;  // no triangle: no volume, no sink
    out.nodeTemperature[n] /= out.nodeVolume[n];
    out.nodeFraction[n] /= out.nodeVolume[n];
    const double share = out.nodeFraction[n];
    const double vref = dMixtureSpecificVolume(in.material, share, kSinkReferencePressure, kSinkReferenceTemperature);
    const double v = dMixtureSpecificVolume(in.material, share, kSinkReferencePressure, out.nodeTemperature[n]);
    out.sinkValue[n] = dSinkValue(v, vref);
  }
}
