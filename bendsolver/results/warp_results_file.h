#pragma once
// The warpage results file ".WR2" of a shell model, in the results-file grammar:
//   head          rule, " ** WARP/Varid3U Warpage Results File **", date, path, rule, two " "
//   style block   "[Type_ofStyleStr]", "00001", "1" when the in-mould pass ran else "0", "[EOF]"
//   nine blocks   (six without the in-mould pass), no empty line between them, each N rows
//                 keyed by the part-geometry node, values in mm (the model's cm x 10):
//   1 Warp_ResultsStr                     D + amp(D), its length, the sink value   (D: last pass)
//   2 Warp_ResultsStr_Shrinkage           D
//   3 Warp_ResultsStr_Warpage             amp(D + I)                              (I: in-mould pass)
//   4 Warp_Residual_ResultsStr            I + ampL(I)
//   5 Warp_Residual_ResultsStr_Shrinkage  I
//   6 Warp_Residual_ResultsStr_Warpage    amp(I)
//   7 Warp_Thermal_ResultsStr             (D - I) + amp(D - I)
//   8 Warp_Thermal_ResultsStr_Shrinkage   D
//   9 Warp_Thermal_ResultsStr_Warpage     amp(D)
// Every displacement is the mid-surface value of a node: the mean of its bottom wedge node and
// the partner on the opposite face, component by component. A part node that no triangle uses
// has a row of zeros. Sections 4-6 are written only after an in-mould pass; without one, I is 0
// and sections 7-9 repeat sections 1-3 value for value.
#include <span>
#include <string>

#include "message.h"
#include "results/warp_results_input.h"
#include "results/warp_weights.h"
#include "warp_results_rows.h"

// The extremes of section 1 for the summary: WarpSummaryTrackers, shared with the solid solver.
// The whole file text. `sinkValue` is indexed by wedge node; `dateTime` is the 24-character
// calendar form. Fills `trackers` from the rows of section 1.
std::string sWarpResultsText(const WarpResultsInput& input, std::span<const double> sinkValue,
                             const WarpWeights& weights, const std::string& dateTime, WarpSummaryTrackers& trackers);

// The summary 25201-25205 in mm and inches into the report, between two rules of 96 dashes.
void vWriteWarpSummary(MessageFiles& files, const WarpSummaryTrackers& trackers);
