// Inputs the kit must refuse, each with its documented code, and systems it cannot solve:
// no such call may come back as success or hand back non-finite numbers.
#include "linear_systems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMarker = 7.0;

fixture::RowSystem smallPlate() {
  return fixture::plateLaplacian(4, 3, 0.25, [](double x, double y) { return x + y; }, 1.0);
}

struct Corruption {
  const char* what;
  std::function<void(fixture::RowSystem&, SamgControl&)> apply;
  int ierr;
};

TEST(SamgInvalidInput, RefusedWithDocumentedCodeAndSolutionUntouched) {
  const Corruption cases[] = {
      {"negative unknown count", [](auto& s, auto&) { s.n = -1; }, 1},
      {"eps zero", [](auto&, auto& c) { c.eps = 0.0; }, 1},
      {"eps not a number", [](auto&, auto& c) { c.eps = kNaN; }, 1},
      {"first-approximation flag 2", [](auto&, auto& c) { c.ifirst = 2; }, 1},
      {"matrix type 13", [](auto&, auto& c) { c.matrix = 13; }, 1},
      {"accelerator digit 4", [](auto&, auto& c) { c.ncyc = 140100; }, 1},
      {"cycle type 3", [](auto&, auto& c) { c.ncyc = 310100; }, 1},
      {"ncyc without a limit", [](auto&, auto& c) { c.ncyc = 110; }, 1},
      {"nsys 0", [](auto&, auto& c) { c.nsys = 0; }, 1},
      {"first row start 0", [](auto& s, auto&) { s.rowStart[1] = 0; }, 2},
      {"last row start off", [](auto& s, auto&) { s.rowStart[s.n + 1] -= 1; }, 2},
      {"empty row", [](auto& s, auto&) { s.rowStart[3] = s.rowStart[2]; }, 2},
      {"column 0", [](auto& s, auto&) { s.column[3] = 0; }, 2},
      {"column n + 1", [](auto& s, auto&) { s.column[3] = s.n + 1; }, 2},
      {"diagonal not first",
       [](auto& s, auto&) {
         std::swap(s.column[s.rowStart[2]], s.column[s.rowStart[2] + 1]);
         std::swap(s.value[s.rowStart[2]], s.value[s.rowStart[2] + 1]);
       },
       2},
      {"column twice in a row",
       [](auto& s, auto&) { s.column[s.rowStart[2] + 2] = s.column[s.rowStart[2] + 1]; }, 2},
      {"value not a number", [](auto& s, auto&) { s.value[5] = kNaN; }, 3},
      {"infinite right-hand side",
       [](auto& s, auto&) { s.rhs[2] = std::numeric_limits<double>::infinity(); }, 3},
      {"right-hand side whose norm overflows", [](auto& s, auto&) { s.rhs[2] = 1e200; }, 3},
      {"zero diagonal", [](auto& s, auto&) { s.value[s.rowStart[4]] = 0.0; }, 5},
      {"negative diagonal", [](auto& s, auto&) { s.value[s.rowStart[4]] = -4.0; }, 5},
      {"unknown map beyond nsys",
       [](auto& s, auto& c) {
         c.nsys = 3;
         s.variableMap.assign(static_cast<size_t>(s.n) + 1, 1);
         s.variableMap[5] = 4;
       },
       4},
      {"rows not a multiple of nsys without a map", [](auto&, auto& c) { c.nsys = 5; }, 4},
  };
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::RowSystem s = smallPlate();
    SamgControl control;
    c.apply(s, control);
    // A different value in every entry, so that a shift of the array shows.
    for (std::size_t i = 0; i < s.solution.size(); ++i) s.solution[i] = kMarker + static_cast<double>(i);
    const std::vector<double> before = s.solution;
    SparseSystem view = s.view();
    view.unknownCount = s.n;
    EXPECT_EQ(iSolveWithSamg(view, control), c.ierr);
    // The kit wrote nothing, and nothing was moved: the caller's array is as it was.
    EXPECT_EQ(s.solution, before);
  }
}

// Pure Neumann Laplacian (every row sums to zero: singular, constants in its null space)
// with a right-hand side that does not sum to zero, so no solution exists.
fixture::RowSystem inconsistentNeumannPlate() {
  fixture::Assembly assembly(16);
  for (int i = 1; i <= 16; ++i) {
    const int x = (i - 1) % 4;
    const int y = (i - 1) / 4;
    if (x < 3) {
      assembly.add(i, i, 1.0), assembly.add(i + 1, i + 1, 1.0);
      assembly.add(i, i + 1, -1.0), assembly.add(i + 1, i, -1.0);
    }
    if (y < 3) {
      assembly.add(i, i, 1.0), assembly.add(i + 4, i + 4, 1.0);
      assembly.add(i, i + 4, -1.0), assembly.add(i + 4, i, -1.0);
    }
  }
  assembly.addRhs(1, 1.0);
  return assembly.compress();
}

TEST(SamgInvalidInput, SingularSystemIsNoSuccessAndGivesNoNonFiniteNumbers) {
  fixture::RowSystem s = inconsistentNeumannPlate();
  SparseSystem view = s.view();
  const int ierr = iSolveWithSamg(view);
  EXPECT_NE(ierr, 0);
  for (int i = 1; i <= s.n; ++i) EXPECT_TRUE(std::isfinite(s.solution[i])) << i;
  EXPECT_GT(samgLastSolveReport().finalResidual, 1e-8 * samgLastSolveReport().initialResidual);
}

}  // namespace
