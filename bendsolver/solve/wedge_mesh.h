#pragma once
// The wall of the part as one six-node wedge per part triangle: the triangle's nodes doubled
// into a bottom and a top wedge node, the wedge spanning half the wall thickness below and
// above the triangle along its normal (X = P -/+ h, h = t n / 2). The stored coordinates of
// both nodes of a column are the part node's; the offset is the wedge's own.
#include "warp_solve_data.h"

// Numbers the distinct part nodes of the triangles 1..W in order of first use (bottom wedge
// node k, top W + k), gives nodes used only by line elements the numbers 2W + 1, ... (code
// -(2W + k) in wedgeNodeOfNode), renumbers the element nodes, builds each wedge's half-thickness
// vector (D5015 for a degenerate triangle, which stays a flat wedge) and maps the boundary
// nodes to their bottom wedge nodes. A boundary node outside 1..nodeCount or on no part
// triangle stops the run with a message naming it.
void vBuildWedgeMesh(const WarpSolveInput& in, WarpSolution& out);

// The wedge of triangle e at its own nodes: bottom P_k - h, top P_k + h.
CellNodes wedgeNodes(const WarpSolution& out, int e);

// Integrates every wedge once with its own determinants (D5016 for every point where it is
// not positive) and averages the face temperatures onto the wedge nodes, weighted by the
// share V/6 of each wedge's volume; meanPositiveDeterminant is the mean of the positive
// determinants at the last rule point. Temperatures are divided only where the node's volume
// is positive; a node without positive volume keeps 0 K.
void vAverageToNodes(const WarpSolveInput& in, WarpSolution& out);
