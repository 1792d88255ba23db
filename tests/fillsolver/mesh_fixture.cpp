#include "mesh_fixture.h"

#include <utility>

#include "model_allocation.h"

MeshBuilder boxSkin(double lx, double ly, double lz, bool outward, double thickness) {
  MeshBuilder b;
  // Corner k has x from bit 0, y from bit 1, z from bit 2.
  for (int k = 0; k < 8; ++k) b.node(k & 1 ? lx : 0.0, k & 2 ? ly : 0.0, k & 4 ? lz : 0.0);
  // Each face as a quad a-b-c-d, counter-clockwise seen from outside.
  const int faces[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
  for (const auto& f : faces) {
    int a = f[0], c = f[2];
    int b1 = f[1], d = f[3];
    if (!outward) std::swap(b1, d);
    b.triangle(a, b1, c, thickness);
    b.triangle(a, c, d, thickness);
  }
  return b;
}

void MeshBuilder::vBuild(FillRun& run) const {
  MeshModel& m = run.mesh;
  m.nodeCount = static_cast<int>(nodes.size());
  m.elementCount = m.partElementCount = static_cast<int>(elements.size());
  m.runnerElementCount = 0;
  vAllocateMeshArrays(run);
  for (int i = 1; i <= m.nodeCount; ++i) {
    m.nodeX[i] = nodes[i - 1][0];
    m.nodeY[i] = nodes[i - 1][1];
    m.nodeZ[i] = nodes[i - 1][2];
  }
  for (int e = 1; e <= m.elementCount; ++e) {
    const Element& el = elements[e - 1];
    m.node1[e] = el.n1;
    m.node2[e] = el.n2;
    m.node3[e] = el.n3;
    m.thickness[e] = el.thickness;
    m.elementType[e] = el.type;
    if (el.n3 == 0) ++m.runnerElementCount;
  }
  for (const auto& g : gates) {
    m.gateNodeCode[g[0]] = m.boundaryCode[g[0]] = g[1];
    m.gateType[g[0]] = g[2];
  }
  run.state.activeNodeCount = m.nodeCount;
  run.state.activeElementCount = m.elementCount;
}
