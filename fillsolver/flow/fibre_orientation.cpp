#include "flow/fibre_orientation.h"

void vFibreOrientation(FillRun&) {}
