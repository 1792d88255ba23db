#pragma once
// The compressed-row system of the solvers and the one call that hands it to the
// multigrid kit.
#include "samg.h"

#include <span>

// A square sparse system in compressed rows, every array 1-based in memory (entry 0 is
// not part of the system). The spans view the caller's arrays; nothing is copied.
struct SparseSystem {
  int unknownCount = 0;             // n, equations
  int entryCount = 0;               // nz, stored entries
  std::span<int> rowStart;          // [1..n+1]: rowStart[1] = 1, rowStart[n+1] = nz + 1
  std::span<int> column;            // [1..nz]: 1-based column, diagonal first in every row
  std::span<double> value;          // [1..nz]
  std::span<double> rightHandSide;  // [1..n]
  std::span<double> solution;       // [1..n], written by the solve
  // Systems of several unknowns per point (nsys > 1): [1..n] the unknown (1..nsys) and the
  // point of every row. Empty for a scalar system, or to let rows cycle through the
  // unknowns (variableMap) and points follow from them (pointMap).
  std::span<int> variableMap;
  std::span<int> pointMap;
};

// The control values of one call: the kit's option setters and SAMG arguments (see samg.h).
// The defaults are those of the filling programs' pressure solve.
struct SamgControl {
  int threadCount = 1;
  int messageMode = -3;
  int galerkinType = 6;
  int nsys = 1;
  int matrix = 12;
  int nsolve = 10;
  int ifirst = 1;  // zero first approximation
  double eps = 1e-8;
  int ncyc = 110100;  // V cycles, conjugate-gradient acceleration, at most 100 iterations
  int iswtch = 5112;
  double aComplexity = 2.2;
  double gComplexity = 1.7;
  double pComplexity = 0.0;
  double wAverage = 2.4;
  double checkTolerance = -1.0;
  int dumpLevel = -2;
  int outputLevel = -2;
  // Options for systems of several unknowns per point, handed to vSetSamgSystemsOptions
  // before the call; nullptr for the defaults.
  const SamgSystemsOptions* systemsOptions = nullptr;
  // Handed to vSetSamgHierarchyKey before the call: 0 sets up the multigrid hierarchy for
  // this call alone; calls under one other key (a time step of the filling programs, whose
  // pattern stays while only the values change) keep and reuse it.
  long hierarchyKey = 0;
};

// The warpage calls: three unknowns per point, start vector from `solution` (all zero in
// those programs), accelerated cycles up to cycleLimit (1..9999) iterations.
SamgControl samgShellWarpageControl(int cycleLimit);
SamgControl samgSolidWarpageControl(int threadCount, int cycleLimit);

// Solves the system with the kit and returns its error code (samg.h: 0 converged, -1 cycle
// limit reached, > 0 error). The arrays go to the kit in its 0-based form by in-place moves:
// rowStart[1..n+1], column and value [1..nz], rightHandSide [1..n] and, for nsys > 1, the
// non-empty maps [1..n] move down one position; solution is handed over unshifted, so the
// kit writes equation i's value at solution[i-1]. Afterwards rightHandSide and solution move
// back up one position: solution[1..n] holds the solution, rightHandSide[1..n] its values
// from before the call, and entry 0 of both a copy of entry 1. A system the kit refuses
// before the solve (codes 1-5) leaves solution exactly as the caller passed it. rowStart, column, value and
// the maps stay in the moved form: they are scratch for the caller.
// With ifirst = 0 the start vector the kit sees is solution[0..n-1] as passed in, so that
// mode is meant for an all-zero solution array (as the warpage programs pass).
// n = 0 returns 0 without calling the kit; arrays shorter than the counts say return 1
// without moving anything.
int iSolveWithSamg(SparseSystem& system, const SamgControl& control = SamgControl{});
