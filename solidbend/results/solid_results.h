#pragma once
// The last stage of a solid warpage run: the linear shrinkage of every solid node, the
// warpage results file ".WR2" on the nodes of the shell mesh (each takes the displacement of
// its nearest solid node; values in mm), and the warpage summary in the report.
//
// ".WR2": the results-file head ("WARP/Varid3U Warpage Results File"), the style block with
// "1" after an in-mould pass else "0", then without empty lines between them
//   [Warp_ResultsStr]           24001-24003 Dx Dy Dz, 24005 |D| (ExType 1), 24004 shrinkage (ExType 0)
//   [Warp_Residual_ResultsStr]  24301-24303, 24305: the in-mould pass (two-pass runs only)
//   [Warp_Thermal_ResultsStr]   24601-24603, 24605: last pass minus in-mould pass
#include <string>

#include "model/solid_warp_model.h"
#include "warp_results_rows.h"

// Per cell the linear shrinkage from the specific volume at 1e6 dyn/cm² between 298 K and the
// cell's temperature, kinds mixed by the kind-1 share, 0 for an insert cell (tested before any
// table is read); each node takes the mean over its cells weighted by their volumes (0 for a
// node no cell of positive volume weighs). Fills nodeShrinkage.
void vComputeNodalShrinkage(SolidWarpModel& run);

// The whole file text with `dateTime` (24-character calendar form); fills the trackers from
// the rows of the first section.
std::string sSolidWarpResultsText(const SolidWarpModel& run, const std::string& dateTime,
                                  WarpSummaryTrackers& trackers);

// The summary 25201-25204 in mm and inches between two rules of 96 dashes.
void vWriteSolidWarpSummary(MessageFiles& files, const WarpSummaryTrackers& trackers);

// Shrinkage, the file written whole (a file that cannot be written stops the run with status
// 1), then the summary.
void vWriteSolidWarpResults(SolidWarpModel& run);
