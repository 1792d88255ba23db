/*
 * Evaluates how one source element acts on the centroid of a part triangle, by summing quadrature
 * points over the source. The public functions choose between a triangle sum and a ring-kernel sum
 * along a line, and a compile-time flag drops H and W when just the load is wanted. The ring path
 * takes g and h from the shared ring kernels and gets their receiver-normal derivatives by the
 * chain rule. No state is kept between calls; a series that fails to settle is reported upward in
 * the result.
 */
#include "two_sided_kernels.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFourPi = 4.0 * std::numbers::pi;
constexpr double kTiny = 1e-30;

// Keeps a divisor away from zero without changing its sign: -1e-40 becomes -1e-30, and +0 becomes
// +1e-30.
double dFloored(double v) { return std::fabs(v) <= kTiny ? std::copysign(kTiny, v) : v; }

template <bool flux>
TwoSidedInfluence triangleAtPart(const BoundaryElement& receiver, const BoundaryElement& source,
                                 const TriangleRule& rule) {
  TwoSidedInfluence result;
  // The pair is recognised by element number alone, so numbers must be unique. H and K keep their
  // zero defaults because R·n vanishes within the triangle's own plane.
  if (source.number == receiver.number) {
    result.G = dTriangleSelfInfluence(source) / kFourPi;
    if constexpr (flux) result.W = dTriangleHypersingularSelf(source) / kFourPi;
    return result;
  }
  const Vec3 x = elementCentroid(receiver);
  const Vec3 ni = receiver.normal, nj = source.normal;
  const double nn = dot(ni, nj);
  const double floor = dPartReceiverDistanceFloor(source);
  double sumG = 0, sumH = 0, sumK = 0, sumW = 0;
  for (int q = 1; q <= rule.count; ++q) {
    const Vec3 R = vQuadraturePoint(rule, q, source.node[0], source.node[1], source.node[2]) - x;
    double d = norm(R);
    // Only the divisor is raised; R keeps its true length. With a floor of 0.7, a point at
    // distance 0.1 along the normal adds 0.1/0.343 = 0.29 to the K sum instead of 10.
    if (d < floor) d = floor;
    const double inverse = 1.0 / d;
    const double inverse3 = inverse * inverse * inverse;
    const double ri = dot(R, ni);
    sumG += rule.weight[q] * inverse;
    sumK += rule.weight[q] * ri * inverse3;
    if constexpr (flux) {
      const double rj = dot(R, nj);
      sumH += rule.weight[q] * rj * inverse3;
      // Moving x along n_i changes R by −n_i, so differentiating (R·n_j)/d³ yields both terms.
      // Together with the minus sign of H, this leaves W with a positive factor.
      sumW += rule.weight[q] * (nn * inverse3 - 3.0 * ri * rj * inverse3 * inverse * inverse);
    }
  }
  const double factor = source.size / kFourPi;
  result.G = factor * sumG;
  result.K = -factor * sumK;
  if constexpr (flux) {
    result.H = -factor * sumH;
    result.W = factor * sumW;
  }
  return result;
}

// dK/dm and dE/dm: from K and E where m is not small, from their own series below m = 1/2
// (there the closed forms lose digits to cancellation).
struct EllipticSlopes {
  double dK = 0, dE = 0;
  bool unsettled = false;
};
EllipticSlopes ellipticSlopes(double m, double K, double E) {
  // At m = 0 the closed forms would be 0/0, while the series give π/8 and −π/8. K and E must
  // belong to this same m.
  if (m >= 0.5) return {(E - (1.0 - m) * K) / (2.0 * m * (1.0 - m)), (E - K) / (2.0 * m), false};
  const SeriesSum a = vHypergeometricSeries(1.5, 1.5, 2.0, m);
  const SeriesSum b = vHypergeometricSeries(0.5, 1.5, 2.0, m);
  return {kPi / 8 * a.sum, -kPi / 8 * b.sum, a.unsettled || b.unsettled};
}

