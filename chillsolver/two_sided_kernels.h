#pragma once
// Kernels of a part triangle that the mould surrounds on both faces. Besides G and H of the
// point kernels, its flux (normal-derivative) equation needs, at the receiver's centroid x
// with the receiver's unit normal n_i:
//   K = −∂G/∂n_i, the flux of the single layer through the receiver's normal, and
//   W = ∂H/∂n_i, the receiver-normal derivative of the double layer.
// Triangle sources (points y_q, weights v_q, R = y_q − x, d = |R| floored at 0.7 √A_j):
//   K = −(A_j/4π) Σ v_q (R·n_i)/d³,   W = (A_j/4π) Σ v_q [(n_i·n_j)/d³ − 3 (R·n_i)(R·n_j)/d⁵].
// A triangle seen from its own centroid has H = K = 0 and W = V/4π with V the finite part of
// ∫ dA/|y − c|³, in closed form over its edges: V = −Σ_e (1/d_e) [s/√(d_e² + s²)] between the
// edge's ends, d_e the centroid's distance from the edge and s the position along it.
// Ring sources: k = −∂g/∂n_i and ω = ∂h/∂n_i of the ring kernels g and h, from the derivatives
// of g and h with respect to the field point's distance ρ from the axis and its axial position
// z, through dK/dm and dE/dm of the complete elliptic integrals.
//
// Every function is pure. The load forms give G and K with the bits of the matrix forms.
#include "green_kernels.h"

struct TwoSidedInfluence {
  double G = 0;
  double H = 0;
  double K = 0;
  double W = 0;
  bool unsettled = false;
};

// V of the triangle (cm⁻¹): the finite part of ∫ dA/|y − c|³ over it, c its centroid.
double dTriangleHypersingularSelf(const BoundaryElement& triangle);

// Triangle source (part or mould exterior) at a part-triangle receiver; the self pair by the
// element number. The load form gives G and K (H = W = 0).
TwoSidedInfluence vTriangleSourcesAtPart(const BoundaryElement& receiver, const BoundaryElement& source,
                                         const TriangleRule& rule);
TwoSidedInfluence vTriangleLoadAtPart(const BoundaryElement& receiver, const BoundaryElement& source,
                                      const TriangleRule& rule);

// The receiver-normal terms of one ring at field point x with receiver normal n, per unit
// radius: k = −∂g/∂n and ω = ∂h/∂n.
struct RingNormalTerms {
  double k = 0;
  double omega = 0;
  bool unsettled = false;
};
RingNormalTerms vRingNormalTerms(Vec3 x, Vec3 n, Vec3 y, Vec3 s, double r);

// Line source at a part-triangle receiver, per unit radius: G, H, K, W = (L/2) Σ w_p (g, h, k, ω).
// The load form gives G and K.
TwoSidedInfluence vLineSourcesAtPartTriangle(const BoundaryElement& receiver, const BoundaryElement& source,
                                             const LineRule& rule);
TwoSidedInfluence vLineSourcesLoadAtPartTriangle(const BoundaryElement& receiver, const BoundaryElement& source,
                                                 const LineRule& rule);

// Any source at a part-triangle receiver with line kernels multiplied by the source radius:
// the element's own influence, as the rows use it. The load form gives G and K.
TwoSidedInfluence vTwoSidedInfluence(const BoundaryElement& receiver, const BoundaryElement& source,
                                     const QuadratureTables& tables);
TwoSidedInfluence vTwoSidedLoad(const BoundaryElement& receiver, const BoundaryElement& source,
                                const QuadratureTables& tables);
