#include "flow/gap_temperature.h"

void vSolveGapTemperature(FillRun&) {}
