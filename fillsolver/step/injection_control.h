#pragma once
// Injection boundary condition of a pass: a flow rate from the ram-speed profile (flow-rate
// control) or a gate pressure (pressure control at the maximum injection pressure, or the
// packing-pressure profile after switch-over), the working node codes of the gates, the open
// inlets and sequential gates.
#include <vector>

#include "run/fill_run.h"

void vInjectionControl(FillRun& run);
// The model's flow per flow into the part. A shell model meshes both skins of the wall and its
// side walls: its cavity volume is shellVolumeRatio times the part's, and a part flow Q fills it
// in the part's fill time, with the front of each skin at the part's speed and the pressure of
// the part's flow, when the model takes Q x shellVolumeRatio. The clock then advances by the
// model's own steps (volume over flow), as it does for a surface model (factor 1).
double dModelFlowFactor(const FillRun& run);
// timeStep of a packing pass after the fill, from 0.01 s right after it up to 1 s.
void vPackingStepFactor(FillRun& run);

// Linear interpolation of `value` over `abscissa` (both 1-based, `count` points) at x: the
// segment is the first whose right end lies beyond x, the last beyond the profile, so values
// outside are extrapolated along the end segments. One point gives its value, none gives 1.
double dProfileValue(const std::vector<double>& abscissa, const std::vector<double>& value, int count, double x);
