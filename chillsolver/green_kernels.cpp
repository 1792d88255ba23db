/*
 * Integrates the potential and flux of triangle and line elements by quadrature, with closed forms
 * for a triangle seen from its own centroid and for line receivers on a line source's axis. The
 * public functions wrap templates whose flux flag decides whether H is computed beside G, so both
 * forms share one path to G. For lines, ring values are summed along the source, and for a line
 * receiver that sum is taken again along the receiver. Nothing is kept between calls.
 */
#include "green_kernels.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFourPi = 4.0 * std::numbers::pi;
constexpr double kTiny = 1e-30;
constexpr double kHuge = 1e30;

// A magnitude at or below 1e-30 becomes 1e-30 (for values that cannot be negative).
double dFloored(double v) { return std::fabs(v) <= kTiny ? kTiny : v; }

// A magnitude at or below 1e-30 becomes 1e-30 with the value's sign.
double dFlooredSigned(double v) { return std::fabs(v) <= kTiny ? std::copysign(kTiny, v) : v; }

// One ring: g always, h when `flux`. Shares the geometry and the series of K between both.
template <bool flux>
RingValue ringKernel(Vec3 x, Vec3 y, Vec3 s, double r) {
  // On the axis with r = 3 and axial distance 4, B = 5 and both series stop at 1, so K = E = π/2.
  // That gives g = 1/(2B) = 0.1 and h = r/(2B³) = 0.012.
  const RingGeometry ring = vRingGeometry(x, y, s, r);
  const SeriesSum first = vHypergeometricSeries(0.5, 0.5, 1.0, ring.k2);
  const double K = kPi / 2 * first.sum;
  double D = dFlooredSigned(kPi * ring.b * std::sqrt(ring.kappa2 + 1.0));
  // The cap keeps the divisor finite for very distant points, so g becomes tiny instead of the
  // division meeting an infinity.
  if (std::fabs(D) > kHuge) D = std::copysign(kHuge, D);
  RingValue value;
  value.g = K / D;
  value.unsettled = first.unsettled;
  if constexpr (flux) {
    const SeriesSum second = vHypergeometricSeries(-0.5, 0.5, 1.0, ring.k2);
    const double E = kPi / 2 * second.sum;
    // h = −∂g/∂r at fixed field point: the derivative of the ring potential along the normal
    // toward the axis. Near the ring surface (κ² → 1) both series run to their limit first
    // and the floor keeps the division finite.
    const double D1 = dFlooredSigned(ring.b2 * (1.0 - ring.kappa2));
    const double Dh = 2.0 * dFlooredSigned(r) * D;
    value.h = (K + (2.0 * r * r - ring.b2) * E / D1) / Dh;
    value.unsettled = value.unsettled || second.unsettled;
  }
  return value;
}

// H takes R unnormalised, so dividing by the cubed distance leaves cosine over distance squared.
// The floor changes only the distance, not R in the dot product; with a floor of 0 the distance is
// used as it is.
template <bool flux>
Influence triangleAtPoint(const BoundaryElement& source, const TriangleRule& rule, Vec3 x, double distanceFloor) {
  double sumG = 0, sumH = 0;
  for (int q = 1; q <= rule.count; ++q) {
    const Vec3 R = vQuadraturePoint(rule, q, source.node[0], source.node[1], source.node[2]) - x;
    double distance = norm(R);
    if (distance < distanceFloor) distance = distanceFloor;
    const double inverse = 1.0 / distance;
    sumG += rule.weight[q] * inverse;
    if constexpr (flux) sumH += rule.weight[q] * dot(R, source.normal) * (inverse * inverse * inverse);
  }
  const double factor = source.size / kFourPi;
  Influence result;
  result.G = factor * sumG;
  if constexpr (flux) result.H = -factor * sumH;
  return result;
}

// (L/2) Σ_p w_p F(y_p) over the rule points y_p of a line element: a line source's rings seen
// from one field point, or a point kernel integrated along a line receiver.
template <bool flux, class PointKernel>
Influence alongLine(const BoundaryElement& line, const LineRule& rule, PointKernel atPoint) {
  // Without flux sumH is never touched, so H comes back as 0. One unsettled rule point marks the
  // whole result.
  double sumG = 0, sumH = 0;
  bool unsettled = false;
  for (int p = 1; p <= rule.count; ++p) {
    const Influence at = atPoint(vQuadraturePoint(rule, p, line.node[0], line.node[1]));
    sumG += rule.weight[p] * at.G;
    if constexpr (flux) sumH += rule.weight[p] * at.H;
    unsettled = unsettled || at.unsettled;
  }
  // The factor is the length of the element being walked. Along a receiver the result is therefore
  // an integral over its length, not an average.
  const double half = line.size / 2;
  return {half * sumG, half * sumH, unsettled};
}

