// Geometry of cells at their integration points: volumes of closed form, exact gradients of
// linear fields, the shell wall wedge, and the guard of a non-positive determinant.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cells.h"

// Per case: the weights add up to the volume; a linear field u = g.x + 7 has the gradient g at
// every point (sum_k dN_k/dx u_k), so the derivatives are right, not only their sum.
TEST(PointGeometry, ClosedFormVolumesAndExactGradientsOfEveryKind) {
  const Vec3 gradient{0.7, -1.3, 2.1};
  for (const CellCase& c : kCells) {
    const CellNodes cell = cellOf(c.nodes);
    const Rule rule = makeRule(c.kind);
    const CellVolume v = cellVolume(c.kind, cell, rule);
    EXPECT_NEAR(v.volume, c.volume, 1e-14) << c.name;
    EXPECT_EQ(v.nonPositiveCount, 0) << c.name;
    EXPECT_GT(v.lastDeterminant, 0.0) << c.name;
    for (int p = 0; p < rule.count; ++p) {
      const PointGeometry g = pointGeometry(c.kind, cell, rule.points[p], 0.0);
      double du[3] = {0, 0, 0};
      for (int k = 0; k < cell.count; ++k)
        for (int a = 0; a < 3; ++a) du[a] += g.dNdx[a][k] * (dot(gradient, cell.x[k]) + 7.0);
      EXPECT_NEAR(du[0], gradient.x, 1e-12) << c.name;
      EXPECT_NEAR(du[1], gradient.y, 1e-12) << c.name;
      EXPECT_NEAR(du[2], gradient.z, 1e-12) << c.name;
    }
  }
}

// A tilted triangle of area A: its wall wedge has the volume A t and its faces lie t/2 either
// side of the triangle along the normal of the node order.
TEST(PointGeometry, ShellWedgeSpansTheWallAlongTheNormal) {
  const Vec3 p1{0.2, 0.1, 0.3}, p2{1.4, 0.5, -0.2}, p3{0.3, 1.1, 0.9};
  const double t = 0.2;
  const Vec3 c = cross(p2 - p1, p3 - p1);
  const double area = 0.5 * norm(c);
  const ShellWedge w = shellWedge(p1, p2, p3, t);
  EXPECT_FALSE(w.flat);
  EXPECT_NEAR(norm(w.halfThickness), t / 2, 1e-15);
  EXPECT_NEAR(dot(w.halfThickness, c), norm(c) * t / 2, 1e-14);  // along +c
  EXPECT_NEAR(cellVolume(CellKind::wedge6, w.nodes, makeRule(CellKind::wedge6)).volume, area * t, 1e-14);
}

// Collinear or coincident nodes: a flat wedge (D5015 for the caller) of no volume.
TEST(PointGeometry, DegenerateTriangleGivesAFlatWedgeOfNoVolume) {
  const Vec3 cases[][3] = {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0.5, 0.5, 0}, {0.5, 0.5, 0}, {1, 0, 0}}};
  for (const auto& tri : cases) {
    const ShellWedge w = shellWedge(tri[0], tri[1], tri[2], 0.3);
    EXPECT_TRUE(w.flat);
    EXPECT_EQ(norm(w.halfThickness), 0.0);
    EXPECT_NEAR(cellVolume(CellKind::wedge6, w.nodes, makeRule(CellKind::wedge6)).volume, 0.0, 1e-15);
  }
}

// A wedge whose node order runs against its thickness offset is inverted: every point reports
// its negative determinant; with a positive mean the weight and inverse take the mean (element
// passes), without one the point keeps its own value (the volume pass); a zero determinant
// without a mean has no inverse and is skipped.
TEST(PointGeometry, NonPositiveDeterminantIsReportedAndReplacedByTheMean) {
  const CellNodes inverted =
      cellOf({{0, 0, 0.3}, {1, 0, 0.3}, {0, 1, 0.3}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});  // det = -0.15
  const QuadraturePoint q = makeRule(CellKind::wedge6).points[4];
  const PointGeometry own = pointGeometry(CellKind::wedge6, inverted, q, 0.0);
  EXPECT_TRUE(own.nonPositive);
  EXPECT_FALSE(own.skipped);
  EXPECT_NEAR(own.determinant, -0.15, 1e-15);
  EXPECT_NEAR(own.weight, -0.15 * q.weight, 1e-15);
  const PointGeometry mean = pointGeometry(CellKind::wedge6, inverted, q, 0.4);
  EXPECT_TRUE(mean.nonPositive);
  EXPECT_NEAR(mean.determinant, -0.15, 1e-15);
  EXPECT_NEAR(mean.weight, 0.4 * q.weight, 1e-15);
  // The inverse is the adjugate over the mean: derivatives scale by -0.15 / 0.4.
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(mean.dNdx[a][k], own.dNdx[a][k] * (-0.15 / 0.4), 1e-14);

  const CellNodes flat = cellOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const PointGeometry none = pointGeometry(CellKind::wedge6, flat, q, 0.0);
  EXPECT_TRUE(none.nonPositive);
  EXPECT_TRUE(none.skipped);
  EXPECT_EQ(none.weight, 0.0);
  EXPECT_EQ(none.dNdx[0][0], 0.0);
  const PointGeometry flatMean = pointGeometry(CellKind::wedge6, flat, q, 0.4);
  EXPECT_FALSE(flatMean.skipped);
  EXPECT_NEAR(flatMean.weight, 0.4 * q.weight, 1e-15);

  // The volume pass integrates the inverted wedge with its own determinant: volume -0.15,
  // and all 21 points reported.
  const CellVolume v = cellVolume(CellKind::wedge6, inverted, makeRule(CellKind::wedge6));
  EXPECT_NEAR(v.volume, -0.15, 1e-15);
  EXPECT_EQ(v.nonPositiveCount, 21);
  EXPECT_NEAR(v.lastDeterminant, -0.15, 1e-15);
}
