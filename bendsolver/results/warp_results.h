#pragma once
// The last stage of a shell warpage run: the sink value of every node by the shell rule, the
// warpage results file (built whole, then written at once, so a reader never finds half a
// file), and the warpage summary in the report. A results file that cannot be written is a
// stop with status 1; the summary is not written then.
#include "message.h"
#include "results/warp_results_input.h"

void vWriteWarpResults(const WarpResultsInput& input, MessageFiles& files);
