#pragma once
// The part geometry of the warpage run (".PG2"): the pre-read that waits for the file and fixes
// the model style, and the full reading at the end of the input stage: model arrays,
// connectivity, thickness, coordinates, the part's extents, the count and shape checks and the
// model summary. Element and node numbers outside 1..E and 1..N, numbers given twice and
// element nodes outside 1..N stop the run (D4006, D4008, D4012), so nothing is stored past
// the arrays.
#include "model/warp_model.h"

void vPreReadGeometry(WarpModel& run);
void vReadWarpGeometry(WarpModel& run);

// Sizes every model array from E and N (zero-filled; inverseGapFactor 1).
void vAllocateModelArrays(WarpModel& run);
// meanNode*, occupiedCentre* and the ranked extents from the nodes of triangles.
void vComputePartExtents(WarpModel& run);
// D4002-D4005, all printed, then one stop (one key, status 1).
void vCheckModelCounts(WarpModel& run);
// The number of triangles whose circumradius / inradius is 10 or more and of runners whose
// length / (2 diameter) is 10 or less. Counts only.
void vCheckAspectRatio(WarpModel& run);
void vWriteModelSummary(WarpModel& run);
