// Point kernels against closed forms: a triangle seen along its normal (exact solid angle),
// self terms, the solid-angle and uniform-layer identities on closed surfaces, the complete
// elliptic integrals, rings against direct integration over the ring angle, and cylinders.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "green_kernels.h"
#include "kernel_fixtures.h"

namespace {

using namespace kernelfixtures;
constexpr double kPi = std::numbers::pi;

double relative(double value, double reference) { return std::fabs(value / reference - 1.0); }

// Solid angle of the triangle a b c seen from x (van Oosterom and Strackee), positive when x
// lies on the side of the right-hand normal.
double solidAngle(Vec3 x, Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 r1 = a - x, r2 = b - x, r3 = c - x;
  const double l1 = norm(r1), l2 = norm(r2), l3 = norm(r3);
  const double numerator = dot(r1, cross(r2, r3));
  const double denominator = l1 * l2 * l3 + dot(r1, r2) * l3 + dot(r1, r3) * l2 + dot(r2, r3) * l1;
  return -2.0 * std::atan2(numerator, denominator);
}

struct HeightCase {
  double height, G, H;
  double tolG13, tolH13, tolG4, tolH4;
};

const HeightCase kHeights[] = {
    {1, 3.785014175e-2, 3.442289061e-2, 2e-5, 2e-4, 5e-3, 2.5e-2},
    {2, 1.962786141e-2, 9.556708164e-3, 1e-7, 1e-6, 4e-4, 2e-3},
    {10, 3.976666400e-3, 3.972258647e-4, 1e-11, 1e-10, 1e-6, 5e-6},
};

// G of the unit right triangle from its subdivision into 2 n² triangles, each by the 13-point
// rule: far from every sub-triangle compared to its size, so exact to rounding.
double subdividedG(Vec3 x, int n) {
  const QuadratureTables thirteen = vSetQuadratureTables(4, 13);
  double G = 0;
  const double h = 1.0 / n;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i + j < n; ++i) {
      const Vec3 a = {i * h, j * h, 0}, b = {(i + 1) * h, j * h, 0}, c = {i * h, (j + 1) * h, 0};
      G += vTriangleSourcesAtPoint(triangle(kMouldExterior, 1, a, b, c), thirteen.triangle, x, 0.0).G;
      if (i + j + 1 < n) {
        const Vec3 d = {(i + 1) * h, (j + 1) * h, 0};
        G += vTriangleSourcesAtPoint(triangle(kMouldExterior, 1, b, d, c), thirteen.triangle, x, 0.0).G;
      }
    }
  return G;
}

