#pragma once
// The warpage run of a shell model, stage by stage: the command line and the working-file
// names, the report head, the input stage, the machine lines, the preparation stage, the
// solve, the results, the CPU-time and completion lines, one key, the closing HTML.
#include <string>
#include <vector>

#include "model/warp_model.h"

// `words` are the command-line words after the program name. Without "1@" the usage line
// and status 1. Returns the exit status.
int iBendSolverMain(WarpModel& run, const std::vector<std::string>& words);
int iBendSolverProgram(const WarpVariant& variant, int argc, char** argv);

// Every working-file name and install path from basePath and installDirectory; a name of
// 1024 characters or more ends the run through the message facility's fatal path.
void vBuildWarpFileNames(WarpModel& run);
// The console banner (before the report is truncated, so it stays out of the report), the
// truncated report and log-message files, the HTML head and the report's title block.
void vWriteWarpReportHead(WarpModel& run);
// The three machine lines and the thread count of the run.
void vWriteMachineLines(WarpModel& run);
// The process results with the pass flags set afresh: the stress profile (the in-mould pass
// is dropped without a usable one), the part temperatures, the shell-model processing.
void vReadWarpProcessResults(WarpModel& run);
// The preparation stage: the process results, then the fixed nodes, the wedge mesh, the
// numbering with the fixed degrees of freedom and the nodal temperatures, and the composite
// properties, in this order (the wedge rule is built where it is integrated, and the
// numbering clears the solution).
void vPrepareWarpModel(WarpModel& run);
