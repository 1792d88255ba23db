#pragma once
// Second-material fraction F of two-material injection, per layer (0 first material only, 1
// second material only), carried with the melt in filling and packing: the implicit upwind
// balance of flow/layer_transport.h without a source,
//
//   F_i = (F_old + S1 / W) / (1 + S2 / W),   F in [0, 1],
//
// gathered only from the elements the node lies downstream of. Inlets whose second gate
// window is open are sources F = 1. The sweeps are repeated (relaxed by 0.8 from pass 40) until
// the mean relative change, or every relative change, is below 0.001, at most 500 times.
// thicknessMean is then the node's first-material share through the thickness.
#include "flow/layer_transport.h"

void vSecondMaterialTransport(FillRun& run);
// One sweep: inlet sources, the node update, the sources again.
void vFractionSweep(FillRun& run, const TransportConstants& constants);
// thicknessMean := 1 - trapezoidal mean of the fraction, shares below 1e-5 raised to the
// smallest share of 1e-5 or more (1 when there is none); linked filled nodes averaged.
void vFractionMeans(FillRun& run);
