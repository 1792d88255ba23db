#pragma once
// Temperature and degree of cure of a reactive material across the gap, coupled through the
// heat of reaction.
#include "run/fill_run.h"

void vThermosetHeatCure(FillRun& run);
