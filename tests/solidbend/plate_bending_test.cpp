// A free square plate (side 10t) of four hexahedral layers whose skins are at different
// temperatures: its curvature from the solve against the plate formula of the temperature
// profile that the nodal averages make (bottom two layers at the bottom skin's temperature,
// top two at the top's, the mid-plane at their mean): kappa = alpha (Tt - Tb) / t x (1.5 - 2/n²).
#include <gtest/gtest.h>

#include <cmath>

#include "part_temperature_file.h"
#include "solve/solid_solve.h"
#include "solve_fixture.h"

namespace {

constexpr double kThickness = 0.2, kSide = 10 * kThickness;
constexpr double kBottomK = 350.0, kTopK = 370.0, kReferenceK = 298.0;
constexpr double kAlpha = 8.0e-5;
constexpr int kLayers = 4;

// The two curvatures of the mid-plane deflection w(x, y) fitted over the nodes at least 2t
// from the edges: w = c0 + c1 x + c2 y + c3 x² + c4 xy + c5 y², kappa = 2 c3, 2 c5.
std::pair<double, double> fittedCurvatures(int cells) {
  SolidModelFixture f;
  SolidWarpModel& run = f.run;
  const examplejob::ShellShape skin = examplejob::thinBox(kSide, kSide, kThickness, cells, cells, 1);
  f.read(skin, examplejob::hexahedronBox(kSide, kSide, kThickness, cells, cells, kLayers));
  std::vector<double> temperature;
  for (const examplejob::ShapeElement& e : skin.elements) {
    const double z = (skin.nodes[e.node1 - 1][2] + skin.nodes[e.node2 - 1][2] + skin.nodes[e.node3 - 1][2]) / 3.0;
    temperature.push_back(z < 1e-9 ? kBottomK : z > kThickness - 1e-9 ? kTopK : 0.5 * (kBottomK + kTopK));
  }
  EXPECT_TRUE(bWritePartTemperature(run.names.partTemperatureFileName, temperature));
  vSetPolymer(run, 1, {2.0e10, 0.35, kAlpha, kAlpha});
  run.warpReferenceTemperature = kReferenceK;
  vPreprocessSolidModel(run);
  EXPECT_EQ(run.residualStressPass, 0);
  EXPECT_EQ(vSolveWarpage(run).solverCode, 0);

  double A[6][6] = {}, b[6] = {};
  const double c = kSide / 2.0;
  for (int i = 1; i <= run.solidNodeCount; ++i) {
    const double x = run.solidNodeX[i] - c, y = run.solidNodeY[i] - c, z = run.solidNodeZ[i];
    if (std::fabs(z - kThickness / 2) > 1e-9 || std::fabs(x) > c - 2 * kThickness + 1e-9 ||
        std::fabs(y) > c - 2 * kThickness + 1e-9)
      continue;
    const double phi[6] = {1, x, y, x * x, x * y, y * y};
    const double w = nodeDisplacement(run, i).z;
    for (int p = 0; p < 6; ++p) {
      b[p] += phi[p] * w;
      for (int q = 0; q < 6; ++q) A[p][q] += phi[p] * phi[q];
    }
  }
  Matrix6 inverse{};
  for (int p = 0; p < 6; ++p)
    for (int q = 0; q < 6; ++q) inverse[p][q] = A[p][q];
  vInvertMatrix6(inverse);
  double coefficient[6] = {};
  for (int p = 0; p < 6; ++p)
    for (int q = 0; q < 6; ++q) coefficient[p] += inverse[p][q] * b[q];
  return {2.0 * coefficient[3], 2.0 * coefficient[5]};
}

}  // namespace

TEST(SolidPlateBending, CurvatureOfTheLayeredTemperatureProfile) {
  const double n = kLayers;
  const double expected = kAlpha * (kTopK - kBottomK) / kThickness * (1.5 - 2.0 / (n * n));
  double previous = 0.0;
  // Cells of about 0.6t and t/3 (t/4, 40 cells per side, gives 0.9925).
  for (int cells : {17, 30}) {
    const auto [kx, ky] = fittedCurvatures(cells);
    // The hotter top shrinks more: the plate curls towards it (w rises at the edges).
    const double ratio = kx / expected;
    EXPECT_NEAR(ky / kx, 1.0, 1e-3) << cells;  // the same both ways, to solver tolerance
    if (cells >= 30) {
      EXPECT_NEAR(ratio, 1.0, 0.03) << cells << " cells";
    }
    EXPECT_GT(ratio, previous) << cells << " cells";
    previous = ratio;
    std::printf("  %d cells per side: curvature / formula = %.4f\n", cells, ratio);
  }
}