// For a line element the normal field serves as the axis direction of its rings, and vRingGeometry
// needs it as a unit vector.
template <bool flux>
Influence lineAtPoint(const BoundaryElement& source, const LineRule& rule, Vec3 x) {
  return alongLine<flux>(source, rule, [&](Vec3 y) {
    const RingValue ring = ringKernel<flux>(x, y, source.normal, source.radius);
    return Influence{ring.g, ring.h, ring.unsettled};
  });
}

// Closed form in place of the source quadrature: the on-axis ring values 1/(2B) and r/(2B³)
// integrated between the source's ends. Only the receiver is still walked with rule points.
// Neither branch sums a series, so unsettled stays false.
template <bool flux>
Influence lineSelf(const BoundaryElement& receiver, const BoundaryElement& source, const LineRule& rule) {
  // The element number decides this, not the geometry, so two elements sharing a number would take
  // the self branch.
  const bool itself = receiver.number == source.number;
  const double r = source.radius;
  const double r2 = r * r;
  return alongLine<flux>(receiver, rule, [&](Vec3 x) {
    double a = norm(x - source.node[0]);
    double b = norm(x - source.node[1]);
    Influence at;
    if (itself) {
      // √(a² + r²) − a, written as r² / (√(a² + r²) + a) so that no digits cancel when a >> r.
      const double ra = std::sqrt(a * a + r2), rb = std::sqrt(b * b + r2);
      // With r = 3 and a = b = 4, both roots are 5 and the divisor is 9 / 9 = 1, so G = ln(9) / 2
      // ≈ 1.099 and H = (0.8 + 0.8) / 6 ≈ 0.267.
      at.G = 0.5 * std::log((rb + b) / (r2 / (ra + a)));
      if constexpr (flux) at.H = 0.5 * (b / rb + a / ra) / r;
    } else {
      // Putting the nearer end in a keeps both differences non-negative whichever way the source's
      // nodes are ordered. With r = 3, a = 0 and b = 4, G = ln(9 / 3) / 2 ≈ 0.549, half the
      // two-sided value above.
      if (a > b) std::swap(a, b);
      const double ra = std::sqrt(a * a + r2), rb = std::sqrt(b * b + r2);
      at.G = 0.5 * std::log((rb + b) / (ra + a));
      if constexpr (flux) at.H = 0.5 * (b / rb - a / ra) / r;
    }
    return at;
  });
}

template <bool flux>
Influence lineAtLine(const BoundaryElement& receiver, const BoundaryElement& source, const LineRule& rule) {
  if (bReceiverOnSourceAxis(receiver, source)) return lineSelf<flux>(receiver, source, rule);
  return alongLine<flux>(receiver, rule, [&](Vec3 x) { return lineAtPoint<flux>(source, rule, x); });
}

template <bool flux>
Influence triangleAtLine(const BoundaryElement& receiver, const BoundaryElement& source,
                         const QuadratureTables& tables) {
  return alongLine<flux>(receiver, tables.line,
                         [&](Vec3 x) { return triangleAtPoint<flux>(source, tables.triangle, x, 0.0); });
}

}  // namespace

// Each term comes from the previous one, so no factorials or powers can overflow. For a = b = 0.5,
// c = 1, z = 0.5 the first terms are 0.125 and 0.03515625, giving 1.16015625 after n = 1.
// Convergence slows as z nears 1. Stopping at the last allowed term counts as unsettled even if
// the tolerance is met there.
SeriesSum vHypergeometricSeries(double a, double b, double c, double z) {
  double t = 1.0, sum = 1.0;
  int n = 0;
  for (;; ++n) {
    t *= (a + n) * (b + n) * z / ((c + n) * (n + 1));
    sum += t;
    if (std::fabs(t / sum) <= 1e-10 || n == kLastSeriesTerm) break;
  }
  return {sum, n, n == kLastSeriesTerm};
}

