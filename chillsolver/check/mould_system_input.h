#pragma once
// The mould system's view of a checked cooling model: every element as a boundary element in
// element (= equation) order with its coefficient, fluid and start wall temperature. The data
// check has turned the normals as the kernels need them: part triangles and cooling surfaces
// out of the steel (into the melt or coolant), the mould exterior away from the box centre.
#include "influence_matrix.h"
#include "run/cool_model.h"

MouldSystemInput mouldSystemInput(const CoolModel& model);
