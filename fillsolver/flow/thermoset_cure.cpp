#include "flow/thermoset_cure.h"

void vThermosetHeatCure(FillRun&) {}
