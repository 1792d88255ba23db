// Bending of a free square plate (side 10 t, wall t = 0.2 cm) whose top nodes are dT hotter
// than its bottom nodes: it curls toward the hotter face. One linear wedge through the wall
// cannot relax the through-wall stress, so its mid-surface curvature converges under
// refinement to (1 + nu) kappa, kappa = alpha dT / t, not to the plate value kappa.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "plate_fixture.h"
#include "sparse_system.h"
#include "surface_fit.h"

namespace {

constexpr double kWall = 0.2, kSide = 10 * kWall, kAlpha = 5e-5, kNu = 0.38, kHotter = 20.0;

// Solves the plate of n x n squares through the systems multigrid layer (rigid modes from the
// wedge nodes' own positions) and returns the fitted mid-surface curvatures along u and v.
std::array<double, 2> fittedCurvature(int n) {
  const Mat3 Q = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const Plate plate = squarePlate(n, kSide / n, Q);
  Load load;
  load.kind.stiffness = transverselyIsotropicStiffness({2.4e10, 2.4e10, kNu, kNu, 2.4e10 / (2 * (1 + kNu))});
  load.kind.longitudinalExpansion = load.kind.transverseExpansion = kAlpha;
  load.directions = Q;
  load.bottomAboveReference = 50.0;
  load.topAboveReference = 50.0 + kHotter;
  PlateSystem s = assemblePlate(plate, kWall, load);
  BlockPattern& p = s.pattern;
  const int rows = p.rowCount, W = plate.partNodes;

  std::vector<double> coordinates;
  for (int q = 1; q <= p.nodeCount; ++q) {
    const int k = q > W ? q - W : q;
    const Vec3 x = plate.x[k] + ((q > W ? 0.5 : -0.5) * kWall) * plate.normal;
    for (int c = 0; c < p.freeCount[q]; ++c) coordinates.insert(coordinates.end(), {x.x, x.y, x.z});
  }
  // The call layer moves the arrays it is handed in place: the plate system is scratch after it.
  std::vector<double> solution(rows + 1, 0.0);
  SparseSystem system;
  system.unknownCount = rows;
  system.entryCount = p.entryCount;
  system.rowStart = p.rowStart;
  system.column = p.column;
  system.value = s.value;
  system.rightHandSide = s.rhs;
  system.solution = solution;
  system.variableMap = p.rowComponent;
  system.pointMap = p.rowPoint;
  SamgSystemsOptions options;
  options.rowCoordinates = coordinates;
  SamgControl control = samgShellWarpageControl(3000);
  control.systemsOptions = &options;
  EXPECT_EQ(iSolveWithSamg(system, control), 0);
  const std::vector<Vec3> d = nodeDisplacements(s, solution);

  std::vector<std::array<double, 3>> mid;
  for (int k = 1; k <= W; ++k) mid.push_back({plate.x[k].x, plate.x[k].y, dot(0.5 * (d[k] + d[W + k]), plate.normal)});
  return fittedCurvatures(mid);
}

}  // namespace

// Edges 1.0 t, 0.59 t and 0.29 t: the curvature rises monotonically toward (1 + nu) kappa and
// lies within 5 % of it at the middle mesh, within 2 % at the finest.
TEST(PlateBending, CurvatureConvergesTowardOnePlusPoissonTimesThePlateValue) {
  const double limit = (1 + kNu) * kAlpha * kHotter / kWall;
  double previous = 0.0;
  for (int n : {10, 17, 34}) {
    const std::array<double, 2> kappa = fittedCurvature(n);
    const double ratio = kappa[0] / limit;
    std::printf("edge %.2f t: curvature %.6e along u, %.6e along v, %.4f of (1 + nu) kappa\n", kSide / n / kWall,
                kappa[0], kappa[1], ratio);
    EXPECT_NEAR(kappa[1], kappa[0], 1e-3 * std::fabs(kappa[0]));
    EXPECT_GT(ratio, previous);
    EXPECT_LT(ratio, 1.0);
    if (n == 17) EXPECT_GT(ratio, 0.95);
    if (n == 34) EXPECT_GT(ratio, 0.98);
    previous = ratio;
  }
}
