#pragma once
// The filling step: injection control (ram-speed and pressure profiles, switch-over, packing
// profile, end of holding), the melt-front advance by the time step that fills the next node,
// and the stop tests of a short shot.
#include "run/fill_run.h"

void vFillingStep(FillRun& run);
