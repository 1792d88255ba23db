// The process-results stage of the warpage run: the store rule (each record of a triangle fills
// the next triangle of the list, line-element records counted and not used) on a small surface
// model, which needs no shell-model processing, and the side-temperature statistics of two
// hand-computed pairs.
#include "process/process_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cooling_part_temperature_file.h"
#include "input/warp_geometry.h"
#include "part_temperature_file.h"
#include "residual_stress_profile.h"
#include "warp_fixture.h"

namespace {

// Records 1 and 3 triangles, record 2 a runner between them (file order: triangle, runner,
// triangle). Nodes: a unit square split in two, and a node above it for the runner.
constexpr char kSmallPart[] =
    "/* two triangles and a runner */\n"
    "     3      5  1.000000  1.000000\n"
    "      1      1      2      3  0.200000    0   0   0  1.000000\n"
    "      2      3      5      0  0.500000    0   0   0  1.000000\n"
    "      3      1      3      4  0.300000    0   0   0  1.000000\n"
    "      1    0.000000    0.000000    0.000000      0\n"
    "      2    1.000000    0.000000    0.000000      0\n"
    "      3    1.000000    1.000000    0.000000      0\n"
    "      4    0.000000    1.000000    0.000000      0\n"
    "      5    1.000000    1.000000    1.000000      0\n";

InMoldStressRecord record(long element, double stress) {
  InMoldStressRecord r;
  r.element = element;
  r.resultant1 = stress;
  r.resultant2 = -stress;
  r.firstMaterialShare = 0.6;
  r.orientationFactor = 0.7;
  if (element == 2) return r;  // the runner: factor 1 and no directions in the filling run's file
  r.flow = {0, 1, 0};
  r.cross = {-1, 0, 0};
  r.normal = {0, 0, 1};
  return r;
}

struct SmallRun : WarpFixture {
  explicit SmallRun(int modelStyle = 0) {
    run.modelStyle = modelStyle;
    run.variant.modelStyle = modelStyle;
    write(".PG2", kSmallPart);
    vPreReadGeometry(run);
    run.modelStyle = modelStyle;
    vReadWarpGeometry(run);
    run.warpReferenceTemperature = 298.15;
  }
};

TEST(ProcessResults, EachTriangleRecordFillsTheNextTriangle) {
  SmallRun f;
  ASSERT_TRUE(bWriteResidualStressProfile(f.path(".RS2"), {record(1, 1e6), record(2, 2e6), record(3, 3e6)}));
  ASSERT_TRUE(bWritePartTemperature(f.path(".PT2"), {400.0, 500.0, 450.0}));
  vReadProcessResults(f.run);
  EXPECT_EQ(f.run.residualStressPass, 1);
  ASSERT_EQ(f.run.elementCount, 2);
  // The triangles first, in file order, then the runner.
  EXPECT_EQ(f.run.elementNode3[1], 3);
  EXPECT_EQ(f.run.elementNode3[2], 4);
  EXPECT_EQ(f.run.elementNode1[3], 3);
  EXPECT_EQ(f.run.elementNode2[3], 5);
  EXPECT_EQ(f.run.elementNode3[3], 0);
  EXPECT_DOUBLE_EQ(f.run.elementThickness[2], 0.3);
  EXPECT_DOUBLE_EQ(f.run.elementThickness[3], 0.5);
  EXPECT_EQ(f.run.recordElementNode3[2], 0);
  // Records 1 and 3 give triangles 1 and 2; the runner's record is counted, not used.
  EXPECT_NEAR(f.run.elementFlowStress[1], 1e6, 1.0);
  EXPECT_NEAR(f.run.elementFlowStress[2], 3e6, 1.0);
  EXPECT_NEAR(f.run.elementCrossFlowStress[2], -3e6, 1.0);
  EXPECT_DOUBLE_EQ(f.run.elementFlowDirY[2], 1.0);
  EXPECT_DOUBLE_EQ(f.run.elementCrossDirX[2], -1.0);
  EXPECT_NEAR(f.run.elementFraction[2], 0.6, 1e-12);
  EXPECT_NEAR(f.run.elementTopTemperature[1], 400.0, 1e-9);
  EXPECT_NEAR(f.run.elementBottomTemperature[2], 450.0, 1e-9);
  // Areas: both halves of the unit square; a third of each to its nodes.
  EXPECT_NEAR(f.run.nodeArea[1], 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(f.run.nodeArea[2], 1.0 / 6.0, 1e-15);
  EXPECT_DOUBLE_EQ(f.run.partMaxExtent, 1.0);
  EXPECT_DOUBLE_EQ(f.run.partMinExtent, 1.0);
}

TEST(ProcessResults, FallbacksReachTheElements) {
  {
    SCOPED_TRACE("no profile: isotropic defaults, no in-mould pass; the surface build's two-value cooling file");
    SmallRun f;
    ASSERT_TRUE(bWriteCoolingPartTemperature(
        f.path(".CT2"), {{1, 350.0, 360.0}, {2, 300.0, 300.0}, {3, 370.0, 380.0}}, CoolingTemperatureRow::TopAndBottom));
    vReadProcessResults(f.run);
    EXPECT_EQ(f.run.residualStressPass, 0);
    EXPECT_DOUBLE_EQ(f.run.elementFraction[2], 1.0);
    EXPECT_DOUBLE_EQ(f.run.elementNormalDirZ[2], 1.0);
    EXPECT_NEAR(f.run.elementTopTemperature[2], 370.0, 1e-9);
    EXPECT_NEAR(f.run.elementBottomTemperature[2], 380.0, 1e-9);
  }
  {
    SCOPED_TRACE("a short part temperature without a cooling file: the reference temperature");
    SmallRun f;
    ASSERT_TRUE(bWriteResidualStressProfile(f.path(".RS2"), {record(1, 1e6), record(2, 2e6), record(3, 3e6)}));
    ASSERT_TRUE(bWritePartTemperature(f.path(".PT2"), {400.0, 500.0}));
    vReadProcessResults(f.run);
    EXPECT_DOUBLE_EQ(f.run.elementTopTemperature[1], 298.15);
    EXPECT_DOUBLE_EQ(f.run.elementBottomTemperature[2], 298.15);
  }
}

// The surface build on its own file names: a wall of no thickness is named (D4016) and the
// reading goes on, a type -1 element is exempt; the summary counts the gate nodes; the first
// value of a ".CT1" row is the top face, the second the bottom face.
TEST(ProcessResults, SurfaceBuildThicknessGatesAndTwoFaceTemperatures) {
  WarpFixture f;
  f.run.variant = kSurfaceWarpVariant;
  vBuildWarpFileNames(f.run);
  ASSERT_EQ(f.run.geometryFileName, f.path(".PG1"));
  f.write(".PG1",
          "/* two triangles and a runner */\n"
          "     3      5  1.000000  1.000000\n"
          "      1      1      2      3  0.000000    0   0   0\n"
          "      2      3      5      0  0.500000    0   0   0\n"
          "      3      1      3      4  0.000000   -1   0   0\n"
          "      1    0.000000    0.000000    0.000000      1\n"
          "      2    1.000000    0.000000    0.000000      0\n"
          "      3    1.000000    1.000000    0.000000      2\n"
          "      4    0.000000    1.000000    0.000000      0\n"
          "      5    1.000000    1.000000    1.000000      1\n");
  vPreReadGeometry(f.run);
  EXPECT_EQ(f.run.modelStyle, 0);
  vReadWarpGeometry(f.run);
  vWriteModelSummary(f.run);
  const std::string console = f.consoleText();
  const std::string d4016 = "\n !! Error D4016 !!  Part element #     1 has irrational thickness(or diameter)\n";
  const size_t at = console.find(d4016);
  ASSERT_NE(at, std::string::npos) << console;
  EXPECT_EQ(console.find("D4016", at + d4016.size()), std::string::npos) << console;
  EXPECT_NE(console.find("   Input Gate  No. ...............= 3     \n"), std::string::npos) << console;
  EXPECT_NE(console.find("       No. of Part Elements.......= 2     \n"
                         "       No. of Sprue/Runer Elements= 1     \n"),
            std::string::npos)
      << console;

  ASSERT_TRUE(bWriteCoolingPartTemperature(f.path(".CT1"), {{1, 180.0 + 273.15, 200.0 + 273.15},
                                                            {2, 0.0, 0.0},
                                                            {3, 170.0 + 273.15, 150.0 + 273.15}},
                                           CoolingTemperatureRow::TopAndBottom));
  ASSERT_EQ(f.run.coolingTemperatureFileName, f.path(".CT1"));
  vReadProcessResults(f.run);
  EXPECT_NEAR(f.run.elementTopTemperature[1], 453.15, 1e-9);
  EXPECT_NEAR(f.run.elementBottomTemperature[1], 473.15, 1e-9);
  EXPECT_NEAR(f.run.elementTopTemperature[2], 443.15, 1e-9);
  EXPECT_NEAR(f.run.elementBottomTemperature[2], 423.15, 1e-9);
  EXPECT_EQ(f.run.sideTemperatureDifferenceZ, 0.0);  // no side statistics of a surface model
}

// Two pairs of skins 0.2 apart (z = 0.1 and 0.3): A, a right triangle of legs 1 (area 0.5) at
// 300 K under one at 320 K; B, legs 2 (area 2) at x from 2, 400 K under 360 K. The pair centroid
// is (11, 3, 1) / 5 per axis: (2.2, 0.6, 0.2). Q_A = 310, Q_B = 1520, each pair met twice:
// total 3660. On x and y pair A lies on the minus side, B on the plus side: moment
// 2 (1520 - 310) = 2420, side means 3040 / 8 = 380 and 620 / 2 = 310, difference 70. On z
// both pairs lie on the centroid plane (within rounding): all on the plus side, difference 0.
TEST(ProcessResults, SideTemperatureStatisticsOfTwoPairs) {
  WarpModel run;
  run.nodeCount = 12;
  const double nodes[13][3] = {{0, 0, 0},     {0, 0, 0.1}, {1, 0, 0.1}, {0, 1, 0.1}, {0, 0, 0.3},
                               {1, 0, 0.3},   {0, 1, 0.3}, {2, 0, 0.1}, {4, 0, 0.1}, {2, 2, 0.1},
                               {2, 0, 0.3},   {4, 0, 0.3}, {2, 2, 0.3}};
  for (const auto& p : nodes) {
    run.nodeX.push_back(p[0]);
    run.nodeY.push_back(p[1]);
    run.nodeZ.push_back(p[2]);
  }
  run.elementCount = 4;
  run.elementNode1 = {0, 1, 4, 7, 10};
  run.elementNode2 = {0, 2, 6, 8, 12};
  run.elementNode3 = {0, 3, 5, 9, 11};
  run.compactOppositeElement = {0, 2, 1, 4, 3};
  const double temperature[5] = {0, 300, 320, 400, 360};
  for (double t : temperature) {
    run.elementBottomTemperature.push_back(t);
    run.elementTopTemperature.push_back(t);
  }
  run.partMaxExtent = 4.0;
  vSideTemperatureStatistics(run);
  EXPECT_NEAR(run.pairCentroidX, 2.2, 1e-12);
  EXPECT_NEAR(run.pairCentroidY, 0.6, 1e-12);
  EXPECT_NEAR(run.pairCentroidZ, 0.2, 1e-12);
  EXPECT_NEAR(run.pairTemperatureTotal, 3660.0, 1e-9);
  EXPECT_NEAR(run.sideTemperatureMomentX, 2420.0, 1e-9);
  EXPECT_NEAR(run.sideTemperatureMomentY, 2420.0, 1e-9);
  EXPECT_NEAR(run.sideTemperatureMomentZ, 3660.0, 1e-9);
  EXPECT_NEAR(run.sideAreaTotalX, 10.0, 1e-12);
  EXPECT_NEAR(run.sideAreaTotalZ, 10.0, 1e-12);
  EXPECT_NEAR(run.sideTemperatureDifferenceX, 70.0, 1e-9);
  EXPECT_NEAR(run.sideTemperatureDifferenceY, 70.0, 1e-9);
  EXPECT_EQ(run.sideTemperatureDifferenceZ, 0.0);
}

}  // namespace
