// Integration rules and shape functions of the cell kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "quadrature.h"
#include "shape_functions.h"

namespace {

double dFactorial(int n) { return n <= 1 ? 1.0 : n * dFactorial(n - 1); }

const CellKind kKinds[] = {CellKind::tet4, CellKind::pyramid5, CellKind::wedge6, CellKind::hex8};

// Natural coordinates of the local nodes, in local order.
std::vector<Vec3> naturalNodes(CellKind kind) {
  switch (kind) {
    case CellKind::tet4: return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    case CellKind::pyramid5: return {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {0, 0, 1}};
    case CellKind::wedge6: return {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    case CellKind::hex8:
      return {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
  }
  return {};
}

}  // namespace

TEST(Quadrature, WeightsSumToTheNaturalVolumeOfEveryKind) {
  const struct {
    CellKind kind;
    int points;
    double volume;
  } cases[] = {{CellKind::tet4, 5, 1.0 / 6.0}, {CellKind::pyramid5, 8, 8.0}, {CellKind::wedge6, 21, 1.0},
               {CellKind::hex8, 8, 8.0}};
  for (const auto& c : cases) {
    const Rule rule = makeRule(c.kind);
    ASSERT_EQ(rule.count, c.points);
    double sum = 0.0;
    for (int p = 0; p < rule.count; ++p) sum += rule.points[p].weight;
    EXPECT_NEAR(sum, c.volume, 1e-15);
  }
  const WedgeRuleFactors f = wedgeRuleFactors();
  double w = 0.0, g = 0.0;
  for (double x : f.w) w += x;
  for (double x : f.g) g += x;
  EXPECT_NEAR(w, 0.5, 1e-16);
  EXPECT_NEAR(g, 2.0, 1e-15);
}

// The triangle factor integrates r^i s^j (i + j <= 5) to i! j! / (i + j + 2)!, the thickness
// factor t^k (k <= 5) to 2/(k + 1) for even k and 0 for odd k; the wedge rule is their product.
TEST(Quadrature, WedgeRuleIsExactToDegreeFiveInTheTriangleAndAcross) {
  const WedgeRuleFactors f = wedgeRuleFactors();
  for (int i = 0; i <= 5; ++i)
    for (int j = 0; i + j <= 5; ++j) {
      double sum = 0.0;
      for (int p = 0; p < 7; ++p) sum += f.w[p] * std::pow(f.r[p], i) * std::pow(f.s[p], j);
      EXPECT_NEAR(sum, dFactorial(i) * dFactorial(j) / dFactorial(i + j + 2), 1e-16) << "r^" << i << " s^" << j;
    }
  for (int k = 0; k <= 5; ++k) {
    double sum = 0.0;
    for (int p = 0; p < 3; ++p) sum += f.g[p] * std::pow(f.t[p], k);
    EXPECT_NEAR(sum, k % 2 ? 0.0 : 2.0 / (k + 1), 1e-15) << "t^" << k;
  }
  // Degree 6 across is beyond the 3-point rule: the check above is not vacuous.
  double t6 = 0.0;
  for (int p = 0; p < 3; ++p) t6 += f.g[p] * std::pow(f.t[p], 6);
  EXPECT_GT(std::fabs(t6 - 2.0 / 7.0), 1e-3);
  // The wedge rule: triangle point i with thickness point j at 3i + j.
  const Rule rule = makeRule(CellKind::wedge6);
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 3; ++j) {
      const QuadraturePoint& q = rule.points[3 * i + j];
      EXPECT_EQ(q.xi.x, f.r[i]);
      EXPECT_EQ(q.xi.y, f.s[i]);
      EXPECT_EQ(q.xi.z, f.t[j]);
      EXPECT_EQ(q.weight, f.w[i] * f.g[j]);
    }
}

TEST(ShapeFunctions, PartitionOfUnityNodalValuesAndDerivatives) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(0.05, 0.3);
  for (CellKind kind : kKinds) {
    const int n = cellNodeCount(kind);
    const std::vector<Vec3> nodes = naturalNodes(kind);
    ASSERT_EQ(static_cast<int>(nodes.size()), n);
    double N[kMaxCellNodes], d[3][kMaxCellNodes];
    // N_k(node j) = delta_kj (the pyramid's apex: its base functions vanish there).
    for (int j = 0; j < n; ++j) {
      vShapeFunctions(kind, nodes[j], N, d);
      for (int k = 0; k < n; ++k) EXPECT_NEAR(N[k], k == j ? 1.0 : 0.0, 1e-15) << static_cast<int>(kind);
    }
    for (int trial = 0; trial < 5; ++trial) {
      const Vec3 x{u(random), u(random), u(random) * 2.0 - 0.3};
      vShapeFunctions(kind, x, N, d);
      double sum = 0.0, dsum[3] = {0, 0, 0};
      for (int k = 0; k < n; ++k) {
        sum += N[k];
        for (int a = 0; a < 3; ++a) dsum[a] += d[a][k];
      }
      EXPECT_NEAR(sum, 1.0, 1e-15);
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(dsum[a], 0.0, 1e-15);
      // Derivatives against central differences (the functions are at most cubic).
      const double h = 1e-5;
      for (int a = 0; a < 3; ++a) {
        Vec3 xp = x, xm = x;
        (a == 0 ? xp.x : a == 1 ? xp.y : xp.z) += h;
        (a == 0 ? xm.x : a == 1 ? xm.y : xm.z) -= h;
        double Np[kMaxCellNodes], Nm[kMaxCellNodes], dd[3][kMaxCellNodes];
        vShapeFunctions(kind, xp, Np, dd);
        vShapeFunctions(kind, xm, Nm, dd);
        for (int k = 0; k < n; ++k) EXPECT_NEAR(d[a][k], (Np[k] - Nm[k]) / (2 * h), 1e-9);
      }
    }
  }
}
