#include "flow/second_material.h"

void vSecondMaterialTransport(FillRun&) {}
