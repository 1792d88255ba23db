// Numbering of the solid model, its coupling to the shell mesh by nearest points, the 3-2-1
// fixing and the nodal averages.
#include <gtest/gtest.h>

#include <cmath>

#include "model/cell_faces.h"
#include "model/solid_numbering.h"
#include "nearest_point_index.h"
#include "part_temperature_file.h"
#include "process/stress_temperature.h"
#include "residual_stress_profile.h"
#include "solid_fixture.h"

namespace {

// Faces, volumes, numbering, clearing: what the coupling comes after.
void vPrepare(SolidModelFixture& f) {
  vBuildCellFaces(f.run);
  vComputeCellVolumes(f.run);
  vNumberEquations(f.run);
  vClearSolution(f.run);
}

}  // namespace

TEST(SolidNumbering, WithoutInsertsThreeDegreesPerNodeAndSixHeld) {
  SolidModelFixture f;
  f.read(examplejob::parallelPlates(1.0, 2, 0.2), examplejob::hexahedronBox(1.0, 1.0, 0.2, 2, 2, 2));
  vPrepare(f);
  const int N = f.run.solidNodeCount;
  EXPECT_EQ(N, 27);
  EXPECT_EQ(f.run.dofCount, 3 * N);
  for (int i = 1; i <= N; ++i) {
    EXPECT_EQ(f.run.nodeCode[i], 1);
    EXPECT_EQ(f.run.nodeFirstDof[i], 3 * i - 2);
  }
  vMapShellToSolid(f.run);
  EXPECT_EQ(f.run.equationCount, 3 * N - 6);
  int held = 0;
  for (int d = 1; d <= f.run.dofCount; ++d) held += f.run.dofFixed[d];
  EXPECT_EQ(held, 6);
  EXPECT_EQ(f.run.nodeCode[f.run.fixedNode1], -1);
  EXPECT_EQ(f.run.nodeCode[f.run.fixedNode2], -2);
  EXPECT_EQ(f.run.nodeCode[f.run.fixedNode3], -3);
  // Node 2 holds its components along axes 2 and 3, node 3 along axis 3.
  const int e2 = f.run.nodeFirstDof[f.run.fixedNode2], e3 = f.run.nodeFirstDof[f.run.fixedNode3];
  EXPECT_EQ(f.run.dofFixed[e2] * 100 + f.run.dofFixed[e2 + 1] * 10 + f.run.dofFixed[e2 + 2], 11);
  EXPECT_EQ(f.run.dofFixed[e3] * 100 + f.run.dofFixed[e3 + 1] * 10 + f.run.dofFixed[e3 + 2], 1);
  // The frame: axis 1 from node 1 to node 2, axis 3 normal to the three nodes, right-handed.
  const Vec3 a1{f.run.fixedFrameAxis1[0], f.run.fixedFrameAxis1[1], f.run.fixedFrameAxis1[2]};
  const Vec3 a2{f.run.fixedFrameAxis2[0], f.run.fixedFrameAxis2[1], f.run.fixedFrameAxis2[2]};
  const Vec3 a3{f.run.fixedFrameAxis3[0], f.run.fixedFrameAxis3[1], f.run.fixedFrameAxis3[2]};
  const Vec3 u = solidNodePoint(f.run, f.run.fixedNode2) - solidNodePoint(f.run, f.run.fixedNode1);
  EXPECT_NEAR(dot(a1, u), norm(u), 1e-15);
  EXPECT_NEAR(dot(cross(a1, a2), a3), 1.0, 1e-15);
  EXPECT_NEAR(dot(a3, solidNodePoint(f.run, f.run.fixedNode3) - solidNodePoint(f.run, f.run.fixedNode1)), 0.0, 1e-15);
}

