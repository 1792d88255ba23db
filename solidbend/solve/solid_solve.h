#pragma once
// The linear system of the solid warpage analysis and its solve: connectivity in parallel
// loops, the compressed-row pattern of the free degrees of freedom (3 for a node of polymer
// cells, also when insert cells share it; 1 for fixed node 2 along axis 1; 2 for fixed node 3
// in the plane of the support; none for fixed node 1 and nodes of insert cells only), the
// serial assembly of the polymer cells, rows turned for a negative diagonal, the multigrid
// solve with the rigid rotations of the node positions, and the displacements turned back
// into global axes. With a residual-stress profile an in-mould pass comes first.
#include "cell_assembly.h"
#include "model/solid_warp_model.h"

// Free components of a node by its code.
int iFreeComponents(int nodeCode);

// What one run of the solve took, for the benchmark and the tests.
struct SolidSolveFigures {
  int rowCount = 0;
  long long entryCount = 0, storedCapacity = 0;
  int largestNeighbourCount = 0;
  int iterations = 0;  // of the last pass
  int solverCode = 0;  // of the last pass
  int turnedRows = 0;  // of the last pass
  double connectivitySeconds = 0.0, patternSeconds = 0.0, elementSeconds = 0.0, assemblySeconds = 0.0;
  double setupSeconds = 0.0, solveSeconds = 0.0;  // of the last pass
};

// Leaves the last pass's displacements (cm, by degree of freedom) in `displacement` and a copy
// in `solution`; after a two-pass run the in-mould pass's in `inMoldDisplacement`.
SolidSolveFigures vSolveWarpage(SolidWarpModel& run);
