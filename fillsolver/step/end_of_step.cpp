#include "step/end_of_step.h"

void vEndOfStepThermoplastic(FillRun&) {}
void vEndOfStepThermoset(FillRun&) {}
