#pragma once
// End-of-step control: step counters, the console and log row of the step, snapshots and
// result files, end of filling, start and end of packing (thermoplastic) or of curing
// (thermoset).
#include "run/fill_run.h"

void vEndOfStepThermoplastic(FillRun& run);
void vEndOfStepThermoset(FillRun& run);
