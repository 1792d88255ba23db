#pragma once
// Start values of the nodes the melt front has just reached, and the inlet conditions:
// inlets at the melt temperature with the gate's mould-wall temperature in the wall layer,
// the second-material source of an open second window, and every newly reached node given the
// mean of its filled neighbours (node results, layer temperatures at the mid-plane mean,
// conversion per layer, second-material fraction at the mid-plane mean, the gate whose melt
// came first). Warning C1003 once when the second material reaches the front.
#include "run/fill_run.h"

void vSecondMaterialFront(FillRun& run);
