#pragma once
// The stages of the cooling-channel network solver, in the order of a run.
#include <string>
#include <vector>

#include "pipe_network.h"

// The whole program: `words` are the command-line words after the program name. Returns the
// exit status (0 finished, 1 usage or a coded stop).
int iPipeMain(PipeNetwork& net, const std::vector<std::string>& words);

// Report head: the console banner, the HTML head and the title block.
void vWritePipeReportHead(PipeNetwork& net);

// Input: channel geometry and "[Pipes_ProcessData]". Stops the run (status 1) on an input
// error; D5006 stops it once the whole input has been read and reported.
void vReadPipeInput(PipeNetwork& net);
void vReadPipeHeaders(PipeNetwork& net);
void vAllocatePipeModel(PipeNetwork& net);
void vReadPipeProcessData(PipeNetwork& net);
void vReadPipeGeometry(PipeNetwork& net);
void vPrintPipeElementSummary(PipeNetwork& net);
void vCheckChannelAspectRatio(PipeNetwork& net);
void vClearPipeArrays(PipeNetwork& net);

// Manifold flow: per pipe the flood fill from its inlet, the nodal pressures and element
// flows, and the baffles and bubblers; then the isolated elements.
void vSolveManifolds(PipeNetwork& net);
void vBuildNodeElementLists(PipeNetwork& net);
void vTraceManifold(PipeNetwork& net, int pipe);
void vSolveManifoldPressure(PipeNetwork& net, int pipe);
// Baffle or bubbler `element` of the current manifold: the mean flow of its adjacent channels
// and the drop of that flow, which sets the pressure of its free end.
void vSolveBaffleBubbler(PipeNetwork& net, int pipe, int element);

// The pipe-results file ".PI2".
void vWritePipeResults(PipeNetwork& net);