TEST(TriangleSource, UnitRightTriangleAlongItsNormal) {
  const BoundaryElement t = triangle(kMouldExterior, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const QuadratureTables four = vSetQuadratureTables(4, 4), thirteen = vSetQuadratureTables(4, 13);
  for (const HeightCase& c : kHeights) {
    SCOPED_TRACE(c.height);
    for (double side : {1.0, -1.0}) {
      const Vec3 x = {1.0 / 3, 1.0 / 3, side * c.height};
      // The reference H is the exact solid angle over 4π; sign of (x - y) . n.
      const double H = solidAngle(x, t.node[0], t.node[1], t.node[2]) / (4 * kPi);
      const double G = subdividedG(x, 32);
      EXPECT_LT(relative(H, side * c.H), 1e-9);
      EXPECT_LT(relative(G, c.G), 1e-9);
      const Influence i13 = vTriangleSourcesAtPoint(t, thirteen.triangle, x, 0.0);
      const Influence i4 = vTriangleSourcesAtPoint(t, four.triangle, x, 0.0);
      EXPECT_LT(relative(i13.G, G), c.tolG13);
      EXPECT_LT(relative(i13.H, H), c.tolH13);
      EXPECT_LT(relative(i4.G, G), c.tolG4);
      EXPECT_LT(relative(i4.H, H), c.tolH4);
      EXPECT_FALSE(i13.unsettled);
    }
  }
}

TEST(TriangleSource, SelfIntegralOfTheCentroid) {
  struct SelfCase {
    const char* name;
    Vec3 a, b, c;
    double integral, tolerance;
  };
  const double h = std::sqrt(3.0) / 2;
  const double equilateral = std::sqrt(3.0) * std::log(2.0 + std::sqrt(3.0));  // 2.281038 per unit side
  const SelfCase cases[] = {
      {"equilateral, side 1", {0, 0, 0}, {1, 0, 0}, {0.5, h, 0}, equilateral, 2e-7},
      {"equilateral, side 0.25, tilted", {0, 0, 0}, {0.25, 0, 0}, {0.125, 0.25 * h * 0.6, 0.25 * h * 0.8},
       0.25 * equilateral, 2e-7},
      {"scalene (0,0) (2,0) (0.3,0.7)", {0, 0, 0}, {2, 0, 0}, {0.3, 0.7, 0}, 2.692629, 5e-7},
  };
  EXPECT_NEAR(equilateral, 2.281038, 5e-7);
  for (const SelfCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(relative(dTriangleSelfInfluence(triangle(kPartTriangle, 1, c.a, c.b, c.c)), c.integral), c.tolerance);
    // The node order does not matter.
    EXPECT_LT(relative(dTriangleSelfInfluence(triangle(kPartTriangle, 1, c.c, c.b, c.a)), c.integral), c.tolerance);
  }
}

// Σ_j G and Σ_j H of every triangle of a closed surface seen from x.
Influence surfaceSums(const std::vector<BoundaryElement>& surface, const TriangleRule& rule, Vec3 x) {
  Influence sum;
  for (const BoundaryElement& t : surface) {
    const Influence i = vTriangleSourcesAtPoint(t, rule, x, 0.0);
    sum.G += i.G;
    sum.H += i.H;
  }
  return sum;
}

TEST(TriangleSource, ClosedSurfaceIdentities) {
  const QuadratureTables four = vSetQuadratureTables(4, 4), thirteen = vSetQuadratureTables(4, 13);
  const auto sphere = icosphere(2, 1.0);
  ASSERT_EQ(sphere.size(), 320u);
  // Double layer: −1 inside an outward surface (solid angle 4π), 0 outside.
  for (Vec3 x : {Vec3{0, 0, 0}, Vec3{0.3, 0.2, 0.1}}) {
    EXPECT_NEAR(surfaceSums(sphere, four.triangle, x).H, -1.0, 1.5e-4);
    EXPECT_NEAR(surfaceSums(sphere, thirteen.triangle, x).H, -1.0, 1e-6);
  }
  EXPECT_NEAR(surfaceSums(sphere, thirteen.triangle, {2, 0, 0}).H, 0.0, 1e-6);
  EXPECT_NEAR(surfaceSums(sphere, four.triangle, {2, 0, 0}).H, 0.0, 1e-6);

  // Single layer: a uniform layer's potential is constant inside and tends to R (the
  // inscribed mesh lies slightly inside the sphere).
  const double centre = surfaceSums(sphere, thirteen.triangle, {0, 0, 0}).G;
  EXPECT_NEAR(surfaceSums(sphere, thirteen.triangle, {0.3, 0.2, 0.1}).G, centre, 1e-5);
  EXPECT_NEAR(centre, 0.9925, 1e-4);
  EXPECT_NEAR(surfaceSums(icosphere(3, 1.0), thirteen.triangle, {0, 0, 0}).G, 0.9981, 1e-4);

  const auto cube = shapeTriangles(examplejob::thinBox(1, 1, 1, 4, 4, 4), kMouldExterior, 1);
  ASSERT_EQ(cube.size(), 192u);
  for (Vec3 x : {Vec3{0.5, 0.5, 0.5}, Vec3{0.3, 0.6, 0.7}})
    EXPECT_NEAR(surfaceSums(cube, thirteen.triangle, x).H, -1.0, 1e-4);
}

// Complete elliptic integrals by the arithmetic-geometric mean, the tests' reference.
std::pair<double, double> ellipticKE(double m) {
  double a = 1.0, g = std::sqrt(1.0 - m), c2sum = m / 2, power = 0.5;
  for (int i = 0; i < 40 && std::fabs(a - g) > 1e-16 * a; ++i) {
    const double c = (a - g) / 2;
    const double next = (a + g) / 2;
    g = std::sqrt(a * g);
    a = next;
    power *= 2;
    c2sum += power * c * c;
  }
  const double K = kPi / (2 * a);
  return {K, K * (1.0 - c2sum)};
}

TEST(RingKernel, SeriesGiveTheCompleteEllipticIntegrals) {
  const SeriesSum first = vHypergeometricSeries(0.5, 0.5, 1.0, 0.5);
  const SeriesSum second = vHypergeometricSeries(-0.5, 0.5, 1.0, 0.5);
  EXPECT_NEAR(kPi / 2 * first.sum, 1.8540746773, 2e-10);
  EXPECT_NEAR(kPi / 2 * second.sum, 1.3506438810, 2e-10);
  EXPECT_FALSE(first.unsettled);
  EXPECT_LT(first.lastTerm, 60);
  for (double m : {0.01, 0.3, 0.9, 0.99}) {
    const auto [K, E] = ellipticKE(m);
    // Stopped at a relative term of 1e-10, the series leaves a tail of about 1e-10 / (1 − m).
    EXPECT_LT(relative(kPi / 2 * vHypergeometricSeries(0.5, 0.5, 1.0, m).sum, K), 2e-10 / (1 - m)) << m;
    EXPECT_LT(relative(kPi / 2 * vHypergeometricSeries(-0.5, 0.5, 1.0, m).sum, E), 2e-10 / (1 - m)) << m;
  }
  // At m = 1 (a field point on the ring) K diverges: all 18001 terms are added.
  const SeriesSum diverging = vHypergeometricSeries(0.5, 0.5, 1.0, 1.0);
  EXPECT_TRUE(diverging.unsettled);
  EXPECT_EQ(diverging.lastTerm, kLastSeriesTerm);
}

// r g and r h of one ring by the trapezoid rule over the ring angle: the mean of
// 1/(4π |x - y|) and of its derivative along the normal toward the axis, times 2π.
RingValue ringByTrapezoid(double rho, double z, double r, int points) {
  RingValue v;
  for (int i = 0; i < points; ++i) {
    const double phi = 2 * kPi * i / points;
    const double d2 = r * r + rho * rho + z * z - 2 * r * rho * std::cos(phi);
    v.g += 1.0 / std::sqrt(d2);
    v.h += (r - rho * std::cos(phi)) / (d2 * std::sqrt(d2));
  }
  v.g /= 2.0 * points;
  v.h /= 2.0 * points;
  return v;
}

TEST(RingKernel, AgainstTheRingIntegral) {
  const Vec3 axis = {0, 0, 1}, centre = {0, 0, 0};
  struct RingCase {
    double rho, z, g, h;
  };
  const RingCase cases[] = {{2, 0, 0.268295502, -0.043109651},
                            {1, 1, 0.321318841, 0.076778922},
                            {0.5, 3, 0.156453938, 0.014810417},
                            {3, 0.5, 0.168691347, -0.009023802}};
  for (double r : {1.0, 0.3}) {
    for (const RingCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "r " << r << " rho " << c.rho << " z " << c.z);
      const RingValue v = vRingFluxKernel({c.rho * r * 0.6, c.rho * r * 0.8, c.z * r}, centre, axis, r);
      const RingValue reference = ringByTrapezoid(c.rho * r, c.z * r, r, 4000);
      EXPECT_NEAR(v.g, reference.g, 1e-8 / r);
      EXPECT_NEAR(v.h, reference.h, 1e-8 / (r * r));
      EXPECT_NEAR(v.g * r, c.g, 1e-9);
      EXPECT_NEAR(v.h * r * r, c.h, 1e-9);
      EXPECT_EQ(vRingPotentialKernel({c.rho * r * 0.6, c.rho * r * 0.8, c.z * r}, centre, axis, r).g, v.g);
      EXPECT_FALSE(v.unsettled);
    }
  }
  // On the axis: g = 1 / (2 √(r² + z²)), h = r / (2 (r² + z²)^1.5).
  for (double z : {0.0, 0.4, -2.0, 25.0}) {
    const double r = 0.3, d2 = r * r + z * z;
    const RingValue v = vRingFluxKernel({0, 0, z}, centre, axis, r);
    EXPECT_LT(relative(v.g, 1.0 / (2 * std::sqrt(d2))), 1e-12) << z;
    EXPECT_LT(relative(v.h, r / (2 * d2 * std::sqrt(d2))), 1e-12) << z;
  }
  // On the ring itself both series run to their limit; the result stays finite.
  const RingValue onRing = vRingFluxKernel({0.5, 0, 0}, centre, axis, 0.5);
  EXPECT_TRUE(onRing.unsettled);
  EXPECT_TRUE(std::isfinite(onRing.g));
  EXPECT_TRUE(std::isfinite(onRing.h));
}

