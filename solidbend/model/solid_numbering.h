#pragma once
// Degrees of freedom of the solid model, its coupling to the shell mesh by nearest points, the
// 3-2-1 fixing and the nodal volume and temperature averages.
#include "model/solid_warp_model.h"
#include "vec3.h"

// Node codes: 1 polymer cells only, 0 polymer and insert cells, -1 insert cells only (no
// degrees of freedom). A cell whose material number exceeds polymerMaterialCount is an insert.
// Nodes with degrees of freedom get three consecutive numbers (x, y, z) in node order. A model
// without a polymer cell stops with a message.
void vNumberEquations(SolidWarpModel& run);

// displacement, solution and dofFixed to 0 over the degrees of freedom 1..dofCount.
void vClearSolution(SolidWarpModel& run);

// Nearest solid node of each shell node (a later shell node choosing the same solid node takes
// it over), nearest shell node of each solid node no shell node chose, nearest shell triangle
// (by centroid) of each cell's centroid; then the three fixed nodes (the requested shell nodes
// through their nearest solid nodes, else chosen among the nodes with degrees of freedom), their
// codes, constraints and local frame. Stops with D5014 when the three nodes span no triangle.
void vMapShellToSolid(SolidWarpModel& run);

// Quadrature volume of every cell (D5016 per non-positive determinant), partVolume,
// meanPositiveDet, equal nodal shares of volume and volume-weighted nodal temperatures; prints
// the degree-of-freedom and part-volume lines.
void vComputeNodalAverages(SolidWarpModel& run);

Vec3 solidNodePoint(const SolidWarpModel& run, int node);
Vec3 cellCentroid(const SolidWarpModel& run, int cell);
