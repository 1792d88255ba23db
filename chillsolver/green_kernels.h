#pragma once
// Point kernels of the mould's boundary elements: the potential of a unit single layer,
// G = (1/4π) ∫ 1/|x − y| dA_y, and of a unit double layer, H = (1/4π) ∫ ∂/∂n_y (1/|x − y|) dA_y,
// of one source element seen from a field point x (cm; G in cm, H dimensionless).
//
// Triangles are flat constant elements (rule points y_q, weights v_q, area A, normal n):
//   G = (A/4π) Σ v_q / |R_q|,  H = −(A/4π) Σ v_q (R_q · n) / |R_q|³,  R_q = y_q − x.
// Line elements are thin cylinders of radius r: stacks of rings around the axis, normal toward
// the axis (out of the steel, into the coolant). Per unit radius, one ring at y seen from x is
//   g = K(m) / (π B √(1 + κ²)),                          the potential,
//   h = [K + (2r² − B²) E / (B² (1 − κ²))] / (2π r B √(1 + κ²)),  its derivative along the normal,
// with ρ the distance of x from the axis, z its axial distance from y, B² = r² + ρ² + z²,
// κ² = 2rρ / B², m = 2κ² / (1 + κ²) and K, E the complete elliptic integrals of the first and
// second kind, both from Gauss hypergeometric series. A line source gives G = (L/2) Σ w_p g,
// H = (L/2) Σ w_p h per unit radius; the callers multiply by r.
//
// Every function is pure: any number of threads may call them. A series that has not settled
// after its last allowed term is reported in the result, not printed; the caller prints C2004.
// The "load" forms compute G alone, with the same operations and so the same bits as the G of
// the matrix forms.
#include "boundary_element.h"
#include "boundary_quadrature.h"

// Terms n = 0 .. kLastSeriesTerm at most are added to a hypergeometric series.
constexpr int kLastSeriesTerm = 18000;

struct SeriesSum {
  double sum = 1.0;
  int lastTerm = 0;        // n of the last term added
  bool unsettled = false;  // the series ran to the term n = kLastSeriesTerm
};

// Partial sum of 2F1(a, b; c; z): t = 1, S = 1; for n = 0, 1, ... t *= (a + n)(b + n) z /
// ((c + n)(n + 1)), S += t, until |t / S| <= 1e-10 or n = kLastSeriesTerm.
SeriesSum vHypergeometricSeries(double a, double b, double c, double z);

// Geometry of one ring: field point x, ring centre y on the axis of direction s (unit), radius
// r. Magnitudes at or below 1e-30 are raised to 1e-30 so that nothing divides by zero.
struct RingGeometry {
  double rho = 0;     // distance of x from the axis, |(R × s) × s|, R = y − x
  double axial = 0;   // axial distance √|d² − ρ²|
  double b2 = 0;      // B² = r² + ρ² + z²
  double b = 0;       // B
  double kappa2 = 0;  // κ² = 2rρ / B²
  double m = 0;       // parameter of the elliptic integrals, 2κ² / (κ² + 1)
  double k2 = 0;      // (√m)², the argument of the series
};
RingGeometry vRingGeometry(Vec3 x, Vec3 y, Vec3 s, double r);

struct RingValue {
  double g = 0;  // potential per unit radius (1/cm)
  double h = 0;  // normal derivative per unit radius (1/cm²)
  bool unsettled = false;
};

// g alone (one series, K).
RingValue vRingPotentialKernel(Vec3 x, Vec3 y, Vec3 s, double r);
// g and h (two series, K and E); g has the bits of vRingPotentialKernel.
RingValue vRingFluxKernel(Vec3 x, Vec3 y, Vec3 s, double r);

// Influence of one source element at one receiver: G, H and whether a series did not settle.
struct Influence {
  double G = 0;
  double H = 0;
  bool unsettled = false;
};

// Triangle source at field point x. Each distance |R_q| below `distanceFloor` is raised to it
// (0: no floor). The load form returns G alone (H = 0).
Influence vTriangleSourcesAtPoint(const BoundaryElement& source, const TriangleRule& rule, Vec3 x,
                                  double distanceFloor);
Influence vTriangleLoadAtPoint(const BoundaryElement& source, const TriangleRule& rule, Vec3 x,
                               double distanceFloor);

// The distance floor of a part or cooling-surface receiver: 0.7 √A of the source triangle, A
// its area as the model holds it (single precision). It keeps the influence of a neighbour
// whose rule points lie close to the receiver's centroid finite and of the order of the self
// term.
double dPartReceiverDistanceFloor(const BoundaryElement& source);

// ∫ dA / |y − c| over a triangle seen from its own centroid c (cm): Σ over the edges P1P2,
// P2P3, P3P1 of (2A/3)/ℓ · ln(tan((θ + φ)/2) / tan(φ/2)), with ℓ the edge length, (2A/3)/ℓ the
// centroid's distance from the edge, θ the angle the edge subtends at c and φ the angle at the
// edge's first vertex between the edge and the line to c. The self term is G = I/4π, H = 0.
double dTriangleSelfInfluence(const BoundaryElement& triangle);

// Line source at field point x, per unit radius: G = (L/2) Σ_p w_p g(x, y_p), H likewise.
Influence vLineSourcesAtPoint(const BoundaryElement& source, const LineRule& rule, Vec3 x);
Influence vLineSourcesLoadAtPoint(const BoundaryElement& source, const LineRule& rule, Vec3 x);

// Whether a line receiver's centroid lies within 1e-7 cm of a line source's axis (the
// receiver itself included): such pairs take the closed forms of vLineSelfInfluence.
bool bReceiverOnSourceAxis(const BoundaryElement& receiver, const BoundaryElement& source);

// Line source at a line receiver on its axis, per unit radius, integrated along the receiver
// (its rule points x_k, distances a and b to the source's first and second node):
//   itself:      G = (L_i/2) Σ w_k (asinh(b/r) + asinh(a/r)) / 2,
//                H = (L_i/2) Σ w_k (b/√(b² + r²) + a/√(a² + r²)) / (2r);
//   beyond an end (a <= b): the differences asinh(b/r) − asinh(a/r), b/√(b² + r²) − a/√(a² + r²).
Influence vLineSelfInfluence(const BoundaryElement& receiver, const BoundaryElement& source, const LineRule& rule);

// Line source at a line receiver, per unit radius: the closed forms above on one axis, else
// G = (L_i/2) Σ_k w_k G(x_k) with G(x_k) the point kernel. The load form returns G alone.
Influence vLineSourcesAtLine(const BoundaryElement& receiver, const BoundaryElement& source, const LineRule& rule);
Influence vLineSourcesLoadAlongLine(const BoundaryElement& receiver, const BoundaryElement& source,
                                    const LineRule& rule);

// Triangle source at a line receiver: G = (L_i/2) Σ_k w_k G(x_k), the point kernel without a
// floor at each of the receiver's line-rule points. The load form returns G alone.
Influence vTriangleSourcesAtLine(const BoundaryElement& receiver, const BoundaryElement& source,
                                 const QuadratureTables& tables);
Influence vTriangleLoadAlongLine(const BoundaryElement& receiver, const BoundaryElement& source,
                                 const QuadratureTables& tables);