// Three cells in a row along x: two polymer cells and an insert (material 2) at the far end.
// The nodes between cells 2 and 3 keep their degrees of freedom (code 0); the insert's own
// nodes have none (code -1), and the automatic fixing, whose farthest node would otherwise be
// at the insert's end, never takes one of them.
TEST(SolidNumbering, InsertNodesAndTheAutomaticChoice) {
  SolidModelFixture f;
  SolidMesh mesh = examplejob::hexahedronBox(3.0, 1.0, 1.0, 3, 1, 1);
  mesh.cells[2].material = 2;
  f.read(examplejob::parallelPlates(1.0, 1, 1.0), mesh);
  vPrepare(f);
  int codes[3] = {0, 0, 0};
  for (int i = 1; i <= f.run.solidNodeCount; ++i) {
    const double x = f.run.solidNodeX[i];
    const int expected = x < 1.5 ? 1 : x < 2.5 ? 0 : -1;
    EXPECT_EQ(f.run.nodeCode[i], expected) << "node at x = " << x;
    EXPECT_EQ(f.run.nodeDofCount[i], x < 2.5 ? 3 : 0);
    ++codes[f.run.nodeCode[i] + 1];
  }
  EXPECT_EQ(codes[0], 4);
  EXPECT_EQ(codes[1], 4);
  EXPECT_EQ(f.run.dofCount, 3 * 12);
  vMapShellToSolid(f.run);
  for (int node : {f.run.fixedNode1, f.run.fixedNode2, f.run.fixedNode3}) EXPECT_EQ(f.run.nodeDofCount[node], 3);
  EXPECT_EQ(f.run.equationCount, 36 - 6);
}

TEST(SolidNumbering, ModelWithoutPolymerCellStops) {
  SolidModelFixture f;
  SolidMesh mesh = examplejob::hexahedronBox(1.0, 1.0, 1.0, 1, 1, 1);
  mesh.cells[0].material = 2;
  f.read(oneTriangle(), mesh);
  vBuildCellFaces(f.run);
  vComputeCellVolumes(f.run);
  EXPECT_TRUE(f.stops([&] { vNumberEquations(f.run); }));
  EXPECT_NE(f.console().find("no polymer cell"), std::string::npos);
}

// Given fixed nodes are shell nodes: three of them nearest to one solid node span no
// triangle (D5014); one outside the shell mesh, or nearest to an insert-only node, stops (the
// message names the node by its number in the solid-mesh file).
TEST(SolidNumbering, GivenFixedNodesThatCannotHoldThePart) {
  examplejob::ShellShape near;  // three shell nodes round the solid node at the origin
  near.addNode(-0.1, 0, 0);
  near.addNode(0, -0.1, 0);
  near.addNode(0, 0, -0.1);
  near.addNode(3.1, 1.1, 1.1);
  near.elements.push_back({1, 2, 3, 0.1, 0});
  SolidMesh mesh = examplejob::hexahedronBox(3.0, 1.0, 1.0, 3, 1, 1);
  mesh.cells[2].material = 2;
  const struct {
    int nodes[3];
    const char* text;
  } cases[] = {
      {{1, 2, 3},
       "\n !! Error D5014 !!  The triangular area of three boundary nodes= 0.000000e+000\n"
       "                    May be 3-BC nodes is repeated or located in a line direction\n"},
      {{1, 2, 5}, "Fixed node 3 is the shell node 5, outside 1 to 4"},
      {{1, 2, 4}, "Fixed node 3 (shell node 4) is nearest to the solid node 16, which belongs to insert cells only"},
  };
  for (const auto& c : cases) {
    SolidModelFixture f;
    f.read(near, mesh);
    vPrepare(f);
    f.run.requestedFixedNode1 = c.nodes[0];
    f.run.requestedFixedNode2 = c.nodes[1];
    f.run.requestedFixedNode3 = c.nodes[2];
    EXPECT_TRUE(f.stops([&] { vMapShellToSolid(f.run); }));
    EXPECT_NE(f.console().find(c.text), std::string::npos) << f.console();
  }
}

