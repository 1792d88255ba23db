#pragma once
// The stages of the warpage run after the process results, on the run's model: each builds a
// view of the model's arrays (nothing copied) and runs the stage of the solve or the results
// library into the run's solution.
#include "model/warp_model.h"
#include "results/warp_results_input.h"

// The view of the model the solve stages read. The spans point into `run`; the view lives
// no longer than the arrays it sees (they are not resized after the process results).
WarpSolveInput warpSolveInput(WarpModel& run);

// The fixed nodes, the wedge mesh, the equation numbering with the 3-2-1 support and the
// nodal temperatures, and the material constants of the kinds, into run.solution.
void vPrepareWarpSolve(WarpModel& run);
// The in-mould and demoulding passes into run.solution's displacements.
void vSolveWarpage(WarpModel& run);

// The view the results stage reads, from the model and its solution. `tait` holds the PVT
// records of the two kinds the view points at.
WarpResultsInput warpResultsInput(const WarpModel& run, TaitCoefficients (&tait)[3]);
// Sink values, ".WR2" and the warpage summary of the report.
void vWriteWarpResults(WarpModel& run);
