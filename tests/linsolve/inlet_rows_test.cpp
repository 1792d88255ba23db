// The filling matrix under pressure control: the columns of the open inlets are moved to
// the right-hand side and replaced by a unit column, so that an inlet's unknown becomes its
// inflow. The matrix is then not symmetric (inlet rows keep their couplings, inlet columns
// have none), and conjugate gradients would be wrong for it.
#include "linear_systems.h"
#include "solve_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Plate Laplacian with the first grid column of unknowns held at gatePressure.
fixture::RowSystem pressureControlledPlate(int nx, int ny, double h, double gatePressure) {
  fixture::RowSystem s =
      fixture::plateLaplacian(nx, ny, h, [](double, double) { return 0.0; }, 1.0);
  std::set<int> inlets;
  for (int j = 1; j <= ny; ++j) inlets.insert((j - 1) * nx + 1);
  for (int row = 1; row <= s.n; ++row) {
    for (int k = s.rowStart[row]; k < s.rowStart[row + 1]; ++k) {
      const int col = s.column[k];
      if (!inlets.count(col)) continue;
      s.rhs[row] -= gatePressure * s.value[k];
      s.value[k] = col == row ? 1.0 : 0.0;
    }
  }
  return s;
}

TEST(SamgInletRows, PressureControlledSystemMatchesDenseSolution) {
  fixture::RowSystem s = pressureControlledPlate(12, 9, 0.1, 5.0);
  const std::vector<double> lu = fixture::denseSolve(s);
  SparseSystem view = s.view();
  ASSERT_EQ(iSolveWithSamg(view), 0);
  expectSolvedWith("gmres", false);
  double scale = 0.0;
  for (int i = 1; i <= s.n; ++i) scale = std::max(scale, std::fabs(lu[i]));
  EXPECT_LT(fixture::maxDifference(s.solution, lu, s.n), 1e-7 * scale);
}

}  // namespace
