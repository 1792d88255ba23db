#include "results/warp_results.h"

#include "platform.h"
#include "results/shell_shrinkage.h"
#include "results/surface_shrinkage.h"
#include "results/warp_results_file.h"
#include "results/warp_weights.h"

void vWriteWarpResults(const WarpResultsInput& input, MessageFiles& files) {
  // A shell model's sink comes from the PVT specific volume and its displacements are
  // amplified out of the plane; a surface model's sink is the thinning of its wedges and its
  // displacements are written as solved.
  const bool shell = input.modelStyle == 1;
  ShellShrinkage shrinkage;
  if (shell) vShellShrinkage(input.shrinkage, shrinkage);
  else vSurfaceShrinkage(input.surfaceShrinkage, shrinkage.sinkValue);
  const WarpWeights weights = shell ? warpWeights(input.extents, input.sides) : WarpWeights{};
  WarpSummaryTrackers trackers;
  const std::string text = sWarpResultsText(input, shrinkage.sinkValue, weights, sLocalDateTime(), trackers);
  if (!bWriteWholeFile(input.warpResultsFileName, text.data(), text.size()))
    vResultFileStop(files, input.warpResultsFileName);
  vWriteWarpSummary(files, trackers);
}
