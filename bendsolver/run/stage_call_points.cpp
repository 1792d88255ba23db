// Call points of the stages that have not joined the program yet: each does nothing.
#include "run/stage_call_points.h"

void vGaussRuleWedge(WarpModel&) {}
void vSelectFixedNodes(WarpModel&) {}
void vBuildWedgeMesh(WarpModel&) {}
void vNumberEquations(WarpModel&) {}
void vClearSolution(WarpModel&) {}
void vApplyFixedNodes(WarpModel&) {}
void vCompositeProperties(WarpModel&) {}
void vSolveWarpage(WarpModel&) {}
void vWriteWarpResults(WarpModel&) {}