TEST(RingKernel, DoubleLayerOfALongChannel) {
  // r h summed in steps of 0.001 cm along 400 cm of a channel of radius 0.3 cm, seen from its
  // middle: 1 inside (the normals point toward the field point), 0 outside in the steel.
  const double r = 0.3, step = 0.001;
  const int steps = 400000;
  for (auto [offset, expected] : {std::pair{0.6, 0.0}, std::pair{1.0, 0.0}, std::pair{3.0, 0.0}, std::pair{0.1, 1.0}}) {
    double sum = 0;
    const Vec3 x = {offset, 0, 200.0};
    for (int i = 0; i < steps; ++i) sum += vRingFluxKernel(x, {0, 0, (i + 0.5) * step}, {0, 0, 1}, r).h;
    EXPECT_NEAR(r * step * sum, expected, 1e-5) << offset;
  }
}

TEST(LineSource, CylinderClosedForms) {
  const QuadratureTables four = vSetQuadratureTables(4, 4), six = vSetQuadratureTables(6, 4);
  // A uniform cylinder far away is a point charge: r G = r L / (2 d) (per unit surface density).
  for (auto [radius, tables, tolerance] : {std::tuple{0.02, &six, 1e-5}, std::tuple{0.1, &four, 4e-6}}) {
    const BoundaryElement l = line(kChannel, 1, {0, 0, 0}, {1, 0, 0}, radius);
    const double d = 100.0;
    const Influence far = vLineSourcesAtPoint(l, tables->line, {0.5, 0.6 * d, 0.8 * d});
    EXPECT_LT(relative(l.radius * far.G, l.radius * 1.0 / (2 * d)), tolerance) << radius;
  }

  // The cylinder's own potential integrated along it: with F(z) = z asinh(z/r) − √(z² + r²),
  // ∫_0^L G dz = F(L) − F(0) per unit radius, and ∫_0^L H dz = (√(L² + r²) − r) / r.
  // (The rule's own error, 6 points along a receiver 4 radii long.)
  const double L = 1.0, r = 0.25;
  auto F = [&](double z) { return z * std::asinh(z / r) - std::sqrt(z * z + r * r); };
  auto P = [&](double z) { return std::sqrt(z * z + r * r); };
  const BoundaryElement self = line(kChannel, 7, {0, 0, 0}, {L, 0, 0}, r);
  const BoundaryElement next = line(kChannel, 8, {L, 0, 0}, {2 * L, 0, 0}, r);
  const Influence itself = vLineSourcesAtLine(self, self, six.line);
  EXPECT_LT(relative(itself.G, F(L) - F(0)), 1e-5);
  EXPECT_LT(relative(itself.H, (P(L) - r) / r), 1e-4);
  // The continuation on the same axis: ∫_L^2L (asinh(z/r) − asinh((z − L)/r)) / 2 dz, and the
  // flux likewise.
  const Influence continuation = vLineSourcesAtLine(next, self, six.line);
  EXPECT_LT(relative(continuation.G, (F(2 * L) - 2 * F(L) + F(0)) / 2), 1e-5);
  EXPECT_LT(relative(continuation.H, (P(2 * L) - 2 * P(L) + P(0)) / (2 * r)), 3e-4);
}

