#pragma once
// Degree of cure of a thermoset carried with the melt while it cures: one Gauss-Seidel sweep
// of the implicit upwind balance of flow/layer_transport.h per call, with the rate of cure
// at the start-of-step conversion and the temperature iterate as its source,
//
//   X_i = (X_old + dt R(X_old, T) + S1 / W) / (1 + S2 / W),   X in [0, 1].
//
// Fresh material enters uncured: while nodes remain unfilled the inlet nodes hold X = 0.
#include "flow/layer_transport.h"

// One sweep over nodes 1..activeNodeCount into layerConversion, the upstream values taken
// from layerConversionIterate.
void vConversionSweep(FillRun& run, const TransportConstants& constants);
