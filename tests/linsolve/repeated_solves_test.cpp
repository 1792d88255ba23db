// A time-stepping program calls the solver hundreds of times per run on a pattern that
// changes as the melt front advances; every call must stand on its own.
#include "linear_systems.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double largestError(const fixture::RowSystem& s, int nx, double h) {
  double worst = 0.0;
  for (int row = 1; row <= s.n; ++row) {
    const double exact = 2.0 - fixture::plateX(row, nx, h) + 0.5 * fixture::plateY(row, nx, h);
    worst = std::max(worst, std::fabs(s.solution[row] - exact));
  }
  return worst;
}

TEST(SamgRepeatedSolves, ManySolvesOnChangingPatternsInOneProcess) {
  const double h = 0.1;
  auto field = [](double x, double y) { return 2.0 - x + 0.5 * y; };
  for (int call = 0; call < 300; ++call) {
    const int nx = 2 + call % 23;
    const int ny = 1 + (call * 7) % 11;
    fixture::RowSystem s = fixture::plateLaplacian(nx, ny, h, field, 0.0);
    SparseSystem view = s.view();
    ASSERT_EQ(iSolveWithSamg(view), 0) << "call " << call;
    ASSERT_LT(largestError(s, nx, h), 1e-6) << "call " << call;
  }
}

TEST(SamgRepeatedSolves, AFailedCallLeavesNothingBehind) {
  auto field = [](double x, double y) { return x - y; };
  // Systems options with coordinates of the wrong length make that call fail...
  fixture::RowSystem s = fixture::plateLaplacian(3, 3, 0.2, field, 0.0);  // 9 rows
  std::vector<double> coordinates(6, 0.0);
  SamgSystemsOptions options;
  options.rowCoordinates = coordinates;
  SamgControl control = samgShellWarpageControl(50);
  control.systemsOptions = &options;
  SparseSystem view = s.view();
  ASSERT_EQ(iSolveWithSamg(view, control), 1);
  // ... and only that one: the next system solve and the next scalar solve succeed.
  fixture::RowSystem again = fixture::plateLaplacian(3, 3, 0.2, field, 0.0);
  SparseSystem againView = again.view();
  EXPECT_EQ(iSolveWithSamg(againView, samgShellWarpageControl(50)), 0);
  fixture::RowSystem scalar = fixture::plateLaplacian(5, 4, 0.2, field, 0.0);
  SparseSystem scalarView = scalar.view();
  EXPECT_EQ(iSolveWithSamg(scalarView), 0);
}

}  // namespace
