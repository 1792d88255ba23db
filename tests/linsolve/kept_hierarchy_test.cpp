// The multigrid hierarchy kept under a key: solves on it meet the same request as fresh
// set-ups, and a changed pattern, a new key or a matrix the kept levels no longer serve set
// up afresh. Scalar systems of a few unknowns are solved directly.
#include "linear_systems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// A five-point diffusion system on an nx x ny grid of cells whose conductances follow k(x, y),
// held at 0 outside and fed by a uniform source: a symmetric M-matrix whose values change with
// k while its pattern does not, as the pressure matrices of one time step do.
fixture::RowSystem diffusion(int nx, int ny, const std::function<double(double, double)>& k) {
  fixture::Assembly a(nx * ny);
  auto row = [&](int i, int j) { return 1 + i + nx * j; };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const int r = row(i, j);
      a.addRhs(r, 1.0);
      const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
      for (int d = 0; d < 4; ++d) {
        const int i2 = i + di[d], j2 = j + dj[d];
        const double c = k(i + 0.5 + 0.5 * di[d], j + 0.5 + 0.5 * dj[d]);
        a.add(r, r, c);
        if (i2 >= 0 && i2 < nx && j2 >= 0 && j2 < ny) a.add(r, row(i2, j2), -c);
      }
    }
  }
  return a.compress();
}

struct Solved {
  int code = 0;
  bool reused = false;
  std::vector<double> x;
};

Solved solve(fixture::RowSystem s, long key) {
  SamgControl control;
  control.hierarchyKey = key;
  SparseSystem view = s.view();
  Solved out;
  out.code = iSolveWithSamg(view, control);
  out.reused = samgLastSolveReport().reusedHierarchy;
  out.x = s.solution;
  return out;
}

double largest(const std::vector<double>& x) {
  double m = 0.0;
  for (size_t i = 1; i < x.size(); ++i) m = std::max(m, std::fabs(x[i]));
  return m;
}

TEST(SamgKeptHierarchy, ReusedWhileThePatternStaysAndBuiltAfreshWhenItChanges) {
  const int nx = 40, ny = 30;
  // The conductance of a shear-thinning melt changes by a few ten per cent from one
  // iteration to the next, and by orders of magnitude across the part.
  auto k = [](int iteration) {
    return [iteration](double x, double y) {
      return std::exp(3.0 * std::sin(0.2 * x + 0.1 * iteration) * std::cos(0.15 * y)) * (1.0 + 0.1 * iteration);
    };
  };
  struct Case {
    const char* what;
    int nx, ny, iteration;
    long key;
    bool reused;
  };
  const Case cases[] = {
      {"first of the step", nx, ny, 0, 7, false},
      {"second iteration", nx, ny, 1, 7, true},
      {"third iteration", nx, ny, 2, 7, true},
      {"a new step", nx, ny, 3, 8, false},
      {"the same step again", nx, ny, 4, 8, true},
      {"a front that moved", nx, ny + 1, 5, 8, false},
      {"contrast the kept levels never saw", nx, ny + 1, 5, 8, true},
      {"no key", nx, ny + 1, 6, 0, false},
  };
  for (const Case& c : cases) {
    fixture::RowSystem s = std::string(c.what).starts_with("contrast")
                               ? diffusion(c.nx, c.ny, [](double x, double) { return x < 20 ? 1e-6 : 1.0; })
                               : diffusion(c.nx, c.ny, k(c.iteration));
    const Solved kept = solve(s, c.key);
    const Solved fresh = solve(s, 0);
    ASSERT_EQ(kept.code, 0) << c.what;
    ASSERT_EQ(fresh.code, 0) << c.what;
    if (!std::string(c.what).starts_with("contrast")) {
      EXPECT_EQ(kept.reused, c.reused) << c.what;
    }
    EXPECT_LT(fixture::maxDifference(kept.x, fresh.x, s.n), 1e-6 * largest(fresh.x)) << c.what;
    const std::vector<double> exact = fixture::denseSolve(s);
    EXPECT_LT(fixture::maxDifference(kept.x, exact, s.n), 1e-6 * largest(exact)) << c.what;
  }
}

// Tiny systems, where a hierarchy would be a single level, are solved by elimination.
TEST(SamgKeptHierarchy, TinySystemsAreSolvedDirectly) {
  struct Case {
    std::vector<std::vector<double>> A;
    std::vector<double> f, u;
    int code;
  };
  const Case cases[] = {
      {{{2.0, -1.0}, {-1.0, 2.0}}, {1.0, 1.0}, {1.0, 1.0}, 0},
      {{{1e-12, 1.0}, {1.0, 1.0}}, {1.0, 2.0}, {1.0 / (1.0 - 1e-12), (1.0 - 2e-12) / (1.0 - 1e-12)}, 0},
      {{{3.0, 0.0, 1.0}, {0.0, 4.0, 0.0}, {1.0, 0.0, 3.0}}, {4.0, 8.0, 4.0}, {1.0, 2.0, 1.0}, 0},
      {{{1.0, 1.0}, {1.0, 1.0}}, {1.0, 2.0}, {0.0, 0.0}, 6},  // singular
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.f.size());
    fixture::Assembly a(n);
    for (int i = 0; i < n; ++i) {
      a.addRhs(i + 1, c.f[i]);
      for (int j = 0; j < n; ++j) {
        if (c.A[i][j] != 0.0 || i == j) a.add(i + 1, j + 1, c.A[i][j]);
      }
    }
    fixture::RowSystem s = a.compress();
    SparseSystem view = s.view();
    EXPECT_EQ(iSolveWithSamg(view), c.code) << n << " unknowns";
    EXPECT_STREQ(samgLastSolveReport().method, "direct");
    for (int i = 0; i < n; ++i) EXPECT_NEAR(s.solution[i + 1], c.u[i], 1e-12) << "unknown " << i + 1;
  }
}

}  // namespace
