#pragma once
// The flat plate of the flow benchmarks: `cells` x `cells` squares of 1 cm, each split into
// two triangles of 0.2 cm gap, node (i, j) at (i, j, 0) numbered row by row from 1; with the
// element geometry and the node-element lists, and `layers` gap layers.
#include <array>

#include "model/mesh_graph.h"
#include "model/model_allocation.h"
#include "run/fill_run.h"

inline void vFlatPlate(FillRun& run, int cells, int layers) {
  MeshModel& m = run.mesh;
  const int side = cells + 1;
  m.nodeCount = side * side;
  m.elementCount = m.partElementCount = 2 * cells * cells;
  run.compute.layerCount = layers;
  vAllocateMeshArrays(run);
  auto node = [&](int i, int j) { return j * side + i + 1; };
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      m.nodeX[node(i, j)] = i;
      m.nodeY[node(i, j)] = j;
    }
  int e = 0;
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      for (auto [p, q, r] : {std::array{a, b, c}, std::array{a, c, d}}) {
        ++e;
        m.node1[e] = p, m.node2[e] = q, m.node3[e] = r;
        m.thickness[e] = 0.2;
      }
    }
  run.state.activeNodeCount = m.nodeCount;
  run.state.activeElementCount = m.elementCount;
  m.meanTriangleArea = 0.5;
  for (int k = 1; k <= m.elementCount; ++k) vElementGeometryCoefficients(run, k);
  vNodeElementLists(run);
}
