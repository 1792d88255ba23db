#pragma once
// The mould's boundary-element system: one equation per element (its wall temperature), in
// element order. A source j of film coefficient h_j towards a fluid at T_j has the normal
// gradient a_j T_wall − b_j with a_j = −h_j / k_m and b_j = a_j T_j (the mould exterior:
// h = 50000 erg/(s·cm²·K) towards the ambient air). Row r of receiver i reads
//
//   (Σ_j H_ij) T_r + Σ_j (a_j G_ij − H_ij) T_j = Σ_j b_j G_ij,
//
// divided by its largest coefficient magnitude (`rowScale`). Every coefficient of every row is
// kept, in single precision, row-major (U² floats). The right-hand side holds the loads of
// every source; the update of a later iteration recomputes the G of the sources whose fluid
// or coefficient changes (part triangles, cooling surfaces, runners) and brings their column
// terms to the current a_j, so the system always follows the current coefficients. Mould-
// exterior and channel loads stay those of the first assembly.
//
// Rows are assembled in parallel, each row by one thread over its sources in element order,
// so the system is the same to the bit for any thread count.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "influence_row.h"
#include "message.h"

// What the mould system reads of the model, in element (= equation) order. Element numbers
// must be unique (a pair of one number is a self pair).
struct MouldSystemInput {
  std::vector<BoundaryElement> elements;
  std::vector<int> filePosition;         // position of each element in its file (C2004); empty: index + 1
  std::vector<double> filmCoefficient;   // h_j, erg/(s·cm²·K); not read for the mould exterior
  std::vector<double> fluidTemperature;  // T_j, K (melt, coolant); not read for the mould exterior
  std::vector<float> startWallTemperature;  // K, the first iteration's start values
  int meltSideCount = 0;                 // part triangles, runners and cooling surfaces
  double mouldConductivity = 0;          // k_m, erg/(s·cm·K)
  double ambientTemperature = 0;         // K
  double coolantTemperature = 0;         // K, the lowest coolant: no melt may lie below it
};

// Film coefficient of the mould exterior towards the ambient air, erg/(s·cm²·K).
constexpr double kMouldExteriorFilmCoefficient = 50000;

struct SourceTerms {
  double a = 0;  // −h / k_m, 1/cm
  double b = 0;  // a · T_fluid, K/cm
};

// a_j and b_j of element j by its kind (the mould exterior towards the ambient air).
SourceTerms vSourceTerms(const MouldSystemInput& in, int j);

// 1 for part triangles and cooling surfaces (the melt side of the pivot search), else 0.
inline int iEquationSide(int kind) { return kind == kPartTriangle || kind == kCoolingSurface ? 1 : 0; }

struct MouldSystem {
  int U = 0;
  std::vector<int> kind;              // element kind of each equation
  std::vector<float> matrix;          // U x U, row-major, each row divided by its rowScale
  std::vector<float> rightHandSide;   // divided by rowScale
  std::vector<float> constantRowLoad; // mould-exterior and channel loads, not divided
  std::vector<float> droppedRowLoad;  // loads of coefficients taken out of a row: none, 0
  std::vector<float> rowScale;        // largest coefficient magnitude of the assembled row
  std::vector<int> rowPivotColumn;    // 0-based pivot column of each row (a permutation)
  std::vector<double> matrixA;        // the a_j the matrix columns hold now
  int mouldExteriorCount = 0;
  float& at(int r, int c) { return matrix[static_cast<std::size_t>(r) * U + c]; }
  float at(int r, int c) const { return matrix[static_cast<std::size_t>(r) * U + c]; }
  const float* row(int r) const { return matrix.data() + static_cast<std::size_t>(r) * U; }
};

// C2009 over the part triangles and runners in element order: a melt below the coolant prints
// "\n !! Error C2009 !!  Polymer-part elm. %5d temp.=%8.2lf below Coolant temp. \n" at level 1
// with the element's index and temperature and ends the run with exit status 0.
void vCheckMeltAboveCoolant(const MouldSystemInput& in, MessageFiles& files);

// First assembly on `threads` threads: C2009, every row whole, the progress lines
// "\n   Geometric processing is completed %3d %%\n" at level 100 (every max(1, E/10) rows, at
// most ten), C2004 per unsettled pair in receiver and source order, then the pivots.
MouldSystem vAssembleInfluenceMatrix(const MouldSystemInput& in, const QuadratureTables& tables, int threads,
                                     MessageFiles& files);

// Pivot columns from the stored magnitudes, in row order: a part-triangle row takes the
// untaken melt-side column in 1..meltSideCount of its largest coefficient (the later column
// on a tie); any other row its own column, or, when a part-triangle row has taken that, the
// untaken melt-side column of its largest coefficient. Stops with an internal error when the
// result is not a permutation.
void vChoosePivotColumns(MouldSystem& system, int meltSideCount, MessageFiles& files);

// Later iterations: C2009, then every row's right-hand side from the current b_j of the
// part-triangle, cooling-surface and runner sources plus the constant loads, and their column
// terms moved to the current a_j in place.
void vUpdateRightHandSide(MouldSystem& system, const MouldSystemInput& in, const QuadratureTables& tables,
                          int threads, MessageFiles& files);

// Position of element j in its file (C2004): `filePosition`, or j + 1 without it.
inline int iFilePosition(const MouldSystemInput& in, int j) {
  return in.filePosition.empty() ? j + 1 : in.filePosition[static_cast<std::size_t>(j)];
}

// Runs rowWork(r, flagged) for every row in blocks of `step` rows, the rows of a block in
// parallel; after each block the pairs whose series did not settle are reported in receiver
// and source order and `afterBlock(rowsDone)` runs on the calling thread.
template <class RowWork, class AfterBlock>
void vRowsInBlocks(const MouldSystemInput& in, int step, int threads, MessageFiles& files, RowWork rowWork,
                   AfterBlock afterBlock) {
  const int E = static_cast<int>(in.elements.size());
  std::vector<std::vector<int>> flagged(static_cast<std::size_t>(E));
  for (int begin = 0; begin < E; begin += step) {
    const int end = std::min(E, begin + step);
#pragma omp parallel for schedule(dynamic, 1) num_threads(std::max(1, threads))
    for (int r = begin; r < end; ++r) rowWork(r, flagged[static_cast<std::size_t>(r)]);
    for (int r = begin; r < end; ++r) {
      for (int j : flagged[static_cast<std::size_t>(r)])
        vPrintSeriesWarning(files, iFilePosition(in, r), iFilePosition(in, j));
      flagged[static_cast<std::size_t>(r)].clear();
    }
    afterBlock(end);
  }
}

// Every row in tenths: after each block of max(1, E/10) rows the line `progressFormat` with
// the percentage done (10, 20, ... at most 100) at level 100.
template <class RowWork>
void vRowsWithProgress(const MouldSystemInput& in, int threads, MessageFiles& files, RowWork rowWork,
                       const char* progressFormat) {
  const int step = std::max(1, static_cast<int>(in.elements.size()) / 10);
  int percent = 10;
  vRowsInBlocks(in, step, threads, files, rowWork, [&](int rowsDone) {
    if (rowsDone % step == 0 && percent <= 100) {
      vLogMessage(files, 100, progressFormat, percent);
      percent += 10;
    }
  });
}
