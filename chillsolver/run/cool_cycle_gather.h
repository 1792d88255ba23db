#pragma once
// The analysis's view of a checked cooling model. The run record numbers its elements and
// equations from 1 (entry 0 unused) in the reading order part | channels | cooling surfaces |
// mould; the part cycle, the mould system, the coolant march and the result files work in
// equation order from 0. Element e of the model is element e - 1 of the view, its equation
// elementEquation[e] - 1; node numbers stay the model's.
#include "cool_analysis.h"
#include "cool_cycle_model.h"
#include "run/cool_model.h"

// Settings, materials, elements, connectors, pipes, coolant records, start wall temperatures
// and file names of the run, in the view's numbering.
CoolCycleModel coolCycleModel(const CoolModel& model);

// The outer-iteration and solver settings of "[Cool_ComputeData]" and the Gauss-Seidel stage
// the data check starts from.
CoolAnalysisSettings coolAnalysisSettings(const CoolModel& model);
