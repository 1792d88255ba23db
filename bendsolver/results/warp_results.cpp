#include "results/warp_results.h"

#include "platform.h"
#include "results/shell_shrinkage.h"
#include "results/warp_results_file.h"
#include "results/warp_weights.h"

void vWriteWarpResults(const WarpResultsInput& input, MessageFiles& files) {
  ShellShrinkage shrinkage;
  vShellShrinkage(input.shrinkage, shrinkage);
  const WarpWeights weights = warpWeights(input.extents, input.sides);
  WarpSummaryTrackers trackers;
  const std::string text = sWarpResultsText(input, shrinkage.sinkValue, weights, sLocalDateTime(), trackers);
  if (!bWriteWholeFile(input.warpResultsFileName, text.data(), text.size()))
    vResultFileStop(files, input.warpResultsFileName);
  vWriteWarpSummary(files, trackers);
}
