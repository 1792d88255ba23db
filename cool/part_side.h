#pragma once
// cool's analysis stage until its mould system is built: the part side of the first mould/melt
// iteration on the checked model (full-thickness transients between the two faces of every
// part triangle, ".CX1"), then the prepared state in the report.
#include "full_thickness_cycle.h"
#include "run/cool_model.h"

// The part cycle's view of the checked model: elements and equations 0-based in model order,
// the faces' start temperatures, process values in K, materials, n grid points, ".CX1".
FullThicknessCycleModel fullThicknessCycleModel(const CoolModel& model);

// The stage: the part side of iteration 1, then the prepared state (counts, temperatures,
// box, channel and face film coefficients, cooling time).
void vSurfaceCoolAnalysis(CoolModel& model);
