#pragma once
// QuickFill after the time step of a pass: nodal inflows repaired where the zero-shear
// pressure gives none (closed gates, links, starved front nodes) and each element's shear-rate
// estimate from its flux, which the QuickFill viscosity is evaluated at.
#include "run/fill_run.h"

void vQuickFillStep(FillRun& run);