template <bool flux>
TwoSidedInfluence lineAtPart(const BoundaryElement& receiver, const BoundaryElement& source, const LineRule& rule) {
  const Vec3 x = elementCentroid(receiver);
  double sumG = 0, sumH = 0, sumK = 0, sumW = 0;
  bool unsettled = false;
  for (int p = 1; p <= rule.count; ++p) {
    const Vec3 y = vQuadraturePoint(rule, p, source.node[0], source.node[1]);
    const RingValue ring = flux ? vRingFluxKernel(x, y, source.normal, source.radius)
                                : vRingPotentialKernel(x, y, source.normal, source.radius);
    // Needed in the load form too, since K comes from here; omega is then simply not summed.
    const RingNormalTerms terms = vRingNormalTerms(x, receiver.normal, y, source.normal, source.radius);
    sumG += rule.weight[p] * ring.g;
    sumK += rule.weight[p] * terms.k;
    if constexpr (flux) {
      sumH += rule.weight[p] * ring.h;
      sumW += rule.weight[p] * terms.omega;
    }
    // One unsettled point marks the whole pair.
    unsettled = unsettled || ring.unsettled || terms.unsettled;
  }
  // The rule's weights span an interval of length 2, hence half the element length.
  const double half = source.size / 2;
  TwoSidedInfluence result{half * sumG, half * sumH, half * sumK, half * sumW, unsettled};
  return result;
}

TwoSidedInfluence timesRadius(TwoSidedInfluence v, double r) {
  v.G *= r;
  v.H *= r;
  v.K *= r;
  v.W *= r;
  return v;
}

template <bool flux>
TwoSidedInfluence atPart(const BoundaryElement& receiver, const BoundaryElement& source, const QuadratureTables& tables) {
  if (bTriangleKind(source.kind)) return triangleAtPart<flux>(receiver, source, tables.triangle);
  // Line sums are per unit radius and get the factor here, once; triangle sums have none.
  return timesRadius(lineAtPart<flux>(receiver, source, tables.line), source.radius);
}

}  // namespace

// Sums one closed-form term per edge. Needs edges of non-zero length and a centroid off each edge,
// as both are divisors. For an equilateral triangle with d = 1, each edge runs from s = −√3 to √3
// and adds √3, so the result is −5.196.
double dTriangleHypersingularSelf(const BoundaryElement& triangle) {
  const Vec3 c = elementCentroid(triangle);
  double sum = 0;
  for (int e = 0; e < 3; ++e) {
    const Vec3 p = triangle.node[e], q = triangle.node[(e + 1) % 3];
    const double length = norm(q - p);
    const Vec3 t = (1.0 / length) * (q - p);
    // The norm makes d positive for either node order; reversing an edge swaps and negates sp and
    // sq, which leaves its term unchanged.
    const double d = norm(cross(t, c - p));
    const double sp = dot(p - c, t), sq = dot(q - c, t);
    sum += (sq / std::sqrt(d * d + sq * sq) - sp / std::sqrt(d * d + sp * sp)) / d;
  }
  return -sum;
}

TwoSidedInfluence vTriangleSourcesAtPart(const BoundaryElement& receiver, const BoundaryElement& source,
                                         const TriangleRule& rule) {
  return triangleAtPart<true>(receiver, source, rule);
}

TwoSidedInfluence vTriangleLoadAtPart(const BoundaryElement& receiver, const BoundaryElement& source,
                                      const TriangleRule& rule) {
  return triangleAtPart<false>(receiver, source, rule);
}

