// The wedge mesh over the part triangles: numbering of the wedge nodes (runner-only nodes
// above 2W), degenerate and inverted wedges, and the volume-weighted nodal temperatures.
#include "wedge_mesh.h"

#include <gtest/gtest.h>

#include "fixed_nodes.h"
#include "message.h"
#include "warp_job.h"
#include "warp_materials.h"
#include "warp_solve.h"

namespace {

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void vPrepare(WarpJob& job, WarpSolution& s) {
  vSelectFixedNodes(job.in, s);
  vBuildWedgeMesh(job.in, s);
  vNumberEquations(job.in, s);
  vApplyFixedNodes(job.in, s);
  vCompositeProperties(job.in, s);
}

}  // namespace

// Four part nodes on two triangles, a runner from node 4 over nodes 5 and 6, node 7 unused.
TEST(WedgeMesh, NumbersTriangleNodesByFirstUseAndRunnerOnlyNodesAbove2W) {
  examplejob::ShellShape shape;
  for (auto p : {std::array<double, 3>{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {9, 9, 9}})
    shape.addNode(p[0], p[1], p[2]);
  shape.elements = {{2, 4, 3, 0.2, 1}, {4, 5, 0, 0.5, 2}, {1, 2, 3, 0.2, 1}, {5, 6, 0, 0.5, 2}};
  WarpJob job(shape);
  job.in.fixedNodeInput1 = 1, job.in.fixedNodeInput2 = 2, job.in.fixedNodeInput3 = 3;
  WarpSolution s;
  vPrepare(job, s);

  EXPECT_EQ(s.wedgeColumnCount, 4);
  EXPECT_EQ(s.wedgeNodeCount, 8);
  EXPECT_EQ(s.resultNodeCount, 7);
  EXPECT_EQ(s.nodeCount, 11);
  EXPECT_EQ(s.wedgeNodeOfNode, (std::vector<int>{0, 4, 1, 3, 2, -9, -10, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Elements: the two triangles, then the runner; a runner node on a triangle keeps its number.
  EXPECT_EQ(s.elementNode1, (std::vector<int>{0, 1, 4, 4, 9}));
  EXPECT_EQ(s.elementNode2, (std::vector<int>{0, 2, 1, 9, 10}));
  EXPECT_EQ(s.elementNode3, (std::vector<int>{0, 3, 3, 0, 0}));
  EXPECT_EQ(s.elementTopNode1, (std::vector<int>{0, 5, 8}));
  EXPECT_EQ(s.partnerNode[2], 6);
  EXPECT_EQ(s.partnerNode[6], 2);
  EXPECT_EQ(s.nodePosition[9].x, 2.0);
  EXPECT_EQ(s.nodePosition[10].y, 3.0);
  EXPECT_EQ(s.nodePosition[6].x, 1.0);  // top of column 2 = part node 4
  EXPECT_EQ(s.fixedNode1, 4);
  EXPECT_EQ(s.fixedNode2, 1);
  EXPECT_EQ(s.fixedNode3, 3);
  // Three unknowns per wedge node, less the six of the support; the line counts every node.
  EXPECT_EQ(s.dofCount, 24);
  EXPECT_EQ(s.freeDofCount, 18);
  EXPECT_NE(job.console().find("   Degree of freedom = 33\n"), std::string::npos);
}

// A triangle on three points of a line is a flat wedge: D5015 once, no volume, and its own
// nodes keep 0 K. The other wedges' volumes are area x thickness.
TEST(WedgeMesh, DegenerateTriangleIsAFlatWedgeWithoutVolume) {
  examplejob::ShellShape shape = examplejob::midPlanePlate(2.0, 1.0, 2, 1, 0.2);
  const int a = shape.addNode(3, 0, 0), b = shape.addNode(4, 0, 0), c = shape.addNode(5, 0, 0);
  shape.elements.push_back({a, b, c, 0.2, 1});
  WarpJob job(shape);
  WarpSolution s;
  vPrepare(job, s);
  const std::string console = job.console();
  EXPECT_NE(console.find("\n !! Error D5015 !!  The # 5 element data error.\n"), std::string::npos);
  EXPECT_EQ(countOf(console, "D5015"), 1);
  EXPECT_EQ(countOf(console, "D5016"), 0);
  EXPECT_TRUE(s.flatElement[5]);
  double volume = 0.0;
  for (int q = 1; q <= s.wedgeNodeCount; ++q) volume += s.nodeVolume[q];
  EXPECT_NEAR(volume, 2.0 * 1.0 * 0.2, 1e-14);
  for (int p : {a, b, c}) {
    const int bottom = s.wedgeNodeOfNode[p], top = bottom + s.wedgeColumnCount;
    EXPECT_EQ(s.nodeVolume[bottom], 0.0);
    EXPECT_EQ(s.nodeTemperature[bottom], 0.0);
    EXPECT_EQ(s.nodeTemperature[top], 0.0);
  }
  EXPECT_NEAR(s.meanPositiveDeterminant, 0.1, 1e-15);  // |c| t / 2 of a half square, |c| = 1
}

// A wedge of negative wall is inverted: its own determinant -|c| t / 2 at all 21 points in
// the averaging (a negative volume share), the mean of the positive ones in the element
// pass (21 more D5016 lines); every assembled row still starts with a positive diagonal.
TEST(WedgeMesh, InvertedWedgeReportsItsOwnDeterminantAndIsAssembledWithTheMean) {
  WarpJob job(examplejob::midPlanePlate(2.0, 2.0, 2, 2, 0.2));
  job.thickness[3] = -0.2;
  WarpSolution s;
  vPrepare(job, s);
  std::string console = job.console();
  EXPECT_EQ(countOf(console, "\n !! Error D5016 !!  Element 3 Determinant value is Negative -1.000000e-001\n"), 21);
  EXPECT_EQ(countOf(console, "D5016"), 21);
  double volume = 0.0;
  for (int q = 1; q <= s.wedgeNodeCount; ++q) volume += s.nodeVolume[q];
  EXPECT_NEAR(volume, (7 - 1) * 0.5 * 0.2, 1e-14);
  EXPECT_NEAR(s.meanPositiveDeterminant, 0.1, 1e-15);

  vLayOutWarpSystem(job.in, s);
  std::vector<double> value, rhs;
  WarpPassReport report;
  vAssembleWarpSystem(job.in, s, 1, 1, value, rhs, report);
  console = job.console();
  EXPECT_EQ(countOf(console, "D5016"), 42);
  for (int row = 1; row <= s.pattern.rowCount; ++row) EXPECT_GT(value[s.pattern.rowStart[row]], 0.0);
}

// Faces at 300 K (bottom) and 500 K (top): every wedge node takes its face's temperature; a
// node between wedges of different temperatures takes the volume-weighted mean.
TEST(WedgeMesh, NodeTemperaturesAreVolumeWeightedMeansOfTheFaceTemperatures) {
  WarpJob job(examplejob::midPlanePlate(2.0, 1.0, 2, 1, 0.2));
  for (int e = 1; e <= 4; ++e) job.bottomT[e] = 300.0, job.topT[e] = 500.0;
  job.thickness[1] = 0.6;  // a thicker wedge on the left square
  job.bottomT[1] = 360.0;
  WarpSolution s;
  vPrepare(job, s);
  // Part node 2 (x = 1, y = 0) carries wedges 1 (0.6 thick) and 3, 4 (0.2) by the layout of the plate.
  const int bottom = s.wedgeNodeOfNode[2];
  double weighted = 0.0, volume = 0.0;
  for (int e = 1; e <= 4; ++e) {
    const auto n = s.wedgeCells.row(e);
    if (n[0] != bottom && n[1] != bottom && n[2] != bottom) continue;
    weighted += job.bottomT[e] * 0.5 * job.thickness[e];
    volume += 0.5 * job.thickness[e];
  }
  EXPECT_NEAR(s.nodeTemperature[bottom], weighted / volume, 1e-11);
  EXPECT_NEAR(s.nodeTemperature[bottom + s.wedgeColumnCount], 500.0, 1e-11);
  EXPECT_NEAR(s.nodeTemperature[s.wedgeNodeOfNode[6]], 300.0, 1e-11);  // right edge: wedges 3, 4 only
}