// One requested node of 0 makes the choice automatic; the report lines name shell nodes: the
// shell node nearest to (or chosen by) each fixed solid node.
TEST(SolidNumbering, PartlyGivenFixedNodesAreChosenAndPrintedAsShellNodes) {
  SolidModelFixture f;
  f.read(examplejob::exampleShape(), examplejob::exampleSolidMesh());
  vPrepare(f);
  f.run.requestedFixedNode1 = 12;
  f.run.requestedFixedNode2 = 40;
  f.run.requestedFixedNode3 = 0;
  vMapShellToSolid(f.run);
  // Node 1 is the solid node at the box's centre (2, 1, 0.1).
  EXPECT_EQ(solidNodePoint(f.run, f.run.fixedNode1).x, 2.0);
  EXPECT_EQ(solidNodePoint(f.run, f.run.fixedNode1).y, 1.0);
  EXPECT_NEAR(solidNodePoint(f.run, f.run.fixedNode1).z, 0.1, 1e-15);
  const int fixed[3] = {f.run.fixedNode1, f.run.fixedNode2, f.run.fixedNode3};
  std::string expected = "\n";
  for (int k = 0; k < 3; ++k) {
    const int shell = f.run.solidToShellNode[fixed[k]];
    EXPECT_NE(shell, 0);
    expected += "   Boundary node " + std::to_string(k + 1) + "=   " + std::to_string(shell) + "\n";
  }
  EXPECT_NE(f.console().find(expected), std::string::npos) << f.console();
  EXPECT_NE(f.run.fixedNode1, f.run.shellToSolidNode[12]);
}

