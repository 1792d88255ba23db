// Exactness of the solid cells' rules: the tetrahedron's five points integrate every
// polynomial of degree 3 over the natural tetrahedron (and not all of degree 4), the 2 x 2 x 2
// Gauss rule every product of powers up to 3 per axis over the cube.
#include <gtest/gtest.h>

#include <cmath>

#include "quadrature.h"

namespace {

double dFactorial(int n) { return n <= 1 ? 1.0 : n * dFactorial(n - 1); }

double integrate(const Rule& rule, int i, int j, int k) {
  double sum = 0.0;
  for (int p = 0; p < rule.count; ++p) {
    const Vec3 x = rule.points[p].xi;
    sum += rule.points[p].weight * std::pow(x.x, i) * std::pow(x.y, j) * std::pow(x.z, k);
  }
  return sum;
}

}  // namespace

// Over the natural tetrahedron: x^i y^j z^k integrates to i! j! k! / (i + j + k + 3)!.
TEST(SolidRules, TetrahedronRuleIsExactToDegreeThree) {
  const Rule rule = makeRule(CellKind::tet4);
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; i + j <= 3; ++j)
      for (int k = 0; i + j + k <= 3; ++k)
        EXPECT_NEAR(integrate(rule, i, j, k), dFactorial(i) * dFactorial(j) * dFactorial(k) / dFactorial(i + j + k + 3),
                    1e-16)
            << i << j << k;
  EXPECT_GT(std::fabs(integrate(rule, 4, 0, 0) - dFactorial(4) / dFactorial(7)), 1e-5);
}

// Over [-1, 1]^3: x^i y^j z^k integrates to the product of 2/(n + 1) for even n, 0 for odd.
TEST(SolidRules, HexahedronAndPyramidRuleIsExactToDegreeThreePerAxis) {
  auto axis = [](int n) { return n % 2 ? 0.0 : 2.0 / (n + 1); };
  for (CellKind kind : {CellKind::hex8, CellKind::pyramid5}) {
    const Rule rule = makeRule(kind);
    for (int i = 0; i <= 3; ++i)
      for (int j = 0; j <= 3; ++j)
        for (int k = 0; k <= 3; ++k)
          EXPECT_NEAR(integrate(rule, i, j, k), axis(i) * axis(j) * axis(k), 1e-15) << i << j << k;
    EXPECT_GT(std::fabs(integrate(rule, 4, 0, 0) - 4 * axis(4) / 1.0 * 1.0), 1e-3);
  }
}
