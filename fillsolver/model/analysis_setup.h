#pragma once
// The analysis set-up: turns the mesh and settings of the input stage into the starting state
// of the filling analysis (node classes, extents, inlet links to the common injection node,
// starting fields, element sizes and node control volumes, the volume report).
#include "run/fill_run.h"

void vAnalysisSetup(FillRun& run);

// Marks the nodes where the part meets a line element or a part inlet (gateRegionNode) and
// the free ends of the line elements (lineEndNode).
void vClassifyNodes(FillRun& run);

// Mean triangle area, every element's coefficients, node control volumes, cavity and runner
// volume, gate element counts and node surface shares.
void vElementGeometry(FillRun& run);
