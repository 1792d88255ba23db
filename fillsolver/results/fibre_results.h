#pragma once
// The fibre block "[Fibr_ResultsStr]" appended to the filling results file (".FR2"; ".FR1" in
// the surface build): for every element of the part-geometry file three points, the centroid
// plus the vectors V1, V2, V3 that show the fibre orientation (items 21401, 21402, 21404, three
// values each, "0204"). Axis 1 of the tensors is the flow direction d of the triangle (falling
// pressure; from the fill times where no pressure reached it), axis 2 the cross-flow direction
// q = N x d.
//   V1 = 2 s (principal direction of the layer next to the wall), s = meanEdgeLength / 3;
//   shell model:   V2 = 2 s ((1 - eY) q + (1 - eX) d) of that layer, V3 from a weighted mean of
//                  the mid-plane (weight 0.5, complement) and wall-side (weight 2) terms;
//   surface model: V2 = 2 s (principal direction of the mid-plane layer), V3 from the
//                  trapezoid mean of the principal directions of layers 1 .. L - 1;
//   V3 is scaled by twice the eigenvalue spread of the layer next to the wall.
// A two-node element, or a triangle none of whose corners is reached, gets nine zeros.
#include "run/fill_run.h"

// Appends the block, opening with the bounded retry of the result files. With `fillEnd` 1 it
// first gives every triangle the orientation march never reached the layer means of its
// computed neighbours (state 1 from then on, for the stiffness and the residual-stress profile),
// in passes while any is left, each ending when a pass fills none.
void vWriteFibreResults(FillRun& run, int fillEnd);

// The gap filling of the end of filling alone; returns the triangles filled.
int iFillFibreGaps(FillRun& run);
