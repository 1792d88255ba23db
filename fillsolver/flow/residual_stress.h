#pragma once
// In-mould residual stress per layer once the cavity is filled.
#include "run/fill_run.h"

void vResidualStressStep(FillRun& run);
