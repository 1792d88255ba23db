// Systems of three unknowns per point: 3-D linear elasticity on linear tetrahedra, as the
// warpage programs hand over (rows node by node, some nodes with only one or two of their
// three displacement components free). A bar under uniaxial stretch has a uniform stress
// state, which linear elements represent exactly: with the end faces held at the exact
// displacement and the side faces free, the nodal solution is the exact field.
#include "linear_systems.h"
#include "solve_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

constexpr double kYoung = 2.0e10;  // dyn/cm²
constexpr double kPoisson = 0.35;
constexpr double kStrain = 1.0e-3;

std::array<double, 3> exactDisplacement(const std::array<double, 3>& p) {
  return {kStrain * p[0], -kPoisson * kStrain * p[1], -kPoisson * kStrain * p[2]};
}

// Element stiffness of a linear tetrahedron (12 x 12, node-major, components x y z).
std::array<std::array<double, 12>, 12> tetStiffness(const std::array<std::array<double, 3>, 4>& x) {
  // Shape-function gradients from the inverse of [1 x y z] per node.
  double m[4][4], inv[4][4];
  for (int a = 0; a < 4; ++a) {
    m[a][0] = 1.0;
    for (int d = 0; d < 3; ++d) m[a][d + 1] = x[a][d];
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) inv[r][c] = r == c ? 1.0 : 0.0;
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    std::swap(m[c], m[p]);
    std::swap(inv[c], inv[p]);
    const double d = m[c][c];
    for (int k = 0; k < 4; ++k) m[c][k] /= d, inv[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = m[r][c];
      for (int k = 0; k < 4; ++k) m[r][k] -= f * m[c][k], inv[r][k] -= f * inv[c][k];
    }
  }
  const double ax = x[1][0] - x[0][0], ay = x[1][1] - x[0][1], az = x[1][2] - x[0][2];
  const double bx = x[2][0] - x[0][0], by = x[2][1] - x[0][1], bz = x[2][2] - x[0][2];
  const double cx = x[3][0] - x[0][0], cy = x[3][1] - x[0][1], cz = x[3][2] - x[0][2];
  const double volume =
      std::fabs(ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx)) / 6.0;
  double B[6][12] = {};
  for (int a = 0; a < 4; ++a) {
    const double gx = inv[1][a], gy = inv[2][a], gz = inv[3][a];
    B[0][3 * a] = gx, B[1][3 * a + 1] = gy, B[2][3 * a + 2] = gz;
    B[3][3 * a] = gy, B[3][3 * a + 1] = gx;
    B[4][3 * a + 1] = gz, B[4][3 * a + 2] = gy;
    B[5][3 * a] = gz, B[5][3 * a + 2] = gx;
  }
  const double lambda = kYoung * kPoisson / ((1 + kPoisson) * (1 - 2 * kPoisson));
  const double mu = kYoung / (2 * (1 + kPoisson));
  double D[6][6] = {};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) D[i][j] = lambda;
    D[i][i] += 2 * mu;
    D[i + 3][i + 3] = mu;
  }
  std::array<std::array<double, 12>, 12> k{};
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      for (int p = 0; p < 6; ++p)
        for (int q = 0; q < 6; ++q) k[i][j] += volume * B[p][i] * D[p][q] * B[q][j];
  return k;
}

struct Bar {
  fixture::RowSystem system;
  std::vector<double> exact;        // [1..n]
  std::vector<double> coordinates;  // x y z per row
};

