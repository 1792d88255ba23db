#pragma once
// Element fluidity of the pressure equation: the gapwise integral that turns the pressure
// gradient into a flow.
//   triangle (a gap of thickness h):  S = ∫_0^{h/2} z² / η(τ = z |∇p|) dz    (cm⁵/(dyn s))
//   runner (a pipe of diameter d):    S = π/2 ∫_0^{d/2} r³ / η(τ = r |∇p| / 2) dr  (cm⁶/(dyn s))
// so that the flux through a runner is S Δp / L, Hagen-Poiseuille π R⁴ Δp / (8 η L) for a
// Newtonian melt. Both integrals are trapezoid sums over the gapwise layers 1..L (layer 1 on
// the mid-plane or centre line, layer L at the mould wall), evaluated at each node of the
// element with its layer temperatures and averaged over the nodes. The viscosity pressure is
// the mean nodal pressure, at least 1e6 dyn/cm²; the wall layer takes the mean mould-wall
// temperature of the element. Links and connectors (two-node, negative type) keep the
// fluidity the pressure solution gives them.
#include "run/fill_run.h"

// The fluidity of element e from the current pressures (by equation number). Pure: reads
// the run, writes nothing, so parallel loops may call it for different elements. Its Newton
// iterations of the shear-thinning factors start from the element's factors that the loop
// below kept (layerShearFactor), which changes the result only within their tolerance.
double dElementFluidity(const FillRun& run, int e);
// The QuickFill form: every layer at the consistency of the element's QuickFill shear rate,
// no pressure gradient, every layer (the wall too) at the layer temperature rule.
double dElementFluidityQuickFill(const FillRun& run, int e);

// elementFluidity[e] from the current pressures (one element; the flow sums use it).
void vElementFluidity(FillRun& run, int e);
void vElementFluidityQuickFill(FillRun& run, int e);

// elementFluidity of every element of the active list, in parallel on the run's thread
// count (static schedule): the QuickFill form while nodes are unfilled and the zero-shear
// fluidity is selected, else the full form. Each element writes only its own entry, so the
// result does not depend on the thread count. Keeps every element's layer factors and
// gradient in layerShearFactor, the starts of the next pass: sized here for the elements of
// the active list and grown (the rows kept) when the list reaches further.
void ompElementFluidity(FillRun& run);

// The thread count of a parallel loop over `count` elements: the run's, but no more than one
// thread per 64 elements (a small loop is not worth waking a thread for), at least 1. The
// results do not depend on it.
int iParallelThreads(const FillRun& run, int count);
