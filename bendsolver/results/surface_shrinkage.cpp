/*
 * Turns the displacements at the wedge corners into one sink value per bottom node. A first pass
 * over the triangles sums their thinning into the corners, a second collects the column volumes,
 * and the last loop divides one by the other. bothPasses supplies the combined displacement of
 * each corner.
 */
#include "results/surface_shrinkage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "triangle_geometry.h"

namespace {

// The displacement of both passes at a wedge node; zero for a node without equations.
Vec3 bothPasses(const SurfaceShrinkageInput& in, int node) {
  const int first = in.nodeFirstDof[node];
  if (first <= 0) return {0.0, 0.0, 0.0};
  // A one-pass run leaves the in-mould field empty, and it then counts as zero.
  const bool inMould = !in.inMoldDisplacement.empty();
  double u[3];
  for (int j = 0; j < 3; ++j)
    u[j] = in.displacement[first + j] + (inMould ? in.inMoldDisplacement[first + j] : 0.0);
  return {u[0], u[1], u[2]};
}

}  // namespace

void vSurfaceShrinkage(const SurfaceShrinkageInput& in, std::vector<double>& sink) {
  sink.assign(in.nodePosition.size(), 0.0);
  for (int e = 1; e <= in.elementCount; ++e) {
    const int bottom[3] = {std::abs(in.elementNode1[e]), std::abs(in.elementNode2[e]), std::abs(in.elementNode3[e])};
    const int top[3] = {std::abs(in.elementTopNode1[e]), std::abs(in.elementTopNode2[e]),
                        std::abs(in.elementTopNode3[e])};
    Vec3 b{0.0, 0.0, 0.0}, t{0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
      b = b + (1.0 / 3.0) * bothPasses(in, bottom[k]);
      t = t + (1.0 / 3.0) * bothPasses(in, top[k]);
    }
    const double h = in.elementThickness[e];
    // The cap at h makes a thickened wedge count as unchanged, so no sink turns negative. With h =
    // 0.2, deformed thickness 0.19 and A = 3, c is -0.002; over a column volume of 0.2 that gives
    // 0.01.
    const double d = std::min(norm(2.0 * in.halfThickness[e] + t - b), h);
    const double area = dTriangleArea(in.nodePosition[bottom[0]], in.nodePosition[bottom[1]], in.nodePosition[bottom[2]]);
    const double c = (h * area / 3.0) * (d - h);
    for (int k = 0; k < 3; ++k) sink[bottom[k]] -= c;
  }
  // The column volume of each bottom node: its own lumped volume and that of the top node over it.
  std::vector<double> column(sink.size(), 0.0);
  for (int e = 1; e <= in.elementCount; ++e) {
    const int bottom[3] = {std::abs(in.elementNode1[e]), std::abs(in.elementNode2[e]), std::abs(in.elementNode3[e])};
    const int top[3] = {std::abs(in.elementTopNode1[e]), std::abs(in.elementTopNode2[e]),
                        std::abs(in.elementTopNode3[e])};
    // Assigned, not added: nodeVolume is already a nodal total, and summing would count it again
    // for every triangle at the node.
    for (int k = 0; k < 3; ++k) column[bottom[k]] = in.nodeVolume[bottom[k]] + in.nodeVolume[top[k]];
  }
  for (size_t n = 1; n < sink.size(); ++n) sink[n] = column[n] > 0.0 ? sink[n] / column[n] : 0.0;
}
