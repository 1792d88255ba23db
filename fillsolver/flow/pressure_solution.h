#pragma once
// Melt pressure of the step on the filled region (dyn/cm²): element fluidity, assembly of the
// pressure equation and its relaxed iteration through the sparse solver.
#include "run/fill_run.h"

void vSolvePressureStep(FillRun& run);
