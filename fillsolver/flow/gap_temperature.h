#pragma once
// Temperature across the half gap of every filled element (K): conduction to the mould wall,
// convection by the melt flow, viscous heating, frozen layers.
#include "run/fill_run.h"

void vSolveGapTemperature(FillRun& run);
