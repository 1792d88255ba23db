#pragma once
// A stand-in for the column solvers of the gapwise temperature solution, for the tests and
// benchmarks of the end-of-fill march: the rows of the two column forms solved by plain
// elimination, with a count of the solves.
#include <vector>

#include "results/end_of_fill_fields.h"

namespace columnstandin {

// The two column forms as rows lower_j T_{j-1} + diagonal_j T_j + upper_j T_{j+1} = rhs_j,
// j = 1..n-1, with the wall value at layer n moved to the right-hand side; solved by plain
// elimination in work rows kept between the calls.
struct CountingSolvers {
  int calls = 0;
  CoolingColumnSolvers solvers;
  std::vector<double> lower, diagonal, upper, rhs;

  CountingSolvers() {
    solvers.triangle = [this](int n, double wall, const double* A, const double* R, const double* S, const double* B,
                              double* x) {
      rows(n, B);
      for (int j = 1; j < n; ++j) {
        diagonal[j] = 1.0 + 2.0 * R[j] + A[j];
        lower[j] = -R[j];
        upper[j] = j == 1 ? -2.0 * S[1] : -S[j];
      }
      solve(n, wall, x);
    };
    solvers.runner = [this](int n, double wall, const double* A, const double* Rm, const double* Rp, const double* Dg,
                            const double* B, double* x) {
      rows(n, B);
      for (int j = 1; j < n; ++j) {
        diagonal[j] = A[j] + Dg[j];
        lower[j] = -Rm[j];
        upper[j] = j == 1 ? -(Rp[1] + Rm[1]) : -Rp[j];
      }
      solve(n, wall, x);
    };
  }

 private:
  void rows(int n, const double* B) {
    ++calls;
    for (auto* v : {&lower, &diagonal, &upper}) v->resize(static_cast<size_t>(n) + 1);
    rhs.assign(B, B + n + 1);
  }
  void solve(int n, double wall, double* x) {
    rhs[n - 1] -= upper[n - 1] * wall;
    for (int j = 2; j < n; ++j) {
      const double factor = lower[j] / diagonal[j - 1];
      diagonal[j] -= factor * upper[j - 1];
      rhs[j] -= factor * rhs[j - 1];
    }
    x[n] = wall;
    x[n - 1] = rhs[n - 1] / diagonal[n - 1];
    for (int j = n - 2; j >= 1; --j) x[j] = (rhs[j] - upper[j] * x[j + 1]) / diagonal[j];
  }
};

}  // namespace columnstandin