TEST(LineSource, ElementsOnTheSourceAxisTakeTheClosedForms) {
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  const BoundaryElement source = line(kChannel, 3, {0, 0, 0}, {0.6, 0.8, 0}, 0.2);
  struct AxisCase {
    const char* name;
    BoundaryElement receiver;
    bool onAxis;
  };
  const AxisCase cases[] = {
      {"itself", source, true},
      {"continuation", line(kChannel, 4, {0.6, 0.8, 0}, {1.2, 1.6, 0}, 0.2), true},
      {"before it, reversed", line(kRunner, 2, {-0.3, -0.4, 0}, {-0.9, -1.2, 0}, 0.2), true},
      {"parallel 1e-3 cm beside it", line(kChannel, 5, {-0.0008, 0.0006, 0}, {0.5992, 0.8006, 0}, 0.2), false},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bReceiverOnSourceAxis(c.receiver, source), c.onAxis);
    const Influence pair = vLineSourcesAtLine(c.receiver, source, tables.line);
    Influence expected;
    if (c.onAxis) {
      expected = vLineSelfInfluence(c.receiver, source, tables.line);
    } else {
      // The regular double rule: the receiver's points, each the field point of the source.
      for (int k = 1; k <= tables.line.count; ++k) {
        const Influence at =
            vLineSourcesAtPoint(source, tables.line, vQuadraturePoint(tables.line, k, c.receiver.node[0], c.receiver.node[1]));
        expected.G += tables.line.weight[k] * at.G;
        expected.H += tables.line.weight[k] * at.H;
      }
      expected.G *= c.receiver.size / 2;
      expected.H *= c.receiver.size / 2;
    }
    EXPECT_EQ(pair.G, expected.G);
    EXPECT_EQ(pair.H, expected.H);
    EXPECT_GT(pair.G, 0.0);
  }
  // The closed form of the element beyond an end does not depend on the receiver's direction.
  EXPECT_DOUBLE_EQ(vLineSelfInfluence(cases[2].receiver, source, tables.line).G,
            vLineSelfInfluence(line(kRunner, 2, {-0.9, -1.2, 0}, {-0.3, -0.4, 0}, 0.2), source, tables.line).G);
}

}  // namespace
