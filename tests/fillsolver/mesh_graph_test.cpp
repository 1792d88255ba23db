#include "model/mesh_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mesh_fixture.h"
#include "model/model_allocation.h"

namespace {

std::array<std::array<double, 3>, 3> coefficientMatrix(const MeshModel& m, int e) {
  return {{{m.coefK00[e], m.coefK01[e], m.coefK02[e]},
           {m.coefK01[e], m.coefK11[e], m.coefK12[e]},
           {m.coefK02[e], m.coefK12[e], m.coefK22[e]}}};
}

TEST(ElementCoefficients, RightTriangleMatchesTheClosedForm) {
  FillRun run;
  unitRightTriangle().vBuild(run);
  run.mesh.meanTriangleArea = 0.5;
  vElementGeometryCoefficients(run, 1);
  const MeshModel& m = run.mesh;
  EXPECT_DOUBLE_EQ(m.elementSize[1], 0.5);
  // d = 1: K00 = -|P3 - P2|², K11 = -|P1 - P3|², K22 = -|P2 - P1|², Kij = -ai·aj.
  EXPECT_DOUBLE_EQ(m.coefK00[1], -2.0);
  EXPECT_DOUBLE_EQ(m.coefK11[1], -1.0);
  EXPECT_DOUBLE_EQ(m.coefK22[1], -1.0);
  EXPECT_DOUBLE_EQ(m.coefK01[1], 1.0);
  EXPECT_DOUBLE_EQ(m.coefK12[1], 0.0);
  EXPECT_DOUBLE_EQ(m.coefK02[1], 1.0);
  EXPECT_EQ(m.tinyElementCount, 0);
}

// On a fan of six triangles around an interior node, in a tilted plane: every element row
// sums to zero (a constant pressure drives no flux), and the assembled row of the interior
// node applied to a linear field gives zero (no source inside a uniform flow: the patch test).
TEST(ElementCoefficients, RowsSumToZeroAndALinearFieldPassesThePatchTest) {
  const double ux[3] = {0.8, 0.0, 0.6}, vx[3] = {0.0, 1.0, 0.0};  // orthonormal in-plane axes
  auto at = [&](double s, double t) {
    return std::array<double, 3>{1 + s * ux[0] + t * vx[0], 2 + s * ux[1] + t * vx[1], 3 + s * ux[2] + t * vx[2]};
  };
  MeshBuilder b;
  const double ring[6][2] = {{1.0, 0.1}, {0.4, 0.9}, {-0.6, 0.8}, {-1.1, -0.1}, {-0.3, -0.9}, {0.7, -0.7}};
  auto add = [&](std::array<double, 3> p) { return b.node(p[0], p[1], p[2]); };
  const int centre = add(at(0.05, -0.02));
  for (const auto& r : ring) add(at(r[0], r[1]));
  for (int k = 0; k < 6; ++k) b.triangle(centre, 2 + k, 2 + (k + 1) % 6);
  FillRun run;
  b.vBuild(run);
  run.mesh.meanTriangleArea = 1.0;
  // Field p = 3 s - 2 t + 5 at every node.
  std::vector<double> p(8, 0.0);
  p[centre] = 3 * 0.05 - 2 * -0.02 + 5;
  for (int k = 0; k < 6; ++k) p[2 + k] = 3 * ring[k][0] - 2 * ring[k][1] + 5;
  double interiorFlux = 0.0;
  for (int e = 1; e <= 6; ++e) {
    vElementGeometryCoefficients(run, e);
    const auto k = coefficientMatrix(run.mesh, e);
    const int n[3] = {run.mesh.node1[e], run.mesh.node2[e], run.mesh.node3[e]};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(k[i][0] + k[i][1] + k[i][2], 0.0, 1e-12) << "element " << e;
    interiorFlux += k[0][0] * p[n[0]] + k[0][1] * p[n[1]] + k[0][2] * p[n[2]];
  }
  EXPECT_NEAR(interiorFlux, 0.0, 1e-12);
}

// Slivers and degenerate elements: true size kept, coefficients finite and from the mean
// triangle area (or zero when there is nothing to take them from).
TEST(ElementCoefficients, SliversLinksAndDegenerateElements) {
  MeshBuilder b;
  b.node(0, 0, 0);      // 1
  b.node(1, 0, 0);      // 2
  b.node(0.5, 0.01, 0); // 3: a needle over 1-2
  b.node(2, 0, 0);      // 4: collinear with 1-2
  b.node(7, 7, 7);      // 5
  b.triangle(1, 2, 3);  // 1 sliver, area 0.005
  b.triangle(1, 2, 4);  // 2 zero area
  b.triangle(5, 5, 5);  // 3 one point
  b.line(1, 5, 0.3, -1);  // 4 link
  b.line(2, 5, 0.3, -2);  // 5 skin connector
  b.line(5, 5, 0.4, 0);   // 6 zero-length runner
  b.line(1, 2, 0.4, 2);   // 7 runner with its own wall temperature
  FillRun run;
  b.vBuild(run);
  MeshModel& m = run.mesh;
  m.meanTriangleArea = 0.25;
  for (int e = 1; e <= 7; ++e) vElementGeometryCoefficients(run, e);
  EXPECT_EQ(m.tinyElementCount, 3);
  EXPECT_DOUBLE_EQ(m.elementSize[1], 0.005);
  EXPECT_DOUBLE_EQ(m.elementSize[2], 0.0);
  EXPECT_DOUBLE_EQ(m.elementSize[3], 0.0);
  // The sliver's coefficients use d = 2 x 0.25: K22 = -|P2 - P1|² / 0.5.
  EXPECT_DOUBLE_EQ(m.coefK22[1], -2.0);
  EXPECT_DOUBLE_EQ(m.coefK22[2], -2.0);
  for (int e = 1; e <= 3; ++e) {
    const auto k = coefficientMatrix(m, e);
    for (const auto& row : k) {
      for (double v : row) EXPECT_TRUE(std::isfinite(v)) << "element " << e;
      EXPECT_NEAR(row[0] + row[1] + row[2], 0.0, 1e-12);
    }
  }
  for (int e : {4, 5}) {  // every two-node element of negative type
    EXPECT_DOUBLE_EQ(m.elementSize[e], 0.1);
    EXPECT_DOUBLE_EQ(m.thickness[e], 10.0);
    EXPECT_DOUBLE_EQ(m.coefK00[e], -10.0);
    EXPECT_DOUBLE_EQ(m.coefK11[e], 10.0);
  }
  EXPECT_DOUBLE_EQ(m.elementSize[6], 0.0);
  EXPECT_EQ(m.coefK00[6], 0.0);
  EXPECT_EQ(m.coefK11[6], 0.0);
  EXPECT_DOUBLE_EQ(m.thickness[6], 0.4);
  EXPECT_DOUBLE_EQ(m.elementSize[7], 1.0);
  EXPECT_DOUBLE_EQ(m.coefK00[7], -1.0);
  EXPECT_DOUBLE_EQ(m.thickness[7], 0.4);

  // With no usable triangle at all, the degenerate ones get zero coefficients.
  m.meanTriangleArea = 0.0;
  vElementGeometryCoefficients(run, 3);
  EXPECT_EQ(m.coefK00[3], 0.0);
  EXPECT_EQ(m.coefK12[3], 0.0);
}

TEST(ElementAreaNormal, RightHandNormalsAndAZeroNormalForAZeroArea) {
  MeshBuilder b;
  b.node(0, 0, 1);
  b.node(2, 0, 1);
  b.node(0, 3, 1);
  b.node(4, 0, 1);
  b.triangle(1, 2, 3);  // counter-clockwise from +z
  b.triangle(1, 3, 2);  // the other way round
  b.triangle(1, 2, 4);  // collinear
  b.line(1, 2);
  FillRun run;
  b.vBuild(run);
  run.mesh.elementSize[4] = 9.0;
  vElementAreaNormal(run);
  const MeshModel& m = run.mesh;
  EXPECT_DOUBLE_EQ(m.elementSize[1], 3.0);
  EXPECT_DOUBLE_EQ(m.elementSize[2], 3.0);
  EXPECT_DOUBLE_EQ(m.normalZ[1], 1.0);
  EXPECT_DOUBLE_EQ(m.normalZ[2], -1.0);
  EXPECT_DOUBLE_EQ(m.normalX[1], 0.0);
  EXPECT_EQ(m.elementSize[3], 0.0);
  EXPECT_EQ(m.normalX[3], 0.0);
  EXPECT_EQ(m.normalY[3], 0.0);
  EXPECT_EQ(m.normalZ[3], 0.0);
  EXPECT_EQ(m.elementSize[4], 9.0);  // line elements are left alone
}

// Gradient of f = 2 s + 3 t on triangles whose plane is spanned by the orthonormal axes
// (u, v): magnitude √13, direction (2u + 3v)/√13, iso-line in the plane and perpendicular.
TEST(TriangleGradient, LinearFieldGivesTheExactGradient) {
  struct Plane {
    std::array<double, 3> origin, u, v;
  };
  const Plane planes[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {{1.5, -2, 0.25}, {0.6, 0.0, 0.8}, {0.0, 1.0, 0.0}},
      {{-3, 4, 5}, {2 / 3.0, 2 / 3.0, 1 / 3.0}, {-2 / 3.0, 1 / 3.0, 2 / 3.0}},
  };
  const double st[3][2] = {{0.3, 0.2}, {2.1, 0.7}, {0.9, 1.8}};
  for (const Plane& pl : planes) {
    MeshBuilder b;
    double f[3];
    for (int k = 0; k < 3; ++k) {
      const double s = st[k][0], t = st[k][1];
      b.node(pl.origin[0] + s * pl.u[0] + t * pl.v[0], pl.origin[1] + s * pl.u[1] + t * pl.v[1],
             pl.origin[2] + s * pl.u[2] + t * pl.v[2]);
      f[k] = 2 * s + 3 * t;
    }
    b.triangle(1, 2, 3);
    FillRun run;
    b.vBuild(run);
    TriangleGradient g, gb;
    const double magnitude = dTriangleGradient(run, f[0], f[1], f[2], 1, g);
    const double magnitudeB = dTriangleGradientB(run, f[0], f[1], f[2], 1, gb);
    EXPECT_NEAR(magnitude, std::sqrt(13.0), 1e-12);
    EXPECT_NEAR(magnitudeB, std::sqrt(13.0), 1e-12);
    double isoDotGradient = 0.0, isoDotNormal = 0.0;
    const std::array<double, 3> normal = {pl.u[1] * pl.v[2] - pl.u[2] * pl.v[1], pl.u[2] * pl.v[0] - pl.u[0] * pl.v[2],
                                          pl.u[0] * pl.v[1] - pl.u[1] * pl.v[0]};
    for (int a = 0; a < 3; ++a) {
      const double expected = (2 * pl.u[a] + 3 * pl.v[a]) / std::sqrt(13.0);
      EXPECT_NEAR(g.direction[a + 1], expected, 1e-12);
      EXPECT_NEAR(gb.direction[a + 1], expected, 1e-12);
      isoDotGradient += g.isoLine[a + 1] * expected;
      isoDotNormal += g.isoLine[a + 1] * normal[a];
    }
    EXPECT_NEAR(isoDotGradient, 0.0, 1e-12);
    EXPECT_NEAR(isoDotNormal, 0.0, 1e-12);
    EXPECT_NEAR(g.cx, pl.origin[0] + (1.1 * pl.u[0] + 0.9 * pl.v[0]), 1e-12);
    // Mean edge: |P3 - P2|, |P1 - P2|, |P1 - P3| in the plane's own lengths.
    const double meanEdge = (std::hypot(-1.2, 1.1) + std::hypot(-1.8, -0.5) + std::hypot(-0.6, -1.6)) / 3.0;
    EXPECT_NEAR(gb.meanEdge, meanEdge, 1e-12);
  }
}

TEST(TriangleGradient, ConstantFieldAndZeroAreaGiveNoGradient) {
  MeshBuilder b;
  b.node(0, 0, 0);
  b.node(1, 0, 0);
  b.node(0, 1, 0);
  b.node(2, 0, 0);
  b.triangle(1, 2, 3);
  b.triangle(1, 2, 4);  // zero area
  FillRun run;
  b.vBuild(run);
  TriangleGradient g;
  EXPECT_LT(dTriangleGradient(run, 4, 4, 4, 1, g), 1e-15);
  EXPECT_EQ(g.direction, (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_LT(dTriangleGradientB(run, 4, 4, 4, 1, g), 1e-14);
  EXPECT_EQ(g.direction, (std::array<double, 4>{0, 0, 0, 0}));
  for (auto helper : {dTriangleGradient, dTriangleGradientB}) {
    EXPECT_EQ(helper(run, 1, 2, 3, 2, g), 0.0);
    for (double v : g.direction) EXPECT_EQ(v, 0.0);
  }
  dTriangleGradient(run, 1, 2, 3, 2, g);
  for (double v : g.isoLine) EXPECT_TRUE(std::isfinite(v));
}

// Entries 1..count of column i of a table whose row 0 holds the count.
std::vector<int> row(const std::vector<std::vector<int>>& t, int i) {
  std::vector<int> out;
  for (int k = 1; k <= t[0][i]; ++k) out.push_back(t[k][i]);
  return out;
}

std::array<int, 3> edgeCounts(const MeshModel& m, int e) {
  return {m.edgeNeighbourCount[0][e], m.edgeNeighbourCount[1][e], m.edgeNeighbourCount[2][e]};
}

int triangleCount(const MeshModel& m, int i) { return m.adjacencyTriangleCount[i]; }

std::vector<int> row(const CompressedRows& rows, int i) {
  auto r = rows.row(i);
  return {r.begin(), r.end()};
}

// A strip of two triangles with a runner from node 1, a connector outside the flow from node
// 2 and a third triangle standing on edge 2-3 (a T-junction of a shell).
struct GraphFixture {
  FillRun run;
  GraphFixture() {
    MeshBuilder b;
    b.node(0, 0, 0);   // 1
    b.node(1, 0, 0);   // 2
    b.node(0, 1, 0);   // 3
    b.node(1, 1, 0);   // 4
    b.node(-1, 0, 0);  // 5 runner end
    b.node(0.5, 0.5, 1);  // 6 top of the standing triangle
    b.node(3, 3, 3);   // 7 far end of the connector
    b.line(5, 1);           // 1 runner (listed first: the triangle's nodes still come first)
    b.triangle(1, 2, 3);    // 2
    b.triangle(2, 4, 3);    // 3
    b.triangle(3, 2, 6);    // 4 standing on edge 2-3
    b.line(2, 7, 10, -2);   // 5 skin connector of the plain pass (in the pressure equation)
    b.line(7, 4, 10, -1);   // 6 link
    b.vBuild(run);
  }
};

TEST(MeshGraph, NodeElementListsAndEdgeNeighbours) {
  GraphFixture f;
  vNodeElementLists(f.run);
  const MeshModel& g = f.run.mesh;
  EXPECT_EQ(row(g.nodeElementList, 1), (std::vector<int>{1, 2}));
  EXPECT_EQ(row(g.nodeElementList, 2), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(row(g.nodeElementList, 3), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(row(g.nodeElementList, 7), (std::vector<int>{5, 6}));
  EXPECT_EQ(g.maxElementsPerNode, 5);
  // Element 2 (edges 1-2, 2-3, 3-1): the T-junction edge 2-3 has two neighbours.
  EXPECT_EQ(row(g.elementNeighbours, 2), (std::vector<int>{3, 4}));
  EXPECT_EQ(edgeCounts(g, 2), (std::array<int, 3>{0, 2, 0}));
  EXPECT_EQ(row(g.elementNeighbours, 3), (std::vector<int>{2, 4}));  // edge 3-2
  EXPECT_EQ(edgeCounts(g, 3), (std::array<int, 3>{0, 0, 2}));
  EXPECT_EQ(row(g.elementNeighbours, 4), (std::vector<int>{2, 3}));  // edge 3-2
  EXPECT_EQ(edgeCounts(g, 4), (std::array<int, 3>{2, 0, 0}));
  EXPECT_EQ(g.elementNeighbours[0][1], 0);  // line elements have none
  EXPECT_EQ(g.maxEdgeNeighbours, 2);
}

TEST(MeshGraph, TwoTrianglesOnTheSameNodesAreNeighboursOnEveryEdge) {
  MeshBuilder b;
  b.node(0, 0, 0);
  b.node(1, 0, 0);
  b.node(0, 1, 0);
  b.triangle(1, 2, 3);
  b.triangle(1, 3, 2);
  FillRun run;
  b.vBuild(run);
  vNodeElementLists(run);
  EXPECT_EQ(row(run.mesh.elementNeighbours, 1), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(run.mesh.maxEdgeNeighbours, 3);
}

// The lists are built once per connectivity: a sign mark set by the filling step survives a
// second call, and a changed element count or connectivity rebuilds them.
TEST(MeshGraph, NodeElementListsAreRebuiltOnlyWhenTheConnectivityChanges) {
  GraphFixture f;
  MeshModel& g = f.run.mesh;
  vNodeElementLists(f.run);
  g.nodeElementList.row(2)[0] = -2;
  vNodeElementLists(f.run);
  EXPECT_EQ(row(g.nodeElementList, 2), (std::vector<int>{-2, 3, 4, 5}));
  const int e = iAppendElement(f.run);  // a link from node 1 to node 4
  g.node1[e] = 1;
  g.node2[e] = 4;
  g.elementType[e] = -1;
  vNodeElementLists(f.run);
  EXPECT_EQ(row(g.nodeElementList, 1), (std::vector<int>{1, 2, e}));
  EXPECT_EQ(row(g.nodeElementList, 2), (std::vector<int>{2, 3, 4, 5}));
}

// A fan of 1000 triangles around one node of a larger mesh: the tables hold one entry per
// element node, not (nodes x longest row).
TEST(MeshGraph, AFanAtOneNodeCostsItsEntriesOnly) {
  MeshBuilder b;
  const int fan = 1000;
  b.node(0, 0, 0);
  for (int k = 0; k <= fan; ++k) {
    const double a = 6.283185307179586 * k / (fan + 1);
    b.node(std::cos(a), std::sin(a), 0);
  }
  for (int k = 1; k <= fan; ++k) b.triangle(1, k + 1, k + 2);
  FillRun run;
  b.vBuild(run);
  vNodeElementLists(run);
  vNodeAdjacency(run);
  const MeshModel& g = run.mesh;
  EXPECT_EQ(g.nodeElementList.size(1), fan);
  EXPECT_EQ(g.nodeElementList.entries.size(), static_cast<size_t>(3 * fan));
  EXPECT_EQ(g.nodeAdjacency.size(1), fan + 2);
  EXPECT_EQ(g.nodeAdjacency.size(2), 3);
  EXPECT_EQ(g.maxAdjacency, fan + 2);
  EXPECT_EQ(g.maxElementsPerNode, fan + 1);
}

TEST(MeshGraph, AdjacencyRowsStartWithTheNodeAndListTriangleNodesFirst) {
  GraphFixture f;
  vNodeAdjacency(f.run);
  const MeshModel& g = f.run.mesh;
  EXPECT_EQ(row(g.nodeAdjacency, 1), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(triangleCount(g, 1), 3);
  // Node 2: its triangles in element order, then the skin connector's far end.
  EXPECT_EQ(row(g.nodeAdjacency, 2), (std::vector<int>{2, 1, 3, 4, 6, 7}));
  EXPECT_EQ(triangleCount(g, 2), 5);
  EXPECT_EQ(row(g.nodeAdjacency, 4), (std::vector<int>{4, 2, 3, 7}));
  EXPECT_EQ(row(g.nodeAdjacency, 5), (std::vector<int>{5, 1}));
  EXPECT_EQ(triangleCount(g, 5), 1);
  EXPECT_EQ(row(g.nodeAdjacency, 7), (std::vector<int>{7, 2, 4}));
  const int lengths[] = {4, 6, 5, 4, 2, 3, 3};
  long long sum = 0;
  for (int v : lengths) sum += v;
  EXPECT_EQ(g.nonZeroEstimate, sum + 10);
  EXPECT_EQ(g.minRowLength, 2);
  EXPECT_EQ(g.maxRowLength, 6);
  EXPECT_EQ(g.maxAdjacency, 6);
}

TEST(MeshGraph, CentroidEdgeDistancesOfARightTriangle) {
  MeshBuilder b;
  b.node(0, 0, 0);
  b.node(3, 0, 0);
  b.node(0, 3, 0);
  b.triangle(1, 2, 3);
  b.line(1, 2);
  FillRun run;
  b.vBuild(run);
  vCentroidEdgeDistances(run);
  // Centroid (1, 1); midpoints M12 (1.5, 0), M23 (1.5, 1.5), M13 (0, 1.5).
  const float d12 = static_cast<float>(std::hypot(0.5, 1.0)), d23 = static_cast<float>(std::hypot(0.5, 0.5));
  const auto& c = run.mesh.centroidEdgeDistance;
  EXPECT_FLOAT_EQ(c[0][1], 2 * d12);
  EXPECT_FLOAT_EQ(c[1][1], d12 + d23);
  EXPECT_FLOAT_EQ(c[2][1], d12 + d23);
  EXPECT_EQ(c[0][2], 0.0f);
}

}  // namespace