RingNormalTerms vRingNormalTerms(Vec3 x, Vec3 n, Vec3 y, Vec3 s, double r) {
  // g = K(m)/(π P) and h = [K + N E/Q²]/(2π r P) with P² = (r + ρ)² + z², Q² = (r − ρ)² + z²,
  // N = r² − ρ² − z², m = 4 r ρ / P²; ρ and z of the field point move by −R⊥/ρ and −s.
  const Vec3 R = y - x;
  const double z = dot(R, s);
  const Vec3 perp = R - z * s;
  // On the ring's axis perp is zero, so the floor turns alongRho into 0 instead of 0/0 and the
  // radial part drops out.
  const double rho = std::fabs(norm(perp)) <= kTiny ? kTiny : norm(perp);
  const double alongRho = dot(perp, n) / rho, alongAxis = dot(s, n);
  const double P2 = (r + rho) * (r + rho) + z * z, P = std::sqrt(P2), P4 = P2 * P2;
  const double Q2 = dFloored((r - rho) * (r - rho) + z * z);
  const double N = r * r - rho * rho - z * z;
  // Lies between 0 and 1, since 4rρ ≤ (r + ρ)². For r = ρ = 1 and z = 2, P2 is 8 and m is 0.5.
  const double m = 4.0 * r * rho / P2;
  const SeriesSum first = vHypergeometricSeries(0.5, 0.5, 1.0, m);
  const SeriesSum second = vHypergeometricSeries(-0.5, 0.5, 1.0, m);
  const double K = kPi / 2 * first.sum, E = kPi / 2 * second.sum;
  const EllipticSlopes slope = ellipticSlopes(m, K, E);
  // Quotient rule on m; the same example gives mRho = 16/64 = 0.25 and mZ = −0.25.
  const double mRho = 4.0 * r * (r * r - rho * rho + z * z) / P4, mZ = -8.0 * r * rho * z / P4;
  const double pRho = (r + rho) / P, pZ = z / P;
  const double gRho = slope.dK * mRho / (kPi * P) - K * pRho / (kPi * P2);
  const double gZ = slope.dK * mZ / (kPi * P) - K * pZ / (kPi * P2);
  const double F = K + N * E / Q2;
  // Derivative of F along either coordinate, given that coordinate's slopes of m, N and Q².
  auto fSlope = [&](double mU, double nU, double q2U) {
    return slope.dK * mU + (nU * E + N * slope.dE * mU) / Q2 - N * E * q2U / (Q2 * Q2);
  };
  const double fRho = fSlope(mRho, -2.0 * rho, -2.0 * (r - rho)), fZ = fSlope(mZ, -2.0 * z, 2.0 * z);
  const double scale = 2.0 * kPi * dFloored(r);
  const double hRho = fRho / (scale * P) - F * pRho / (scale * P2);
  const double hZ = fZ / (scale * P) - F * pZ / (scale * P2);
  RingNormalTerms terms;
  // Both coordinates shrink as x moves along perp or s, which cancels the minus in k = −∂g/∂n but
  // leaves one in omega.
  terms.k = gRho * alongRho + gZ * alongAxis;
  terms.omega = -hRho * alongRho - hZ * alongAxis;
  terms.unsettled = first.unsettled || second.unsettled || slope.unsettled;
  return terms;
}

// The result lacks the radius factor, unlike that of vTwoSidedInfluence.
TwoSidedInfluence vLineSourcesAtPartTriangle(const BoundaryElement& receiver, const BoundaryElement& source,
                                             const LineRule& rule) {
  return lineAtPart<true>(receiver, source, rule);
}

TwoSidedInfluence vLineSourcesLoadAtPartTriangle(const BoundaryElement& receiver, const BoundaryElement& source,
                                                 const LineRule& rule) {
  return lineAtPart<false>(receiver, source, rule);
}

TwoSidedInfluence vTwoSidedInfluence(const BoundaryElement& receiver, const BoundaryElement& source,
                                     const QuadratureTables& tables) {
  return atPart<true>(receiver, source, tables);
}

TwoSidedInfluence vTwoSidedLoad(const BoundaryElement& receiver, const BoundaryElement& source,
                                const QuadratureTables& tables) {
  return atPart<false>(receiver, source, tables);
}
