#pragma once
// The filling step: injection control (ram-speed and pressure profiles, switch-over, packing
// profile, end of holding), the melt-front advance by the time step that fills the next node,
// and the stop tests of a short shot and of a region the melt cannot reach.
//
// Front advance (volume bookkeeping): every melt-front node i receives the net inflow Q_i of
// its elements (only inflow counts) plus its inlet share; the step is the shortest time in
// which a front node fills, dt = min (1 - fill_i) V_i / Q_i, after which the time step is the
// volume filled over the injection flow rate, so a flow-rate controlled fill takes exactly
// cavity volume / flow rate.
#include "run/fill_run.h"

void vFillingStep(FillRun& run);
// Front advance under either control; ends with the active elements and the start values
// of the newly reached nodes.
void vFlowRateStep(FillRun& run);
// Pressure-controlled pass: gate pressure at the first inlet, the short-shot test, inlets
// filled, then the front advance.
void vPressureStep(FillRun& run);
// Active element list (elements with a filled node, in element order), node volume shares of
// the active elements, nodes of active elements marked reached.
void vUpdateFillState(FillRun& run);

// What the fill had reached when it last advanced, and the filling steps since then.
struct FillProgress {
  double fillFraction = -1.0;
  int stalledSteps = 0;
};
// Every filling step of a sound fill fills the front node that sets its time step, so the
// filled fraction grows at every step: the benchmark plates (shell, runner and surface plates
// of 2000 and 6000 triangles) and the example jobs never take a step without. A fill whose
// fraction has not grown over this many steps (a nan fill, a part so large that the melt
// fills none of it in the precision of the fraction, while the time runs on) never ends.
inline constexpr int kStalledStepLimit = 100;
// Called after each filling step while nodes are unfilled: stops the run (status 1) with the
// filled fraction and time, after writing the results of the part filled so far as a short
// shot does, once the filled fraction has not grown over kStalledStepLimit steps.
void vCheckFillProgress(FillRun& run, FillProgress& progress);
