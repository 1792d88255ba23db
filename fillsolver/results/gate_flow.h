#pragma once
// The gate-flow file (base path + ".QX2", the surface build ".QX1"): the melt flow through the
// gate-monitor nodes of the boundary conditions over the filling.
//
//   line 1   "%d\n"      the monitor-node count
//   line 2   "%d   "     each monitor node, then "\n"
//   rows     "%lf  "     the analysis time (s), then "%lf  " the flow at each monitor node
//                        (cm³/s), then "\n"; one row per call of vWriteGateFlow
#include <functional>
#include <optional>

#include "run/fill_run.h"

// Creates the file with its two head lines. A file that cannot be created is reported as a
// warning and the run goes on without it.
void vWriteGateFlowHead(FillRun& run);

// The flow into `node` through `element` as the pressure equation forms it,
// (coefA p(A) + coefSelf p(node) + coefB p(B)) x fluidity, with p the pressure by equation
// number and the element's fluidity recomputed first (cm³/s); std::nullopt when the node is
// not a node of the element.
using ElementNodeFlow = std::function<std::optional<double>(FillRun& run, int node, int element)>;

// Appends one row: for a filled monitor node (nodeState above 1) the flow is half the sum of
// |element flow| over the elements of type -1 or more that hold the node (the node-element
// lists), the sum (in the model's flow) left in the node's nodeInflow entry; the row shows the
// part's flow, that flow over the shell model's volume ratio (dPartFlowRate, as the progress
// rows); a node not yet filled shows 0. A file
// that cannot be opened for appending gets no row (its head was reported when it failed).
void vWriteGateFlow(FillRun& run, const ElementNodeFlow& flow);
