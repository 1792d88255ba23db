/*
 * Builds box skins for the tests and copies a builder's listed nodes, elements and gates into a
 * run's 1-based mesh arrays.
 */
#include "mesh_fixture.h"

#include "model/model_allocation.h"
#include "shell_shapes.h"

MeshBuilder boxSkin(double lx, double ly, double lz, bool outward, double thickness) {
  const examplejob::ShellShape skin = examplejob::thinBox(lx, ly, lz, 1, 1, 1, {.outward = outward});
  MeshBuilder b;
  for (const auto& p : skin.nodes) b.node(p[0], p[1], p[2]);
  // Node numbers are carried over unchanged, so the nodes must already be in the builder in the
  // skin's own order.
  for (const auto& t : skin.elements) b.triangle(t.node1, t.node2, t.node3, thickness);
  return b;
}

void MeshBuilder::vBuild(FillRun& run) const {
  MeshModel& m = run.mesh;
  m.nodeCount = static_cast<int>(nodes.size());
  m.elementCount = m.partElementCount = static_cast<int>(elements.size());
  m.runnerElementCount = 0;
  // Sizes and zeroes the arrays from the counts above, so those come first and the copying after.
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
    m.thicknessRatio[e] = 1.0;  // as read from a line without a correction value
    m.elementType[e] = el.type;
    // A zero third node marks a two-node line, so links and connectors count here too.
    if (el.n3 == 0) ++m.runnerElementCount;
  }
  for (const auto& g : gates) {
    // Nodes without a gate keep the zero from allocation; a repeated node takes its last entry.
    m.gateNodeCode[g[0]] = m.boundaryCode[g[0]] = g[1];
    m.gateType[g[0]] = g[2];
  }
  run.state.activeNodeCount = m.nodeCount;
  run.state.activeElementCount = m.elementCount;
}
