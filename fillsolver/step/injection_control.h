#pragma once
// Injection boundary condition of a pass: a flow rate from the ram-speed profile (flow-rate
// control) or a gate pressure (pressure control at the maximum injection pressure, or the
// packing-pressure profile after switch-over), the working node codes of the gates, the open
// inlets and sequential gates.
#include <vector>

#include "run/fill_run.h"

// `stepFollows` is false for the call at the end of the fill, after which no step is taken
// in the same pass: the packing clock then reads the end of the step just taken.
void vInjectionControl(FillRun& run, bool stepFollows = true);
// Ends of the packing clock closer than this count as reached (s): the sums of step lengths
// that land on the holding time and on the total packing time carry rounding.
inline constexpr double kPackingClockTolerance = 1e-9;
// The holding time has passed: the step now taken (or just taken) ends after it.
bool bHoldingOver(const FillRun& run);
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
