#pragma once
// In-mould residual stress per layer once the cavity is filled.
//
// Once every node is filled and the holding time (plus one step and 0.01 s) has passed in
// packing time, every stress layer j = 1 .. layerCount - 1 of every element (triangles and
// two-node elements, before the inlet links) adds the thermal stress of its cooling in the step,
// -dT (Q alpha) with dT = Tnew - Tstart clipped at 0 (warming adds nothing), along the two axes
// of the element's orientation frame. Q and alpha are the composite constants oriented by the
// fibre tensor of the layer next to the wall. The resultants are the trapezoidal thickness means
// of the layer stresses, recomputed every step.
#include "run/fill_run.h"

// The plane stiffness terms and expansion coefficients of one element and material, with the
// orientation factors a1 = 1 - s, a2 = 1 + s (s the half difference of the eigenvalues of the
// fibre tensor next to the wall) in a fibre-filled triangle, a1 = 1, a2 = 0 otherwise.
struct LayerStiffness {
  double q11 = 0.0, q12 = 0.0, q13 = 0.0, q22 = 0.0, q23 = 0.0;
  double alpha1 = 0.0, alpha2 = 0.0, alpha3 = 0.0;
};
LayerStiffness vLayerStiffness(const FillRun& run, int e, int m);

// Adds the increments of the step to layerStress1/2 and recomputes stressResultant1/2.
void vLayerStressIncrement(FillRun& run);

void vResidualStressStep(FillRun& run);
