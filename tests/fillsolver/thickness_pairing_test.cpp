#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "shell/fill_shell_model.h"
#include "shell_fixture.h"

namespace {

// A run holding `shape` with the given triangle thicknesses and the neighbour table built.
struct PassRun {
  FillRun run;
  explicit PassRun(const examplejob::ShellShape& shape, const std::vector<double>& thickness = {}) {
    ShellRun::load(run, shape);
    for (std::size_t k = 0; k < thickness.size(); ++k) run.mesh.thickness[k + 1] = thickness[k];
    vBuildElementNeighbours(run);
  }
  double t(int e) const { return run.mesh.thickness[e]; }
};

// A strip of `count` triangles, each sharing an edge with the next one.
examplejob::ShellShape strip(int count) {
  examplejob::ShellShape s;
  for (int i = 0; i <= count / 2 + 1; ++i) {
    s.addNode(i, 0, 0);
    s.addNode(i, 1, 0);
  }
  for (int k = 0; k < count; ++k) {
    const int i = k / 2;
    if (k % 2 == 0)
      s.elements.push_back({2 * i + 1, 2 * i + 3, 2 * i + 2, 0.0, 0});
    else
      s.elements.push_back({2 * i + 2, 2 * i + 3, 2 * i + 4, 0.0, 0});
  }
  return s;
}

TEST(ThicknessPasses, MissingThicknessIsFilledFromNeighboursInOnePass) {
  // Strip 1-2-3-4-5-6 plus a lone triangle 7 of its own.
  examplejob::ShellShape s = strip(6);
  const int a = s.addNode(20, 0, 0), b = s.addNode(21, 0, 0), c = s.addNode(20, 1, 0);
  s.elements.push_back({a, b, c, 0.0, 0});
  struct Case {
    const char* what;
    std::vector<double> before, after;
  };
  const Case cases[] = {
      {"hole among 0.2 cm walls", {0.2, 0.2, 0.0, 0.2, 0.2, 0.2, 0.2}, {0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2}},
      // The border of the patch (2, 4) takes its walled neighbour, the inside (3, no walled
      // neighbour) the mean g = 0.3 of all walled triangles; so does the lone one.
      {"patch of zeros", {0.2, 0.0, 0.0, 0.0, 0.4, 0.3, 0.0}, {0.2, 0.2, 0.3, 0.4, 0.4, 0.3, 0.3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PassRun p(s, c.before);
    vFillMissingThickness(p.run);
    for (int e = 1; e <= 7; ++e) EXPECT_DOUBLE_EQ(p.t(e), c.after[e - 1]) << e;
  }
}

TEST(ThicknessPasses, UniformWallIsLeftAloneAndOutliersTakeTheirNeighbours) {
  // Plates 0.5 apart (smallest extent 0.5) with walls of 0.1 cm: the typical thickness is
  // twice the wall, nothing is thick, and no pass changes a value.
  const examplejob::ShellShape plates = examplejob::parallelPlates(10.0, 4, 0.5);
  {
    PassRun p(plates, std::vector<double>(64, 0.1));
    vCorrectThickElements(p.run);
    EXPECT_DOUBLE_EQ(p.run.mesh.typicalThickness, 0.2);
    vCorrectThicknessOutliers(p.run);
    vLimitThicknessRange(p.run);
    for (int e = 1; e <= 64; ++e) {
      EXPECT_EQ(p.run.mesh.thickElement[e], 0);
      EXPECT_EQ(p.t(e), 0.1);
    }
  }
  // Strip of five: the middle one against neighbours 0.2 and 0.2 (or 0.2 and 0.5).
  struct Case {
    const char* what;
    std::vector<double> before;
    double middle;
  };
  const Case cases[] = {
      {"five times every neighbour", {0.2, 0.2, 1.0, 0.2, 0.2}, 0.2},
      {"five times one neighbour only", {0.2, 0.2, 1.0, 0.5, 0.5}, 1.0},
      {"below half of every neighbour", {0.2, 0.2, 0.05, 0.4, 0.2}, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PassRun p(strip(5), c.before);
    vCorrectThicknessOutliers(p.run);
    EXPECT_DOUBLE_EQ(p.t(3), c.middle);
  }
  // Below 1 % of a neighbour: it takes that neighbour's thickness, and goes on comparing with
  // the new value (0.3 is not 100 x 0.2).
  PassRun p(strip(3), {0.3, 0.001, 0.2});
  p.run.mesh.typicalThickness = 1.0;
  vLimitThicknessRange(p.run);
  EXPECT_DOUBLE_EQ(p.t(2), 0.3);
}

TEST(ThicknessPasses, ThickTrianglesTakeTheNearestOrdinaryWall) {
  // Plates 10 apart, 40 x 40 squares of 0.25 cm, walls 0.2: triangle 101 measured 4 cm (a
  // rib) is thick; the nearest unflagged triangle is the other half of its square (centroids
  // 0.118 cm apart), given 0.21 to tell it apart.
  const examplejob::ShellShape plates = examplejob::parallelPlates(10.0, 40, 10.0);
  std::vector<double> t(plates.elements.size(), 0.2);
  t[100] = 4.0;
  t[101] = 0.21;
  PassRun p(plates, t);
  vCorrectThickElements(p.run);
  const MeshModel& m = p.run.mesh;
  EXPECT_NEAR(m.typicalThickness, 0.4, 1e-3);
  int thick = 0;
  for (std::size_t e = 1; e <= plates.elements.size(); ++e) thick += m.thickElement[e];
  EXPECT_EQ(thick, 1);
  EXPECT_EQ(m.thickElement[101], 1);
  EXPECT_EQ(p.t(101), 0.21);
  for (int node : {m.node1[101], m.node2[101], m.node3[101]}) EXPECT_EQ(m.nodeThicknessClass[node], 2);
}

// Connectors (node1, node2, type) appended behind the elements.
std::set<std::tuple<int, int, int>> connectors(const FillRun& run, int from) {
  std::set<std::tuple<int, int, int>> out;
  const MeshModel& m = run.mesh;
  for (int e = from; e <= m.elementCount; ++e) out.insert({m.node1[e], m.node2[e], m.elementType[e]});
  return out;
}

TEST(ElementPairing, ParallelPlatesJoinEveryFacingNodePairOnce) {
  const examplejob::ShellShape plates = examplejob::parallelPlates(10.0, 4, 0.2);
  PassRun p(plates, std::vector<double>(64, 0.2));
  MeshModel& m = p.run.mesh;
  for (int k = 1; k <= 64; ++k) m.pairedElement[k] = k <= 32 ? k + 32 : k - 32;
  vCorrectThickElements(p.run);
  vPairOppositeElements(p.run);
  std::set<std::tuple<int, int, int>> expected;
  for (int i = 1; i <= 25; ++i) expected.insert({i, i + 25, -2});
  EXPECT_EQ(connectors(p.run, 65), expected);
  EXPECT_EQ(m.elementCount, 64 + 25);
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(m.connectorCount[i], 1);
}

TEST(ElementPairing, NoConnectorCrossesASkinInItsMidPlane) {
  // Plates 10 x 10 cm, 1 cm apart, of 0.25 cm squares (a wall four times the mesh size), and a
  // third skin half way between them over x <= 5. Every facing node pair is a candidate; a
  // connector whose midpoint lies in the middle skin (within its box, widened by 1.1e-4 cm)
  // would cross it, so only the 20 x 41 pairs at x > 5 are joined.
  constexpr int kCells = 40;
  examplejob::ShellShape s = examplejob::parallelPlates(10.0, kCells, 1.0);
  const int plateTriangles = 2 * kCells * kCells;
  const int first = static_cast<int>(s.nodes.size()) + 1;
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells / 2; ++i) s.addNode(0.25 * i, 0.25 * j, 0.5);
  auto middle = [&](int i, int j) { return first + j * (kCells / 2 + 1) + i; };
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells / 2; ++i) {
      s.elements.push_back({middle(i, j), middle(i + 1, j), middle(i + 1, j + 1), 0.0, 0});
      s.elements.push_back({middle(i, j), middle(i + 1, j + 1), middle(i, j + 1), 0.0, 0});
    }
  const int triangles = static_cast<int>(s.elements.size());
  PassRun p(s, std::vector<double>(static_cast<std::size_t>(triangles), 1.0));
  MeshModel& m = p.run.mesh;
  for (int k = 1; k <= 2 * plateTriangles; ++k)
    m.pairedElement[k] = k <= plateTriangles ? k + plateTriangles : k - plateTriangles;
  vCorrectThickElements(p.run);
  ASSERT_DOUBLE_EQ(m.typicalThickness, 2.0);
  vPairOppositeElements(p.run);

  const int perPlate = (kCells + 1) * (kCells + 1);
  std::set<std::tuple<int, int, int>> expected;
  for (int j = 0; j <= kCells; ++j)
    for (int i = kCells / 2 + 1; i <= kCells; ++i) {
      const int lower = 1 + j * (kCells + 1) + i;
      expected.insert({lower, lower + perPlate, -2});
    }
  EXPECT_EQ(connectors(p.run, triangles + 1), expected);
}

TEST(ElementPairing, ThinBoxCornersAndInteriorNodes) {
  // Box 10 x 10 x 0.2, 4 x 4 squares: nodes on the folded edges are corners, the 9 interior
  // nodes of each large face are not. The side walls, measured across the box (10 cm), are
  // thick, so the plain pass joins the interior nodes only.
  const examplejob::ShellShape box = examplejob::thinBox(10.0, 10.0, 0.2, 4, 4, 1);
  std::vector<double> t(96, 10.0);
  for (int k = 0; k < 64; ++k) t[k] = 0.2;
  PassRun p(box, t);
  MeshModel& m = p.run.mesh;
  for (int k = 1; k <= 64; ++k) m.pairedElement[k] = k <= 32 ? k + 32 : k - 32;
  vCorrectThickElements(p.run);
  vPairOppositeElements(p.run);
  int corners = 0;
  for (int i = 1; i <= 50; ++i) {
    const bool edge = m.nodeX[i] == 0 || m.nodeX[i] == 10 || m.nodeY[i] == 0 || m.nodeY[i] == 10;
    EXPECT_EQ(m.cornerNode[i], edge ? 1 : 0) << i;
    corners += m.cornerNode[i];
  }
  EXPECT_EQ(corners, 32);
  ASSERT_EQ(m.elementCount, 96 + 9);
  for (int e = 97; e <= m.elementCount; ++e) {
    EXPECT_EQ(m.elementType[e], -2);
    EXPECT_EQ(m.cornerNode[m.node1[e]] + m.cornerNode[m.node2[e]], 0);
  }
}

// An L-shaped wall 0.2 cm thick and 1 cm wide (y = 0..1), without side walls: the outer skin
// runs along z = 0 to x = 2 and up x = 2, the inner skin along z = 0.2 to x = 1.8 and up
// x = 1.8. The outer skin has mesh lines under and beside the inner fold (x = 1.8, z = 0.2).
// Each skin strip is one row of quads (a, b, c, d) split into (a, b, c) and (a, c, d); a quad
// of one skin is paired with the quad facing it, triangle by triangle.
struct FoldedWall {
  examplejob::ShellShape shape;
  std::map<std::array<double, 3>, int> number;
  std::vector<std::pair<int, int>> pairs;  // (first triangle, partner's first triangle)

  int node(double x, double y, double z) {
    auto [it, fresh] = number.try_emplace({x, y, z}, 0);
    if (fresh) it->second = shape.addNode(x, y, z);
    return it->second;
  }
  // Quads of a leg between the given positions along it; `at(s, y)` places a point.
  template <class At>
  std::vector<int> leg(const std::vector<double>& s, At at) {
    std::vector<int> first;
    for (std::size_t k = 0; k + 1 < s.size(); ++k) {
      const int a = at(s[k], 0.0), b = at(s[k + 1], 0.0), c = at(s[k + 1], 1.0), d = at(s[k], 1.0);
      first.push_back(static_cast<int>(shape.elements.size()) + 1);
      shape.elements.push_back({a, b, c, 0.0, 0});
      shape.elements.push_back({a, c, d, 0.0, 0});
    }
    return first;
  }
  FoldedWall() {
    const auto outerBottom = leg({0, 1, 1.8, 2}, [&](double s, double y) { return node(s, y, 0); });
    const auto outerWall = leg({0, 0.2, 1, 2}, [&](double s, double y) { return node(2, y, s); });
    const auto innerBottom = leg({0, 1, 1.8}, [&](double s, double y) { return node(s, y, 0.2); });
    const auto innerWall = leg({0.2, 1, 2}, [&](double s, double y) { return node(1.8, y, s); });
    // Facing quads pair both ways; the outer quads at the fold (x 1.8..2, z 0..0.2) name the
    // inner quad next to the fold.
    for (int k = 0; k < 2; ++k) {
      pairs.push_back({outerBottom[k], innerBottom[k]});
      pairs.push_back({innerBottom[k], outerBottom[k]});
      pairs.push_back({outerWall[k + 1], innerWall[k]});
      pairs.push_back({innerWall[k], outerWall[k + 1]});
    }
    pairs.push_back({outerBottom[2], innerBottom[1]});
    pairs.push_back({outerWall[0], innerWall[0]});
  }
  void vPair(MeshModel& m) const {
    for (auto [e, p] : pairs) {
      m.pairedElement[e] = p;
      m.pairedElement[e + 1] = p + 1;
    }
  }
};

TEST(ElementPairing, FoldedWallJoinsItsCornersWithTypeOneLinks) {
  FoldedWall wall;
  const int triangles = static_cast<int>(wall.shape.elements.size());
  PassRun p(wall.shape, std::vector<double>(triangles, 0.2));
  MeshModel& m = p.run.mesh;
  wall.vPair(m);
  vCorrectThickElements(p.run);
  ASSERT_DOUBLE_EQ(m.typicalThickness, 0.4);  // uniform wall: nothing thick, reach 1.2 cm
  vPairOppositeElements(p.run);

  // Only the fold lines of the two skins are corners.
  for (int i = 1; i <= m.nodeCount; ++i) {
    const bool fold = (m.nodeX[i] == 2 && m.nodeZ[i] == 0) || (m.nodeX[i] == 1.8 && m.nodeZ[i] == 0.2);
    EXPECT_EQ(m.cornerNode[i], fold ? 1 : 0) << i;
  }
  auto at = [&](double x, double y, double z) { return wall.number.at({x, y, z}); };
  std::set<std::tuple<int, int, int>> expected;
  for (double y : {0.0, 1.0}) {
    // The corner pass joins the two fold lines (0.28 cm apart, within three walls).
    expected.insert({at(2, y, 0), at(1.8, y, 0.2), -1});
    // The corner-to-edge pass joins the inner fold to the outer node under it, which comes
    // first in element order; the fold node then has its two links, so the outer node beside
    // it (2, y, 0.2) stays alone: its nearest partner node is that corner, which the plain
    // pass does not take.
    expected.insert({at(1.8, y, 0.2), at(1.8, y, 0), -1});
    // The plain pass joins the facing nodes away from the fold.
    for (double x : {0.0, 1.0}) expected.insert({at(x, y, 0), at(x, y, 0.2), -2});
    for (double z : {1.0, 2.0}) expected.insert({at(2, y, z), at(1.8, y, z), -2});
  }
  EXPECT_EQ(connectors(p.run, triangles + 1), expected);
  EXPECT_EQ(m.elementCount, triangles + static_cast<int>(expected.size()));  // each pair joined once
  for (int e = triangles + 1; e <= m.elementCount; ++e) {
    EXPECT_EQ(m.node3[e], 0);
    EXPECT_EQ(m.thickness[e], 0.0);
  }
  for (double y : {0.0, 1.0}) {
    EXPECT_EQ(m.connectorCount[at(1.8, y, 0.2)], 2);
    EXPECT_EQ(m.connectorCount[at(2, y, 0)], 1);
    EXPECT_EQ(m.connectorCount[at(2, y, 0.2)], 0);
  }
}

TEST(ElementPairing, AlignmentAndReachDecideAConnector) {
  // Triangle 1 in z = 0 paired with triangle 2 above it, tilted about the x axis; the
  // wall is 0.2 cm. Facing nodes are 0.2 apart at node 1's edge.
  struct Case {
    const char* what;
    double tiltDegrees, typical;
    std::size_t connectors;
  };
  const Case cases[] = {
      {"parallel", 0.0, 0.2, 3},
      {"tilted by 50 degrees", 50.0, 0.2, 0},
      {"parallel, beyond 3 x typical", 0.0, 0.06, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    examplejob::ShellShape s;
    s.addNode(0, 0, 0);
    s.addNode(1, 0, 0);
    s.addNode(0, 1, 0);
    const double a = c.tiltDegrees * M_PI / 180.0;
    s.addNode(0, 0, 0.2);
    s.addNode(1, 0, 0.2);
    s.addNode(0, std::cos(a), 0.2 + std::sin(a));
    s.elements = {{1, 3, 2, 0, 0}, {4, 5, 6, 0, 0}};
    PassRun p(s, {0.2, 0.2});
    MeshModel& m = p.run.mesh;
    m.pairedElement[1] = 2;
    m.pairedElement[2] = 1;
    m.maxExtent = 10.0;
    m.typicalThickness = c.typical;
    vPairOppositeElements(p.run);
    EXPECT_EQ(connectors(p.run, 3).size(), c.connectors);
  }
}

TEST(ElementPairing, PoorPairTakesTheOneTriangleThatChoseIt) {
  // A (z = 0) and B (z = 0.2) face each other; C is tilted by 60 degrees. A names B, B names
  // the tilted C, C names A. B and C end with the one triangle that chose them.
  examplejob::ShellShape s;
  for (double z : {0.0, 0.2}) {
    s.addNode(0, 0, z);
    s.addNode(1, 0, z);
    s.addNode(0, 1, z);
  }
  s.addNode(0, 0, 0.5);
  s.addNode(1, 0, 0.5);
  s.addNode(0, std::cos(M_PI / 3), 0.5 + std::sin(M_PI / 3));
  s.elements = {{1, 3, 2, 0, 0}, {4, 5, 6, 0, 0}, {7, 8, 9, 0, 0}};
  PassRun p(s, {0.2, 0.2, 0.2});
  MeshModel& m = p.run.mesh;
  m.pairedElement[1] = 2;
  m.pairedElement[2] = 3;
  m.pairedElement[3] = 1;
  vCheckPairAlignment(p.run);
  EXPECT_EQ(m.pairedElement[1], 2);
  EXPECT_EQ(m.pairedElement[2], 1);
  EXPECT_EQ(m.pairedElement[3], 2);
}

TEST(ElementPairing, PointInTriangleBoxAllowsATenthOfAMicronAroundAFlatTriangle) {
  examplejob::ShellShape s;
  s.addNode(0, 0, 0);
  s.addNode(1, 0, 0);
  s.addNode(0, 1, 0);
  s.elements = {{1, 2, 3, 0, 0}};
  PassRun p(s, {0.2});
  EXPECT_EQ(vPointInTriangleBox(p.run, 1, 0.5, 0.5, 5e-5), 1);
  EXPECT_EQ(vPointInTriangleBox(p.run, 1, 0.5, 0.5, -5e-5), 1);
  EXPECT_EQ(vPointInTriangleBox(p.run, 1, 0.5, 0.5, 2e-4), 0);
  EXPECT_EQ(vPointInTriangleBox(p.run, 1, 1.0002, 0.5, 0.0), 0);
}

TEST(ElementPairing, GateRegionNodeWithoutPairsGetsNoConnector) {
  // Plates with a sprue on node 13 (the centre of the lower plate): with the pairs a type -1
  // link joins it to the node facing it across the wall; with no pairs in ".TKS" nothing is
  // added.
  for (bool paired : {true, false}) {
    SCOPED_TRACE(paired ? "paired" : "no pairs");
    examplejob::ShellShape plates = examplejob::parallelPlates(10.0, 4, 0.2);
    examplejob::addRunner(plates, 13, 0, 0, -1, 1.0, 1, 0.5);
    ShellRun job(plates);
    std::vector<ModelPrepRecord> records;
    for (long k = 1; k <= 65; ++k) records.push_back({k, paired && k <= 64 ? (k <= 32 ? k + 32 : k - 32) : 0, 0.2});
    ASSERT_TRUE(bWriteModelPrepRecords(job.path(".TKS"), records));
    MeshModel& m = job.run.mesh;
    ASSERT_EQ(m.gateRegionNode[13], 1);
    vGateRegionProcessing(job.run);
    if (!paired) {
      EXPECT_EQ(job.run.state.activeElementCount, 65);
      continue;
    }
    ASSERT_EQ(job.run.state.activeElementCount, 66);
    EXPECT_EQ(m.node1[66], 13);
    // The node facing the sprue's, not one of its neighbours across the wall.
    EXPECT_NEAR(m.nodeX[m.node2[66]], m.nodeX[13], 1e-12);
    EXPECT_NEAR(m.nodeY[m.node2[66]], m.nodeY[13], 1e-12);
    EXPECT_NEAR(m.nodeZ[m.node2[66]], 0.2, 1e-12);
    EXPECT_EQ(m.elementType[66], -1);
    EXPECT_EQ(m.gateRegionLink[66], 1);
  }
}

}  // namespace
