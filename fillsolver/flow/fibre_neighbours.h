#pragma once
// The triangle neighbourhoods that the fibre orientation and its results walk: triangles
// found through the node-element lists of an element's corners (an element found through two
// corners counts twice), and layer means of the orientation tensors over such a set.
// Element numbers of the lists may carry a sign; the elements before the inlet links count.
#include <array>
#include <cstdlib>
#include <vector>

#include "run/fill_run.h"
#include "vec3.h"

namespace fibremesh {

inline bool bTriangle(const MeshModel& m, int e) { return m.node3[e] != 0; }

inline std::array<int, 3> corners(const MeshModel& m, int e) {
  return {std::abs(m.node1[e]), std::abs(m.node2[e]), std::abs(m.node3[e])};
}

inline Vec3 position(const MeshModel& m, int i) { return {m.nodeX[i], m.nodeY[i], m.nodeZ[i]}; }

// visit(m) for every triangle in the node-element list of node i.
template <class F>
void vForTrianglesAt(const MeshModel& mesh, int i, F&& visit) {
  for (int entry : mesh.nodeElementList.row(i)) {
    const int m = std::abs(entry);
    if (m <= mesh.elementCount && bTriangle(mesh, m)) visit(m);
  }
}

// visit(m) for every triangle in the lists of e's corners, once per corner; with `skipSelf`
// e itself is left out.
template <class F>
void vForCornerTriangles(const MeshModel& mesh, int e, bool skipSelf, F&& visit) {
  const int cornerCount = bTriangle(mesh, e) ? 3 : 2;
  const std::array<int, 3> c = corners(mesh, e);
  for (int k = 0; k < cornerCount; ++k)
    vForTrianglesAt(mesh, c[k], [&](int m) {
      if (!skipSelf || m != e) visit(m);
    });
}

// Layer sums of a11, a22, a12 (layers 1 .. L) of the triangles added, read from the current or
// the working tensors.
struct LayerMeans {
  std::vector<double> a11, a22, a12;
  double count = 0.0;
  explicit LayerMeans(int layers) : a11(layers + 1, 0.0), a22(layers + 1, 0.0), a12(layers + 1, 0.0) {}
  void vAdd(const FibreOrientationFields& fo, int m, bool working) {
    const auto& t11 = working ? fo.a11Iterate : fo.a11;
    const auto& t22 = working ? fo.a22Iterate : fo.a22;
    const auto& t12 = working ? fo.a12Iterate : fo.a12;
    for (std::size_t l = 1; l < a11.size(); ++l) {
      a11[l] += t11[l][m];
      a22[l] += t22[l][m];
      a12[l] += t12[l][m];
    }
    count += 1.0;
  }
  // Writes the means into the current tensor of e, and with `working` into its working copy.
  void vStore(FibreOrientationFields& fo, int e, bool working) const {
    for (std::size_t l = 1; l < a11.size(); ++l) {
      fo.a11[l][e] = static_cast<float>(a11[l] / count);
      fo.a22[l][e] = static_cast<float>(a22[l] / count);
      fo.a12[l][e] = static_cast<float>(a12[l] / count);
      if (!working) continue;
      fo.a11Iterate[l][e] = fo.a11[l][e];
      fo.a22Iterate[l][e] = fo.a22[l][e];
      fo.a12Iterate[l][e] = fo.a12[l][e];
    }
  }
};

}  // namespace fibremesh
