// Solves a small plate system through the solver layer and exits 0 without a word when
// the solution is right; says what went wrong and exits 1 otherwise.
#include "linear_systems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#ifdef LSAN_SUPPRESSIONS_FILE
// Started with an empty environment, the sanitizer build finds its MPI suppressions here
// (and keeps quiet about having used them, as the test expects no output at all).
extern "C" const char* __lsan_default_options() {
  return "suppressions=" LSAN_SUPPRESSIONS_FILE ":fast_unwind_on_malloc=0:print_suppressions=0";
}
#endif

int main() {
  auto linear = [](double x, double y) { return 1.0 + 2.0 * x - y; };
  fixture::RowSystem s = fixture::plateLaplacian(6, 5, 0.2, linear, 0.0);
  SparseSystem view = s.view();
  const int ierr = iSolveWithSamg(view);
  double worst = 0.0;
  for (int row = 1; row <= s.n; ++row) {
    const double exact = linear(fixture::plateX(row, 6, 0.2), fixture::plateY(row, 6, 0.2));
    worst = std::max(worst, std::abs(s.solution[row] - exact));
  }
  if (ierr != 0 || worst > 1e-6) {
    std::printf("ierr %d, largest error %g\n", ierr, worst);
    return 1;
  }
  return 0;
}
