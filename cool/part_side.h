#pragma once
// cool's analysis stage: the outer mould/melt iteration of the surface build on the checked
// model (full-thickness transients between the two faces of every part triangle, ".CX1"; the
// two-sided mould system; the results of every iteration).
#include "full_thickness_cycle.h"
#include "run/cool_model.h"

// The part cycle's view of the checked model: elements and equations 0-based in model order,
// the faces' start temperatures, process values in K, materials, n grid points, ".CX1".
FullThicknessCycleModel fullThicknessCycleModel(const CoolModel& model);

// The stage: the outer iteration; the run keeps the cooling time, the last iteration's view
// and the mould system.
void vSurfaceCoolAnalysis(CoolModel& model);
