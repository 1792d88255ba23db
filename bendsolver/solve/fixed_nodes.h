#pragma once
// The 3-2-1 support that holds the free part against rigid motion, and the numbering of the
// equations: three displacement components per wedge node; at the support, the bottom node of
// column 1 keeps none, that of column 2 one (along axis 1 of the support frame) and that of
// column 3 two (in the plane of the three nodes).
#include "warp_solve_data.h"

// The boundary nodes (part numbering): the three given when all are non-zero, else all three
// chosen over the nodes of the part triangles in order of first use: node 1 nearest the
// centroid (the first of equals), node 2 farthest from node 1 (the first of equals), node 3
// the largest triangle with them (the last of equals). Writes the three to the report.
void vSelectFixedNodes(const WarpSolveInput& in, WarpSolution& out);

// Node status 1 for every wedge node (-1 for any other node), degrees of freedom 3n - 2 .. 3n
// of wedge node n, partner nodes bottom <-> top, and cleared constraints and displacements.
void vNumberEquations(const WarpSolveInput& in, WarpSolution& out);

// Removes the support's six degrees of freedom, checks the support triangle (an area of
// 1e-8 cm² or less stops the run with D5014), builds the support frame, averages the
// temperatures onto the nodes and writes the degree-of-freedom line.
void vApplyFixedNodes(const WarpSolveInput& in, WarpSolution& out);
