#pragma once
// The stages of the warpage run that follow the process results: the wedge integration rule,
// the fixed nodes, the wedge mesh, the equation numbering, the cleared solution, the fixed
// degrees of freedom, the composite properties, the solve and the results. Each is a call
// point on the run here, so the run goes through to its closing lines; the stage replaces its
// call point when it joins the program.
#include "model/warp_model.h"

void vGaussRuleWedge(WarpModel& run);
void vSelectFixedNodes(WarpModel& run);
void vBuildWedgeMesh(WarpModel& run);
void vNumberEquations(WarpModel& run);
void vClearSolution(WarpModel& run);
void vApplyFixedNodes(WarpModel& run);
void vCompositeProperties(WarpModel& run);
void vSolveWarpage(WarpModel& run);
void vWriteWarpResults(WarpModel& run);
