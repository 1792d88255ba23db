#pragma once
// Shell-model processing: turns the outer-skin triangles of a shell model into an analysable
// equivalent gap (thickness from the model-processing program, pairing, connectors).
#include "fill_run.h"

// May append connector elements (activeElementCount grows).
void vShellModelProcessing(FillRun& run);
