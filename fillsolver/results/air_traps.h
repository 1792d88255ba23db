#pragma once
// The air-trap block "[Atrp_ResultsStr]" of the filling results file (".FR2"; ".FR1" in the
// surface build): the nodes where air is caught between melt fronts at the end of filling.
//
// Air is trapped at a node the melt reached only in the last filling step (filledLastStep)
// when the part is all but full, and at every node still unfilled then: the fronts closed
// around it. The marks (ResultHistory::airTrapMark, -2) accumulate over the calls of a run.
//
// Call points: the end-of-step controls, right after the filling results file was rewritten
// (vWriteFillResultsFile or vWriteThermosetFillResults) and before vWriteVelocityResults,
// with cleanUp 1 at the end of filling and 0 at each intermediate snapshot; not after a
// short shot. The filling step sets filledLastStep for the nodes it filled.
#include "run/fill_run.h"

// Marks the trapped nodes when filledVolume / cavityVolume >= 0.995 or fewer than 3 nodes are
// unfilled; with cleanUp 1 clears every mark none of whose adjacent nodes (nodeAdjacency, the
// node itself left out) is marked, as the marks stood before the clean-up; a node without
// adjacent nodes is cleared too. Then appends the block with one row per marked node, or
// nothing (the file is not opened) when no node is marked.
void vWriteAirTraps(FillRun& run, int cleanUp);
