#pragma once
// Net melt fluxes at the inlets and along the melt front from the solved pressures: the flux
// into node i of element e is (coefSelf p_i + coefA p_A + coefB p_B) S_e (cm³/s), summed over
// the node's elements in ascending element order.
#include "run/fill_run.h"

// The flux into `node` from element e at the current pressures (0 when e does not hold it).
double dElementNodeFlux(const FillRun& run, int node, int e);

// flowRate = -Σ over the inlets (positive working code) of their net inflow nodeInflow, each
// element's fluidity recomputed first (elements of type -1 and above).
void vGateFlowSum(FillRun& run);
// frontFlowRate = Σ over the melt-front nodes of their net inflow nodeInflow from the flow
// elements (type 0 and above), at the fluidity of the last solution.
void vFrontFlowSum(FillRun& run);
