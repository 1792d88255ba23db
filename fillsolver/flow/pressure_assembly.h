#pragma once
// Assembly of the pressure equation of the filled region,
//   Σ_e S_e K_e p  -  C p  =  R          (one row per filled node, unknown p in dyn/cm²)
// with S_e the element fluidity, K_e the geometric coefficients of the mesh graph, and,
// once the cavity is full, the lumped compressibility of the melt from the linearised
// change of ln ρ over the step: C_j = V_j β / Δt, R_j = V_j (ln ρ(ps, T) - β ps - ln ρ(ps, T_old)) / Δt,
// β = ρ'/ρ at the step-start pressure ps, V_j the node's share of the element volume over the
// whole gap. Melt-front nodes are held at p = 0 and empty nodes take no part. Under pressure
// control the columns of the open inlets move to the right-hand side at the gate pressure and
// each inlet row's diagonal is 1, so its unknown becomes the inflow the gate delivers.
//
// Reproducible sums: the element terms are computed in parallel into per-element scratch,
// then added serially in ascending element order (the order of a one-thread run), so the
// assembled system is bit-identical for every thread count.
#include <vector>

#include "run/fill_run.h"

// The sparse system of one pressure solution. The pattern is built once per solution (the
// filled set changes only between steps); the working copies handed to the solver are
// restored from it before every assembly, since the solver leaves them shifted.
struct PressureMatrix {
  int equationCount = 0;
  int entryCount = 0;
  std::vector<int> patternRowStart;  // [1..n+1], rows in equation order, diagonal first
  std::vector<int> patternColumn;    // [1..nz]
  // Position in value[] of entry (j, k) of listed element l at [9 (l - 1) + 3 j + k]; 0 when
  // node j or k is not an equation.
  std::vector<int> elementSlot;
  std::vector<int> rowStart, column;  // working copies for the solver
  std::vector<double> value;
};

// The pattern of the filled nodes (state above 1, numbered 1..equationCount in ascending node
// order): each row lists its own equation and then its filled neighbours in adjacency order.
// Also the value position of every element entry; an entry missing from its row stops the
// run with an internal error.
void vBuildPressurePattern(FillRun& run, PressureMatrix& matrix);

// The element matrix M (3 x 3, row-major; a two-node element uses the upper 2 x 2) and the
// compressibility source R of element e. Pure.
void vAssembleElement(const FillRun& run, int e, double M[9], double R[3]);

// value[] and rightHandSide (which the caller has zeroed and given its flow-rate sources):
// element terms (in packing, in parallel by blocks of listed elements), serial scatter in
// ascending element order, inlet moves under
// pressure control, inlet diagonals set to exactly 1.
// The wall time of the two phases is added to elementSeconds and scatterSeconds when given.
void vAssemblePressureMatrix(FillRun& run, PressureMatrix& matrix, double* elementSeconds = nullptr,
                             double* scatterSeconds = nullptr);
