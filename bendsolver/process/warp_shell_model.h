#pragma once
// The warpage run's side of the shell-model processing (shellmodel/, warpage rules): the part
// elements 1..E and the nodes copied into a ShellModel, the processing (the shell-model cache
// when it matches the mesh, else modelprep's output, the thickness passes and the pairing),
// and what the run keeps of it copied back: the walls and opposite elements of the part
// elements, the node positions and factors (a cache brings its own), corner nodes, link counts
// and the typical thickness. The link elements live in the processing and its cache only: the
// run rebuilds its element list from the part-geometry file afterwards.
#include "model/warp_model.h"
#include "shell_model.h"

shellmodel::ShellModel shellModelOf(const WarpModel& run);
shellmodel::ShellJob shellJobOf(WarpModel& run);
void vTakeShellModel(WarpModel& run, const shellmodel::ShellModel& model);

void vShellModelProcessing(WarpModel& run);
