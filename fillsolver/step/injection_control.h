#pragma once
// Injection boundary condition of a pass: a flow rate from the ram-speed profile (flow-rate
// control) or a gate pressure (pressure control at the maximum injection pressure, or the
// packing-pressure profile after switch-over), the working node codes of the gates, the open
// inlets and sequential gates.
#include <vector>

#include "run/fill_run.h"

void vInjectionControl(FillRun& run);
// timeStep of a packing pass after the fill, from 0.01 s right after it up to 1 s.
void vPackingStepFactor(FillRun& run);

// Linear interpolation of `value` over `abscissa` (both 1-based, `count` points) at x: the
// segment is the first whose right end lies beyond x, the last beyond the profile, so values
// outside are extrapolated along the end segments. One point gives its value, none gives 1.
double dProfileValue(const std::vector<double>& abscissa, const std::vector<double>& value, int count, double x);
