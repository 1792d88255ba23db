#include "flow/residual_stress.h"

void vResidualStressStep(FillRun&) {}
