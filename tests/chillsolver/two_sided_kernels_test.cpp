// Kernels of two-sided part triangles: K and W against central differences of G and H at the
// field point, rings against the closed forms in complete elliptic integrals, the distance
// floor, the closed-form hypersingular self term, the vanishing flux of a uniform sphere and
// the load forms' bits.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "influence_row.h"
#include "kernel_fixtures.h"
#include "two_sided_kernels.h"

namespace {

using namespace kernelfixtures;
constexpr double kPi = std::numbers::pi;

// The ratio keeps its sign, so a value of the right size but the wrong sign gives about 2 and
// fails. The reference must not be zero: terms that vanish by symmetry are checked against an
// absolute bound instead.
double relative(double value, double reference) { return std::fabs(value / reference - 1.0); }

// A part triangle of area ~0.03 cm² centred at c with unit normal n (first edge along t).
BoundaryElement receiverAt(Vec3 c, Vec3 n, int number = 100) {
  // The helper axis must not be parallel to n, or the cross product vanishes and the scaling below
  // divides by zero. For n = (1, 0, 0) the y axis is taken.
  Vec3 t = std::fabs(n.x) < 0.9 ? cross(n, Vec3{1, 0, 0}) : cross(n, Vec3{0, 1, 0});
  t = (1.0 / norm(t)) * t;
  const Vec3 u = cross(n, t);
  const double a = 0.1;
  // The offsets along t and along u each sum to zero (−a/√3 twice, then 2a/√3), so the centroid
  // falls on c up to rounding. Since t × u = n, the vertex order also agrees with the normal.
  BoundaryElement e = triangle(kPartTriangle, number, c + (-a) * t + (-a / std::sqrt(3.0)) * u,
                               c + a * t + (-a / std::sqrt(3.0)) * u, c + (2 * a / std::sqrt(3.0)) * u);
  e.normal = n;  // exactly the given normal: the differences below move along it
  return e;
}

TEST(TwoSidedKernels, TriangleKAndWAreReceiverNormalDerivativesOfGAndH) {
  const QuadratureTables tables = vSetQuadratureTables(4, 13);
  const BoundaryElement source = triangle(kPartTriangle, 1, {0, 0, 0}, {0.8, 0.1, 0.05}, {0.2, 0.7, -0.1});
  const Vec3 normals[] = {{0, 0, 1}, {1, 0, 0}, {0.48, 0.6, 0.64}};
  const Vec3 centres[] = {{0.3, 0.3, 1.0}, {1.5, -0.4, 0.3}, {-0.6, 0.9, -0.8}};
  for (Vec3 c : centres)
    for (Vec3 n : normals) {
      const BoundaryElement receiver = receiverAt(c, n);
      const TwoSidedInfluence v = vTriangleSourcesAtPart(receiver, source, tables.triangle);
      // The field point is taken from the element, not from c, because the exact comparisons of G
      // and H below would not survive a rounding difference between the two.
      const Vec3 x = elementCentroid(receiver);
      // The error of a central difference falls with the square of the step, about 1e-8 here at
      // distances near 1, while rounding stays far smaller; that leaves room under the 1e-6 bound.
      const double step = 1e-4;
      const Influence plus = vTriangleSourcesAtPoint(source, tables.triangle, x + step * n, 0.0);
      const Influence minus = vTriangleSourcesAtPoint(source, tables.triangle, x + (-step) * n, 0.0);
      const Influence at = vTriangleSourcesAtPoint(source, tables.triangle, x, 0.0);
      EXPECT_EQ(v.G, at.G);
      EXPECT_EQ(v.H, at.H);
      // The signs differ by convention: K is minus the normal derivative of G, W is plus that of
      // H.
      EXPECT_LT(relative(v.K, -(plus.G - minus.G) / (2 * step)), 1e-6) << c.x << " " << n.x;
      EXPECT_LT(relative(v.W, (plus.H - minus.H) / (2 * step)), 1e-6) << c.x << " " << n.x;
    }
}

// The ring of radius r about the z axis at the origin, seen from x, from the library's
// complete elliptic integrals: g = K(k)/(π P), h = [K + N E/Q²]/(2π r P).
struct RingReference {
  double g, h;
};
// Needs a point off the ring itself, where Q2 is zero. Both values lack the factor r of the arc
// length: on the axis k = 0 and K = π/2, so g = 1/(2P), where the full ring integral would be
// r/(2P).
RingReference ringReference(Vec3 x, double r) {
  const double rho = std::hypot(x.x, x.y), z = -x.z;
  const double P2 = (r + rho) * (r + rho) + z * z, Q2 = (r - rho) * (r - rho) + z * z;
  // The library functions take the modulus k, not k². At ρ = 2r, z = 0: P2 = 9r², Q2 = r² and k =
  // √(8/9) ≈ 0.943.
  const double k = std::sqrt(4 * r * rho / P2);
  const double K = std::comp_ellint_1(k), E = std::comp_ellint_2(k);
  const double P = std::sqrt(P2);
  return {K / (kPi * P), (K + (r * r - rho * rho - z * z) * E / Q2) / (2 * kPi * r * P)};
}

TEST(TwoSidedKernels, RingTermsAreReceiverNormalDerivativesOfTheRingKernels) {
  const double r = 0.3;
  const Vec3 axis{0, 0, 1}, centre{0, 0, 0};
  // Distance from the axis and height above the ring's plane. No place lies on the ring or on the
  // axis, so Q2 and the division by place[0] below stay nonzero.
  const double places[][2] = {{2 * r, 0}, {r, r}, {0.5 * r, 3 * r}, {3 * r, 0.5 * r}};
  const Vec3 normals[] = {{1, 0, 0}, {0, 0, 1}, {0.48, 0.6, 0.64}, {-0.6, 0, 0.8}};
  for (const auto& place : places)
    for (Vec3 n : normals) {
      // Axial symmetry lets y stay 0. The y part of a normal is then tangential to the ring and
      // adds nothing to the derivative, which the normal (0.48, 0.6, 0.64) exercises.
      const Vec3 x{place[0], 0, place[1]};
      const RingValue ring = vRingFluxKernel(x, centre, axis, r);
      const RingReference at = ringReference(x, r);
      EXPECT_LT(relative(ring.g, at.g), 1e-8);
      EXPECT_LT(relative(ring.h, at.h), 1e-8);
      const RingNormalTerms terms = vRingNormalTerms(x, n, centre, axis, r);
      const double step = 1e-5;
      const RingReference plus = ringReference(x + step * n, r), minus = ringReference(x + (-step) * n, r);
      const double k = -(plus.g - minus.g) / (2 * step), omega = (plus.h - minus.h) / (2 * step);
      // Bounded against g/ρ, not the derivative itself, which can be zero: at (2r, 0) with n along
      // z both kernels are even in z, and a ratio would divide by zero.
      EXPECT_LT(std::fabs(terms.k - k), 1e-6 * std::fabs(at.g / place[0])) << place[0] << " " << place[1];
      EXPECT_LT(std::fabs(terms.omega - omega), 1e-6 * std::fabs(at.h / place[0])) << place[0] << " " << place[1];
      EXPECT_FALSE(terms.unsettled);
    }
}

TEST(TwoSidedKernels, LineSourceSumsTheRingTermsAndKeepsTheBitsOfGAndH) {
  const QuadratureTables tables = vSetQuadratureTables(6, 13);
  const BoundaryElement source = line(kChannel, 1, {-1, 0.2, -1.5}, {2, 0.2, -1.5}, 0.3);
  const BoundaryElement receiver = receiverAt({0.5, 0.4, 0.0}, {0.0, 0.6, 0.8});
  const TwoSidedInfluence v = vLineSourcesAtPartTriangle(receiver, source, tables.line);
  const Influence point = vLineSourcesAtPoint(source, tables.line, elementCentroid(receiver));
  EXPECT_EQ(v.G, point.G);
  EXPECT_EQ(v.H, point.H);
  const Vec3 x = elementCentroid(receiver), n = receiver.normal;
  const double step = 1e-5;
  const Influence plus = vLineSourcesAtPoint(source, tables.line, x + step * n);
  const Influence minus = vLineSourcesAtPoint(source, tables.line, x + (-step) * n);
  EXPECT_LT(relative(v.K, -(plus.G - minus.G) / (2 * step)), 1e-5);
  EXPECT_LT(relative(v.W, (plus.H - minus.H) / (2 * step)), 1e-5);
  // As the rows use it: times the radius; the load form has G and K with the same bits.
  const TwoSidedInfluence row = vTwoSidedInfluence(receiver, source, tables);
  const TwoSidedInfluence load = vTwoSidedLoad(receiver, source, tables);
  EXPECT_EQ(row.K, v.K * static_cast<double>(source.radius));
  EXPECT_EQ(load.G, row.G);
  EXPECT_EQ(load.K, row.K);
  EXPECT_EQ(load.H, 0.0);
  EXPECT_EQ(load.W, 0.0);
}

// With the centroid on the source's axis ρ is 0, so a derivative formula that divides by ρ would
// give 0/0.
TEST(TwoSidedKernels, AxisThroughTheReceiverCentroidStaysFinite) {
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  const BoundaryElement receiver = receiverAt({0, 0, 0}, {0, 0, 1});
  const Vec3 c = elementCentroid(receiver);
  // The end points are built from the computed centroid, so that its rounding cannot move the
  // receiver off the axis.
  const BoundaryElement source = line(kChannel, 1, c + Vec3{0, 0, 1}, c + Vec3{0, 0, 3}, 0.3);
  for (Vec3 n : {Vec3{0, 0, 1}, Vec3{1, 0, 0}}) {
    BoundaryElement turned = receiver;
    // Only the normal changes; the vertices, and with them the centroid on the axis, stay.
    turned.normal = n;
    const TwoSidedInfluence v = vLineSourcesAtPartTriangle(turned, source, tables.line);
    EXPECT_TRUE(std::isfinite(v.K) && std::isfinite(v.W));
    if (n.z == 1) {
      const Vec3 x = elementCentroid(turned);
      const double step = 1e-5;
      const Influence plus = vLineSourcesAtPoint(source, tables.line, x + step * n);
      const Influence minus = vLineSourcesAtPoint(source, tables.line, x + (-step) * n);
      EXPECT_LT(relative(v.K, -(plus.G - minus.G) / (2 * step)), 1e-5);
      EXPECT_LT(relative(v.W, (plus.H - minus.H) / (2 * step)), 1e-5);
    } else {
      EXPECT_NEAR(v.K, 0.0, 1e-12);  // no radial flux on the axis
      EXPECT_NEAR(v.W, 0.0, 1e-12);
    }
  }
}

TEST(TwoSidedKernels, DistanceFloorActsAtFiveHundredthsNotAtOneCentimetre) {
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  // From area = √3/4 · a², which gives a ≈ 0.152 cm.
  const double a = std::sqrt(4 * 0.01 / std::sqrt(3.0));  // equilateral, 0.01 cm²
  const Vec3 p1{0, 0, 0}, p2{a, 0, 0}, p3{a / 2, a * std::sqrt(3.0) / 2, 0};
  const BoundaryElement source = triangle(kPartTriangle, 1, p1, p2, p3);
  const Vec3 up{0, 0, 1};
  const double A = source.size, floor = 0.7 * std::sqrt(A);
  ASSERT_NEAR(floor, 0.07, 1e-6);
  // 0.05 cm above: every rule point lies within the floor, so d = 0.07 at all four.
  {
    const BoundaryElement receiver = triangle(kPartTriangle, 2, p1 + 0.05 * up, p2 + 0.05 * up, p3 + 0.05 * up);
    const TwoSidedInfluence v = vTriangleSourcesAtPart(receiver, source, tables.triangle);
    const double d3 = floor * floor * floor;
    // The floor replaces only the distance; the height in the numerator stays 0.05, giving K ≈
    // 0.116. Within the floor G no longer depends on the height, so differencing it would give 0
    // and the expected values are written out.
    EXPECT_LT(relative(v.K, A / (4 * kPi) * 0.05 / d3), 1e-6);
    EXPECT_LT(relative(v.W, A / (4 * kPi) * (1 / d3 - 3 * 0.05 * 0.05 / (d3 * floor * floor))), 1e-6);
    EXPECT_LT(relative(v.G, A / (4 * kPi) / floor), 1e-6);
  }
  // 1 cm above: the point formulas, centred on the axis nearly −∂G/∂z of a point source.
  {
    const BoundaryElement receiver = triangle(kPartTriangle, 2, p1 + 1.0 * up, p2 + 1.0 * up, p3 + 1.0 * up);
    const TwoSidedInfluence v = vTriangleSourcesAtPart(receiver, source, tables.triangle);
    const Influence plus = vTriangleSourcesAtPoint(source, tables.triangle, elementCentroid(receiver) + 1e-4 * up, 0);
    const Influence minus = vTriangleSourcesAtPoint(source, tables.triangle, elementCentroid(receiver) + -1e-4 * up, 0);
    EXPECT_LT(relative(v.K, -(plus.G - minus.G) / 2e-4), 1e-6);
    EXPECT_LT(relative(v.K, A / (4 * kPi)), 1e-2);  // point source: 1/d² at d = 1
    // The bracket is 1/d³ − 3h²/d⁵ at h = d = 1, so W is about −2A/(4π). The 1 % allows for the
    // triangle's finite size.
    EXPECT_LT(relative(v.W, A / (4 * kPi) * (1 - 3)), 1e-2);
  }
}

TEST(TwoSidedKernels, SelfTermsAndTheClosedFormHypersingularIntegral) {
  const QuadratureTables tables = vSetQuadratureTables(4, 13);
  struct Case {
    Vec3 p1, p2, p3;
    // The finite part of the integral of −1/r³-type growth scales as 1/length, so halving the
    // sides doubles −18 to −36. For the unit equilateral, each edge contributes −2 sin 60° /
    // 0.2887 = −6.
    double V;
  } cases[] = {{{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}, -18.0},
               {{0, 0, 0}, {0.5, 0, 0}, {0.25, std::sqrt(3.0) / 4, 0}, -36.0},
               {{0, 0, 0}, {2, 0, 0}, {0.3, 0.7, 0}, -17.464}};
  for (const Case& c : cases) {
    const BoundaryElement t = triangle(kPartTriangle, 5, c.p1, c.p2, c.p3);
    EXPECT_NEAR(dTriangleHypersingularSelf(t), c.V, 5e-4 * std::fabs(c.V));
    const TwoSidedInfluence v = vTriangleSourcesAtPart(t, t, tables.triangle);
    // Offsets within a flat triangle are perpendicular to its normal, so H and K vanish exactly
    // and no tolerance is needed. Only G and the finite part W remain.
    EXPECT_EQ(v.H, 0.0);
    EXPECT_EQ(v.K, 0.0);
    EXPECT_EQ(v.W, dTriangleHypersingularSelf(t) / (4 * kPi));
    EXPECT_EQ(v.G, vPartTriangleRow(t, t, tables).G);
    const TwoSidedInfluence load = vTriangleLoadAtPart(t, t, tables.triangle);
    EXPECT_EQ(load.G, v.G);
    EXPECT_EQ(load.K, 0.0);
  }
}

TEST(TwoSidedKernels, UniformSphereHasNoFluxInsideAndTheLoadKeepsItsBits) {
  const QuadratureTables tables = vSetQuadratureTables(4, 13);
  const std::vector<BoundaryElement> sphere = icosphere(3, 10.0, kMouldExterior);
  // An interior point sees a constant potential from a uniform sphere, so G and H sum to constants
  // and their normal derivatives K and W must cancel.
  const BoundaryElement receiver = receiverAt({2.0, 1.0, -1.5}, {0.48, 0.6, 0.64}, 9999);
  double sumH = 0, sumK = 0, sumW = 0, scaleK = 0, scaleW = 0;
  for (const BoundaryElement& source : sphere) {
    const TwoSidedInfluence v = vTwoSidedInfluence(receiver, source, tables);
    sumH += v.H;
    sumK += v.K;
    sumW += v.W;
    // The sums of magnitudes measure how much has to cancel. They set the bounds on sumK and sumW
    // below, whose expected value of 0 offers no scale of its own.
    scaleK += std::fabs(v.K);
    scaleW += std::fabs(v.W);
    const TwoSidedInfluence load = vTwoSidedLoad(receiver, source, tables);
    // Fatal checks, so a mismatch ends the test at the first source that shows it instead of being
    // reported again for later ones.
    ASSERT_EQ(load.G, v.G);
    ASSERT_EQ(load.K, v.K);
    ASSERT_EQ(v.G, vPartTriangleRow(receiver, source, tables).G);
  }
  EXPECT_NEAR(sumH, -1.0, 1e-3);  // outward normals: the interior sees −1
  EXPECT_LT(std::fabs(sumK), 1e-3 * scaleK);
  EXPECT_LT(std::fabs(sumW), 1e-3 * scaleW);
}

}  // namespace
