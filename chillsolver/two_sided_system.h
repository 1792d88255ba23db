#pragma once
// The mould system of a mid-surface part that the mould surrounds on both faces. A part
// triangle carries two wall temperatures and two rows, a potential row and a flux
// (receiver-normal derivative) row. T1, on its first equation, is the wall of the mould half
// whose steel has the element normal n as its outward normal (the steel on the side opposite
// n); T2, on its second, the other half. The melt side of part triangles and runners enters as
// a known flux from the last wall temperatures,
//   q1 = (W1 − F) h1 / k_m, q2 = (W2 − F) h2 / k_m (part triangle), q = (W − F) h / k_m (runner),
// so they put no coefficient a G into any row and the matrix never changes after the first
// assembly; channels and the mould exterior keep the heat-transfer condition a = −h / k_m,
// b = a T_fluid in the matrix. Rows of a part-triangle receiver (kernels G, H, K, W of
// two_sided_kernels.h, δ = 1 for the triangle itself):
//   part source     potential: T1 −(δ/2 + H), T2 H − δ/2, load G (q1 + q2)
//                   flux:      T1 −W, T2 +W,            load (δ/2 − K) q2 − (δ/2 + K) q1
//   runner          potential: T −H, load G q;            flux: T −W, load −K q
//   channel, box    potential: T a G − H, load b G;       flux: T −a K − W, load −b K
// The flux row is the receiver-normal derivative of the potential row, term by term (K = −∂G/∂n,
// W = ∂H/∂n): its single-layer terms carry −K wherever the potential row carries G.
// Rows of a mould-exterior or line receiver (kernels G, H of influence_row.h): a part source
// T1 −H, T2 +H, load G (q1 + q2); every other source as the one-sided system, with its +H on
// the diagonal. Rigid-body rule: on every row the temperature coefficients (without the a G and
// a K of the heat-transfer condition) sum to zero, so a uniform temperature with no flux solves
// the system exactly; a part-triangle row takes the quadrature's residue of Σ H = −1 and Σ W = 0
// evenly on its two self coefficients. Line kernels are multiplied by the source radius. Every row is whole (single
// precision, scaled by its largest magnitude); the pivots are those of the one-sided system
// over the part-triangle equations.
#include <vector>

#include "influence_matrix.h"

// Equations in element order: a part triangle two (first, second), every other element one.
struct TwoSidedNumbering {
  std::vector<int> first;   // equation of each element (0-based)
  std::vector<int> second;  // the second equation of a part triangle, else −1
  int U = 0;
  int partEquations = 0;    // the equations of part triangles and runners (they come first)
};
TwoSidedNumbering vNumberTwoSidedEquations(const std::vector<BoundaryElement>& elements);

struct TwoSidedSystemInput {
  MouldSystemInput mould;                     // elements, h, fluid temperatures, k_m, ambient, coolant
  std::vector<double> secondFilmCoefficient;  // h2 of part triangles (h1 is mould.filmCoefficient)
  std::vector<float> wallTemperature;         // per equation: the last (relaxed) wall temperatures, K
};

// The melt-side fluxes of element j from the current wall temperatures (K/cm): q1 and q2 of a
// part triangle, q (in q1) of a runner, 0 for every other kind.
struct MeltSideFlux {
  double q1 = 0, q2 = 0;
};
MeltSideFlux vMeltSideFlux(const TwoSidedSystemInput& in, const TwoSidedNumbering& numbering, int j);

// First assembly on `threads` threads (C2009 first; rows in parallel, the same bits on any
// thread count): "\n Geometry integration is complemented %3d %%\n" at level 100 every
// max(1, E/10) receivers, C2004 per unsettled pair, then the pivots.
MouldSystem vAssembleTwoSidedSystem(const TwoSidedSystemInput& in, const TwoSidedNumbering& numbering,
                                    const QuadratureTables& tables, int threads, MessageFiles& files);

// Later iterations: C2009, then every right-hand side from the melt-side fluxes of the
// current wall temperatures plus the constant loads of channels and the exterior.
void vUpdateTwoSidedRightHandSide(MouldSystem& system, const TwoSidedSystemInput& in,
                                  const TwoSidedNumbering& numbering, const QuadratureTables& tables, int threads,
                                  MessageFiles& files);
