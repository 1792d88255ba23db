#include "flow/pressure_solution.h"

void vSolvePressureStep(FillRun&) {}
