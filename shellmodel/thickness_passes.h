#pragma once
// The wall-thickness passes of the shell-model processing. After the thickness of every
// element has been replaced by the wall thickness that modelprep measured, these passes make
// the field usable: holes are filled from the neighbours, triangles far too thick (a side
// wall measured across the part, a rib) take the thickness of the nearest ordinary wall,
// isolated outliers are smoothed and the range is bounded. They work on the triangles among
// the elements 1..elementCount; line elements keep their diameter. The passes that read
// neighbours build the neighbour table when it is not current.
#include "shell_model.h"

namespace shellmodel {

// The node-element list of the elements 1..elementCount (mesh_topology.h), unless current.
void vBuildNodeElementList(ShellModel& m);
// The triangle edge-neighbour table (elementNeighbours, row 0 the count, a triangle sharing
// two edges listed twice) from the node-element list, unless current.
void vBuildElementNeighbours(ShellModel& m);
// Releases the neighbour table once the model processing no longer needs it.
void vReleaseElementNeighbours(ShellModel& m);

// One pass: a triangle thinner than 1e-12 takes the mean of its neighbours thicker than 1e-8,
// or the mean g of all triangles thicker than 1e-12 when none is; every value read is the one
// from before the pass.
void vFillMissingThickness(ShellModel& m);

// typicalThickness from a 1000-edge histogram of the thicknesses (weights n^1.5, so the most
// common wall dominates; twice the weighted mean edge); triangles at or above it, or at or
// above 0.2 maxExtent, are flagged in thickElement, their nodes classed in
// nodeThicknessClass, and each takes the thickness of the nearest unflagged triangle whose
// centroid lies closer than typicalThickness. Without a triangle nothing is done; a histogram
// that holds no value gives typicalThickness = 2 x the mean bounded thickness.
void vCorrectThickElements(ShellModel& m);

// Two passes: a triangle thinner than half of every neighbour, then one thicker than twice
// every neighbour, takes the mean of its neighbours.
void vCorrectThicknessOutliers(ShellModel& m);

// Two passes: a triangle below 1 % of a neighbour takes that neighbour's thickness; then one
// below 0.001 of the mean, or above 3 typicalThickness, takes the mean.
void vLimitThicknessRange(ShellModel& m);

}  // namespace shellmodel