// Shell and solid maps by brute force: each shell node's nearest solid node (the lowest on a
// tie), and for a solid node the last shell node that chose it, else its own nearest.
TEST(SolidNumbering, NodeMapsAgreeWithAScanOfAllNodes) {
  SolidModelFixture f;
  f.read(examplejob::exampleShape(), examplejob::splitIntoTetrahedra(examplejob::exampleSolidMesh()));
  vPrepare(f);
  vMapShellToSolid(f.run);
  auto scan = [](int count, Vec3 q, auto point) {
    int best = -1;
    double bestDistance = INFINITY;
    for (int i = 1; i <= count; ++i) {
      const double d = NearestPointIndex::distance(q, point(i));
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    return best;
  };
  auto solid = [&](int i) { return solidNodePoint(f.run, i); };
  auto shell = [&](int s) { return Vec3{f.run.shellNodeX[s], f.run.shellNodeY[s], f.run.shellNodeZ[s]}; };
  std::vector<int> chosenBy(f.run.solidNodeCount + 1, 0);
  for (int s = 1; s <= f.run.shellNodeCount; ++s) {
    const int i = scan(f.run.solidNodeCount, shell(s), solid);
    EXPECT_EQ(f.run.shellToSolidNode[s], i);
    chosenBy[i] = s;
  }
  for (int i = 1; i <= f.run.solidNodeCount; ++i)
    EXPECT_EQ(f.run.solidToShellNode[i], chosenBy[i] ? chosenBy[i] : scan(f.run.shellNodeCount, solid(i), shell));
}

// A wall of four cell layers between two skins 0.2 apart, the bottom (50 °C, stress 1e6) or
// the top skin (80 °C, stress 3e6) numbered first: each cell takes the values of the skin its
// centroid is nearer to. (The mean of a hexahedron's first four nodes is its bottom face: the
// third layer's would lie on the mid-plane, tied between the skins.) The nodes on the
// mid-plane average both temperatures.
TEST(SolidNumbering, EveryLayerTakesItsOwnSkin) {
  for (bool topFirst : {false, true}) {
    examplejob::ShellShape plates = examplejob::parallelPlates(1.0, 4, 0.2);
    if (topFirst)
      for (auto& p : plates.nodes) p[2] = 0.2 - p[2];
    SolidModelFixture f;
    f.read(plates, examplejob::hexahedronBox(1.0, 1.0, 0.2, 4, 4, 4));
    f.run.warpReferenceTemperature = 300.0;
    const int E = static_cast<int>(plates.elements.size());
    std::vector<InMoldStressRecord> stress;
    std::vector<double> kelvin;
    for (int e = 1; e <= E; ++e) {
      const bool bottom = plates.nodes[plates.elements[e - 1].node1 - 1][2] == 0.0;
      InMoldStressRecord r;
      r.element = e;
      r.resultant1 = bottom ? 1e6 : 3e6;
      r.resultant2 = bottom ? 2e6 : 4e6;
      r.flow = {1, 0, 0};
      r.cross = {0, 1, 0};
      r.normal = {0, 0, 1};
      stress.push_back(r);
      kelvin.push_back((bottom ? 50.0 : 80.0) + 273.15);
    }
    ASSERT_TRUE(bWriteResidualStressProfile(f.run.names.residualStressFileName, stress));
    ASSERT_TRUE(bWritePartTemperature(f.run.names.partTemperatureFileName, kelvin));
    vPrepare(f);
    vMapShellToSolid(f.run);
    vReadResidualStressAndTemperature(f.run);
    vComputeNodalAverages(f.run);
    EXPECT_EQ(f.run.residualStressPass, 1);
    for (int c = 1; c <= f.run.cellCount; ++c) {
      const bool lower = cellCentroid(f.run, c).z < 0.1;
      EXPECT_EQ(f.run.cellFlowStress[c], lower ? 1e6 : 3e6) << "cell " << c << " top first " << topFirst;
      EXPECT_EQ(f.run.cellCrossStress[c], lower ? 2e6 : 4e6);
      EXPECT_EQ(f.run.cellNormalStress[c], lower ? 2e6 : 4e6);
      EXPECT_NEAR(f.run.cellTemperature[c], lower ? 323.15 : 353.15, 1e-12);
    }
    for (int i = 1; i <= f.run.solidNodeCount; ++i) {
      const double z = f.run.solidNodeZ[i];
      const double expected = z < 0.09 ? 323.15 : z > 0.11 ? 353.15 : 338.15;
      EXPECT_NEAR(f.run.nodeTemperature[i], expected, 1e-9) << "z = " << z;
    }
    EXPECT_NEAR(f.run.partVolume, 0.2, 1e-14);
  }
}

// A hexahedron numbered in the mirror order has a negative Jacobian at each of its eight
// points: eight D5016 lines, and its quadrature volume counts negative (no positive mean yet).
// Negative node numbers in the file address the nodes of their absolute value.
TEST(SolidNumbering, NodalAveragesOfAnInvertedCellAndNegativeNodeNumbers) {
  SolidModelFixture f;
  SolidMesh mesh = examplejob::hexahedronBox(2.0, 1.0, 0.5, 2, 1, 1);
  for (int k = 0; k < 8; ++k) mesh.cells[1].nodes[k] = -mesh.cells[1].nodes[k];
  const std::vector<int> upright = mesh.cells[0].nodes;
  mesh.cells[0].nodes = {upright[0], upright[3], upright[2], upright[1], upright[4], upright[7], upright[6], upright[5]};
  f.read(examplejob::parallelPlates(2.0, 2, 0.5), mesh);
  vBuildCellFaces(f.run);
  vComputeCellVolumes(f.run);
  EXPECT_NEAR(f.run.cellVolume[1], 0.5, 1e-15);  // the faces point out of either numbering
  EXPECT_NEAR(f.run.cellVolume[2], 0.5, 1e-15);
  vNumberEquations(f.run);
  vComputeNodalAverages(f.run);
  const std::string console = f.console();
  size_t lines = 0;
  for (size_t at = console.find("!! Error D5016 !!  Element 1 Determinant value is Negative -"); at != std::string::npos;
       at = console.find("!! Error D5016 !!  Element 1 ", at + 1))
    ++lines;
  EXPECT_EQ(lines, 8u);
  EXPECT_EQ(console.find("Element 2 Determinant"), std::string::npos);
  EXPECT_NEAR(f.run.partVolume, 0.0, 1e-14);
  EXPECT_NEAR(f.run.meanPositiveDet, 0.5 / 8.0, 1e-15);  // the upright cell's det J = V / 8
  EXPECT_NE(console.find("   Degree of freedom = 36\n"), std::string::npos);
}
