// The multigrid options of scalar systems: every setting of the table solves the plate
// Laplacian to the solver tolerance, and the options hold until they are set again.
#include "linear_systems.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double linearField(double x, double y) { return 1.0 + 2.0 * x + 3.0 * y; }

TEST(SamgScalarOptions, EverySettingSolvesThePlate) {
  const SamgScalarOptions settings[] = {{}, {10, 0, 3, 4, 4}, {10, 6, 6, 6, 4}, {10, 0, 6, 6, 0}, {10, 0, 13, 14, 4}};
  for (const SamgScalarOptions& o : settings) {
    vSetSamgScalarOptions(o);
    fixture::RowSystem s = fixture::plateLaplacian(24, 17, 0.05, linearField, 0.0);
    SparseSystem view = s.view();
    EXPECT_EQ(iSolveWithSamg(view), 0) << o.interpolation << " " << o.relaxDown << "/" << o.relaxUp;
    double worst = 0.0;
    for (int row = 1; row <= s.n; ++row) {
      worst = std::max(worst, std::fabs(s.solution[row] - linearField(fixture::plateX(row, 24, 0.05),
                                                                       fixture::plateY(row, 24, 0.05))));
    }
    EXPECT_LT(worst, 1e-6);
  }
  vSetSamgScalarOptions(SamgScalarOptions{});
}

}  // namespace
