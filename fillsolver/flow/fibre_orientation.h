#pragma once
// Fibre-orientation tensors per layer while the melt front moves.
#include "run/fill_run.h"

void vFibreOrientation(FillRun& run);
