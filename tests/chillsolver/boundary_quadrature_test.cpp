// The rules against exact integrals of monomials: each is exact to its degree and not beyond,
// so a wrong digit in a table shows.
#include <gtest/gtest.h>

#include <cmath>

#include "influence_row.h"
#include "kernel_fixtures.h"
#include "boundary_quadrature.h"

namespace {

double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

// Largest error of the rule over the monomials x^i y^j, i + j = degree, on the triangle
// (0,0) (1,0) (0,1) (x = l2, y = l3), against 2 i! j! / (i + j + 2)! (weights sum to 1).
double triangleError(const TriangleRule& rule, int degree) {
  double worst = 0;
  for (int i = 0; i <= degree; ++i) {
    const int j = degree - i;
    double sum = 0;
    for (int q = 1; q <= rule.count; ++q)
      sum += rule.weight[q] * std::pow(rule.area[q][1], i) * std::pow(rule.area[q][2], j);
    worst = std::max(worst, std::fabs(sum - 2 * factorial(i) * factorial(j) / factorial(i + j + 2)));
  }
  return worst;
}

// Error of the rule on x^degree over [-1, 1].
double lineError(const LineRule& rule, int degree) {
  double sum = 0;
  for (int p = 1; p <= rule.count; ++p) sum += rule.weight[p] * std::pow(rule.abscissa[p], degree);
  return std::fabs(sum - (degree % 2 == 0 ? 2.0 / (degree + 1) : 0.0));
}

struct RuleCase {
  const char* name;
  int linePoints, trianglePoints;
  bool line;
  int degree;
};

const RuleCase kRules[] = {
    {"Gauss-Legendre 4", 4, 4, true, 7},
    {"Gauss-Legendre 6", 6, 4, true, 11},
    {"triangle 4 points", 4, 4, false, 3},
    {"triangle 13 points", 4, 13, false, 7},
};

TEST(BoundaryRules, EachRuleIsExactToItsDegreeAndFailsAtTheNext) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.name);
    const QuadratureTables tables = vSetQuadratureTables(c.linePoints, c.trianglePoints);
    auto error = [&](int degree) {
      return c.line ? lineError(tables.line, degree) : triangleError(tables.triangle, degree);
    };
    if (c.line) {
      EXPECT_EQ(tables.line.count, c.linePoints);
    } else {
      EXPECT_EQ(tables.triangle.count, c.trianglePoints);
      // Point 1 is the centroid; every point lies in the triangle.
      for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(tables.triangle.area[1][k], 1.0 / 3.0);
      for (int q = 1; q <= tables.triangle.count; ++q) {
        const double* l = tables.triangle.area[q];
        EXPECT_NEAR(l[0] + l[1] + l[2], 1.0, 1e-15);
        for (int k = 0; k < 3; ++k) EXPECT_GT(l[k], 0.0);
      }
    }
    EXPECT_NEAR(error(0), 0.0, 1e-14) << "weights sum to " << (c.line ? 2 : 1);
    for (int degree = 1; degree <= c.degree; ++degree) EXPECT_LT(error(degree), 1e-14) << "degree " << degree;
    EXPECT_GT(error(c.degree + 1), 1e-6) << "degree " << c.degree + 1;
  }
}

TEST(BoundaryRules, PointsOnTheElement) {
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  const Vec3 a = {1, 2, 3}, b = {3, 2, -1}, c = {0, 0, 1};
  // Line point p: ((1 + xi) P2 + (1 - xi) P1) / 2; the first abscissa lies near P1.
  const Vec3 p = vQuadraturePoint(tables.line, 1, a, b);
  const double xi = tables.line.abscissa[1];
  EXPECT_LT(xi, 0.0);
  EXPECT_NEAR(p.x, 2 + xi, 1e-15);
  EXPECT_NEAR(p.z, 1 - 2 * xi, 1e-15);
  // Triangle point 2 of the 4-point rule: 0.6 P1 + 0.2 P2 + 0.2 P3.
  const Vec3 q = vQuadraturePoint(tables.triangle, 2, a, b, c);
  EXPECT_NEAR(q.x, 0.6 + 0.6, 1e-15);
  EXPECT_NEAR(q.y, 1.2 + 0.4, 1e-15);
  EXPECT_NEAR(q.z, 1.8 - 0.2 + 0.2, 1e-15);
}

TEST(BoundaryRules, AnyOtherPointCountGivesAnEmptyRule) {
  for (auto [line, triangle] : {std::pair{5, 7}, std::pair{0, 0}, std::pair{16, 15}, std::pair{-4, 3}}) {
    const QuadratureTables tables = vSetQuadratureTables(line, triangle);
    EXPECT_EQ(tables.line.count, 0);
    EXPECT_EQ(tables.triangle.count, 0);
  }
  // Every integral over an empty rule is 0 (the input stage rejects such counts first); the
  // self term of a triangle is no rule and stays.
  const QuadratureTables empty = vSetQuadratureTables(5, 7);
  const BoundaryElement channel = kernelfixtures::line(kChannel, 2, {0, 0, 0}, {1, 0, 0}, 0.3);
  const BoundaryElement part = kernelfixtures::triangle(kPartTriangle, 1, {0, 1, 0}, {1, 1, 0}, {0, 2, 0});
  EXPECT_EQ(vInfluence(part, channel, empty).G, 0.0);
  EXPECT_EQ(vInfluence(channel, part, empty).H, 0.0);
  EXPECT_EQ(vInfluence(channel, channel, empty).G, 0.0);
  EXPECT_GT(vInfluence(part, part, empty).G, 0.0);
}

}  // namespace
