// The in-place moves of iSolveWithSamg: what the caller finds in its 1-based arrays after
// the call.
#include "linear_systems.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

double linearField(double x, double y) { return 3.0 - x + 2.0 * y; }

TEST(SamgShiftContract, RightHandSideRestoredSolutionInPlacePatternLeftShifted) {
  fixture::RowSystem s = fixture::plateLaplacian(5, 4, 0.25, linearField, 0.0);
  const int n = s.n;
  const int nz = s.entries();
  // One element past the end of every array, to show that nothing beyond is touched.
  s.rowStart.push_back(-7);
  s.column.push_back(-7);
  s.value.push_back(-7.0);
  s.rhs.push_back(-7.0);
  // With 5 x 4 nodes n is 20, so this holds 22 values: unused slot 0, unknowns 1 to 20, and the
  // guard at 21.
  s.solution.assign(static_cast<size_t>(n) + 2, -7.0);
  const fixture::RowSystem before = s;
  // The reference solution comes from the copy because the call shifts the matrix arrays of s in
  // place.
  const std::vector<double> lu = fixture::denseSolve(before);

  SparseSystem view = s.view();
  view.entryCount = nz;
  // The spans stop just short of the guards: row starts need n + 2 slots, since entry n + 1 closes
  // the last row, and the other arrays need one more than their count.
  view.rowStart = view.rowStart.first(static_cast<size_t>(n) + 2);
  view.column = view.column.first(static_cast<size_t>(nz) + 1);
  view.value = view.value.first(static_cast<size_t>(nz) + 1);
  view.rightHandSide = view.rightHandSide.first(static_cast<size_t>(n) + 1);
  view.solution = view.solution.first(static_cast<size_t>(n) + 1);
  ASSERT_EQ(iSolveWithSamg(view), 0);

  for (int i = 1; i <= n; ++i) EXPECT_EQ(s.rhs[i], before.rhs[i]) << i;
  // Slot 0 still holds the first value from the shift to 0-based storage; moving the entries back
  // up does not clear it.
  EXPECT_EQ(s.rhs[0], before.rhs[1]);
  EXPECT_LT(fixture::maxDifference(s.solution, lu, n), 1e-7);
  EXPECT_EQ(s.solution[0], s.solution[1]);
  for (int k = 0; k <= n; ++k) EXPECT_EQ(s.rowStart[k], before.rowStart[k + 1]) << k;
  for (int k = 0; k < nz; ++k) {
    EXPECT_EQ(s.column[k], before.column[k + 1]) << k;
    EXPECT_EQ(s.value[k], before.value[k + 1]) << k;
  }
  // The left shift has no source for the last slot, so the closing row start now stands at both n
  // and n + 1.
  EXPECT_EQ(s.rowStart[n + 1], before.rowStart[n + 1]);
  EXPECT_EQ(s.rowStart[n + 2], -7);
  EXPECT_EQ(s.column[nz + 1], -7);
  EXPECT_EQ(s.value[nz + 1], -7.0);
  EXPECT_EQ(s.rhs[n + 1], -7.0);
  EXPECT_EQ(s.solution[n + 1], -7.0);
}

TEST(SamgShiftContract, NothingMovesWithoutUnknownsOrWithShortArrays) {
  fixture::RowSystem s = fixture::plateLaplacian(3, 3, 0.25, linearField, 0.0);
  const fixture::RowSystem before = s;
  SparseSystem empty = s.view();
  empty.unknownCount = 0;
  empty.entryCount = 0;
  EXPECT_EQ(iSolveWithSamg(empty), 0);

  SparseSystem shortRhs = s.view();
  // One element short: n values leave no room for entry n once slot 0 is counted.
  shortRhs.rightHandSide = shortRhs.rightHandSide.first(static_cast<size_t>(s.n));
  EXPECT_EQ(iSolveWithSamg(shortRhs), 1);

  // Both calls used the same arrays, so one comparison at the end covers the two early returns.
  EXPECT_EQ(s.rowStart, before.rowStart);
  EXPECT_EQ(s.column, before.column);
  EXPECT_EQ(s.value, before.value);
  EXPECT_EQ(s.rhs, before.rhs);
  EXPECT_EQ(s.solution, before.solution);
}

}  // namespace