RingGeometry vRingGeometry(Vec3 x, Vec3 y, Vec3 s, double r) {
  const Vec3 R = y - x;
  const double d = norm(R);
  RingGeometry ring;
  // Crossing twice with the unit vector s leaves the part of R perpendicular to the axis, with its
  // sign reversed; the norm drops the sign.
  ring.rho = dFloored(norm(cross(cross(R, s), s)));
  // Rounding can make d² − ρ² slightly negative when x lies in the ring's plane; the absolute
  // value keeps the root from becoming NaN.
  ring.axial = dFloored(std::sqrt(std::fabs(d * d - ring.rho * ring.rho)));
  ring.b2 = dFloored(r * r + ring.rho * ring.rho + ring.axial * ring.axial);
  ring.b = dFloored(std::sqrt(ring.b2));
  // Since 2rρ never exceeds r² + ρ², κ² stays within 0..1 up to rounding and reaches 1 only on the
  // ring itself. For r = ρ = axial = 1, B² = 3, κ² = 2/3 and m = 0.8.
  ring.kappa2 = 2.0 * r * ring.rho / ring.b2;
  ring.m = dFloored(2.0 * ring.kappa2 / (ring.kappa2 + 1.0));
  const double k = std::sqrt(ring.m);
  ring.k2 = k * k;
  return ring;
}

RingValue vRingPotentialKernel(Vec3 x, Vec3 y, Vec3 s, double r) { return ringKernel<false>(x, y, s, r); }
RingValue vRingFluxKernel(Vec3 x, Vec3 y, Vec3 s, double r) { return ringKernel<true>(x, y, s, r); }

Influence vTriangleSourcesAtPoint(const BoundaryElement& source, const TriangleRule& rule, Vec3 x,
                                  double distanceFloor) {
  return triangleAtPoint<true>(source, rule, x, distanceFloor);
}

Influence vTriangleLoadAtPoint(const BoundaryElement& source, const TriangleRule& rule, Vec3 x,
                               double distanceFloor) {
  return triangleAtPoint<false>(source, rule, x, distanceFloor);
}

// A source of 4 cm² gives a floor of 1.4 cm.
double dPartReceiverDistanceFloor(const BoundaryElement& source) { return 0.7 * std::sqrt(source.size); }

double dTriangleSelfInfluence(const BoundaryElement& triangle) {
  const Vec3 c = elementCentroid(triangle);
  double integral = 0;
  for (int i = 0; i < 3; ++i) {
    const Vec3 p = triangle.node[i];
    const Vec3 q = triangle.node[(i + 1) % 3];
    const double edge = norm(q - p);
    const Vec3 u = p - c, v = q - c;
    // atan2 of the cross and dot products stays accurate near 0 and π, where an arc cosine loses
    // digits.
    const double theta = std::atan2(norm(cross(u, v)), dot(u, v));
    const Vec3 along = q - p, toCentroid = c - p;
    const double phi = std::atan2(norm(cross(along, toCentroid)), dot(along, toCentroid));
    integral += 2.0 * triangle.size / 3.0 / edge * std::log(std::tan((theta + phi) / 2) / std::tan(phi / 2));
  }
  return integral;
}

Influence vLineSourcesAtPoint(const BoundaryElement& source, const LineRule& rule, Vec3 x) {
  return lineAtPoint<true>(source, rule, x);
}

Influence vLineSourcesLoadAtPoint(const BoundaryElement& source, const LineRule& rule, Vec3 x) {
  return lineAtPoint<false>(source, rule, x);
}

bool bReceiverOnSourceAxis(const BoundaryElement& receiver, const BoundaryElement& source) {
  // Any point on the axis would serve as reference, since the cross products discard the component
  // along it. Only the receiver's centroid is tested, not its ends.
  const Vec3 R = source.node[0] - elementCentroid(receiver);
  return norm(cross(cross(R, source.normal), source.normal)) <= 1e-7;
}

Influence vLineSelfInfluence(const BoundaryElement& receiver, const BoundaryElement& source, const LineRule& rule) {
  return lineSelf<true>(receiver, source, rule);
}

Influence vLineSourcesAtLine(const BoundaryElement& receiver, const BoundaryElement& source, const LineRule& rule) {
  return lineAtLine<true>(receiver, source, rule);
}

Influence vLineSourcesLoadAlongLine(const BoundaryElement& receiver, const BoundaryElement& source,
                                    const LineRule& rule) {
  return lineAtLine<false>(receiver, source, rule);
}

Influence vTriangleSourcesAtLine(const BoundaryElement& receiver, const BoundaryElement& source,
                                 const QuadratureTables& tables) {
  return triangleAtLine<true>(receiver, source, tables);
}

Influence vTriangleLoadAlongLine(const BoundaryElement& receiver, const BoundaryElement& source,
                                 const QuadratureTables& tables) {
  return triangleAtLine<false>(receiver, source, tables);
}
