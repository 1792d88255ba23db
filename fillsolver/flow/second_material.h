#pragma once
// Transport of the second material's fraction across the gap in two-material injection.
#include "run/fill_run.h"

void vSecondMaterialTransport(FillRun& run);
