#pragma once
// The element matrix and loads of one solid cell for one solve pass: the two kinds of the
// cell's material mixed by its kind-1 share, averaged over its fibre orientation and turned
// from its principal directions into global axes; the thermal load of its cooling to the
// reference temperature (not in the in-mould pass of a two-pass run) and the release of its
// in-mould stress; the degrees of freedom of fixed nodes 2 and 3 in the support frame.
#include "cell_matrix.h"
#include "model/solid_warp_model.h"

CellKind solidCellKind(int nodeCount);

// The cell's principal directions as rows: flow, cross-flow, normal.
Mat3 cellRotation(const SolidWarpModel& run, int cell);

// The kind-mixed material constants of a polymer cell (kind 1 weighs f, kind 2 weighs 1 - f).
KindConstants mixedKindConstants(const SolidWarpModel& run, int cell);

// The pointwise input of a polymer cell for pass 1 or 2.
CellInput solidCellInput(const SolidWarpModel& run, int cell, int pass);

// Ke (3n x 3n, row-major) and fe of a cell; false for an insert cell, which adds no stiffness
// and is not evaluated (its material has no constants).
bool bBuildElementMatrix(const SolidWarpModel& run, int cell, int pass, double* Ke, double* fe);