// A bar of nx x ny x nz cubes (spacing h, thickness spacing hz), each cut into six
// tetrahedra; the nodes at x = 0 and at the far end are held, one inner node keeps only its
// x component free and another only x and y, as the fixed nodes of the warpage programs.
Bar stretchedBar(int nx, int ny, int nz, double h, double hz, bool pointNumbers) {
  auto node = [&](int i, int j, int k) { return (k * (ny + 1) + j) * (nx + 1) + i; };
  const int nodes = (nx + 1) * (ny + 1) * (nz + 1);
  std::vector<std::array<double, 3>> xyz(static_cast<size_t>(nodes));
  std::vector<int> freeCount(static_cast<size_t>(nodes), 3);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        xyz[node(i, j, k)] = {i * h, j * h, k * hz};
        if (i == 0 || i == nx) freeCount[node(i, j, k)] = 0;
      }
  freeCount[node(nx / 2, ny / 2, 0)] = 1;
  freeCount[node(nx / 2 + 1, 0, nz)] = 2;
  // Rows node by node, the free components of each node in order.
  std::vector<int> firstRow(static_cast<size_t>(nodes), 0);
  Bar bar;
  int rows = 0, points = 0;
  std::vector<int> component{0}, point{0};
  for (int p = 0; p < nodes; ++p) {
    if (freeCount[p] == 0) continue;
    firstRow[p] = rows + 1;
    ++points;
    for (int c = 0; c < freeCount[p]; ++c) {
      ++rows;
      component.push_back(c + 1);
      point.push_back(pointNumbers ? points : 0);
      for (int d = 0; d < 3; ++d) bar.coordinates.push_back(xyz[p][d]);
    }
  }
  fixture::Assembly assembly(rows);
  // Kuhn's six tetrahedra of the unit cube, by corner numbers (bit 0 x, bit 1 y, bit 2 z).
  const int tets[6][4] = {{0, 1, 3, 7}, {0, 1, 5, 7}, {0, 2, 3, 7},
                          {0, 2, 6, 7}, {0, 4, 5, 7}, {0, 4, 6, 7}};
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        for (const auto& t : tets) {
          std::array<int, 4> n;
          std::array<std::array<double, 3>, 4> x;
          for (int a = 0; a < 4; ++a) {
            n[a] = node(i + (t[a] & 1), j + ((t[a] >> 1) & 1), k + ((t[a] >> 2) & 1));
            x[a] = xyz[n[a]];
          }
          const auto ke = tetStiffness(x);
          for (int a = 0; a < 4; ++a)
            for (int c = 0; c < freeCount[n[a]]; ++c) {
              const int row = firstRow[n[a]] + c;
              for (int b = 0; b < 4; ++b)
                for (int e = 0; e < 3; ++e) {
                  const double kv = ke[3 * a + c][3 * b + e];
                  if (e < freeCount[n[b]]) {
                    assembly.add(row, firstRow[n[b]] + e, kv);
                  } else {
                    assembly.addRhs(row, -kv * exactDisplacement(xyz[n[b]])[e]);
                  }
                }
            }
        }
  bar.system = assembly.compress();
  bar.system.variableMap = component;
  bar.system.pointMap = point;
  bar.exact.assign(static_cast<size_t>(rows) + 1, 0.0);
  for (int p = 0; p < nodes; ++p)
    for (int c = 0; c < freeCount[p]; ++c) bar.exact[firstRow[p] + c] = exactDisplacement(xyz[p])[c];
  return bar;
}

TEST(SamgElasticity, StretchedBarReproducedWithEverySystemsSetting) {
  const struct {
    const char* what;
    bool nodal;
    bool rotations;
    bool pointNumbers;
    int aggressiveInterpolation = 4;
  } cases[] = {{"unknown-based coarsening", false, false, true},
               {"nodal coarsening", true, false, true},
               {"nodal coarsening with rigid rotations", true, true, true},
               {"points from the unknown map alone", true, true, false},
               {"two-stage interpolation across the aggressive level", true, true, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bar bar = stretchedBar(8, 4, 2, 1.0, 0.5, c.pointNumbers);
    SamgSystemsOptions options;
    options.nodalCoarsening = c.nodal;
    if (c.rotations) options.rowCoordinates = bar.coordinates;
    options.aggressiveInterpolation = c.aggressiveInterpolation;
    SamgControl control = samgSolidWarpageControl(1, 300);
    control.systemsOptions = &options;
    SparseSystem view = bar.system.view();
    ASSERT_EQ(iSolveWithSamg(view, control), 0);
    expectSolvedWith("cg", true);
    EXPECT_LT(fixture::maxDifference(bar.system.solution, bar.exact, bar.system.n),
              1e-6 * kStrain * 8.0);
  }
}

}  // namespace
