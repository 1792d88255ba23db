#pragma once
// One solve with hypre: BoomerAMG, alone or as preconditioner of a Krylov method, on a
// checked system in the kit's compressed-row form (0-based arrays, 1-based index values).
#include <vector>

namespace linsolve {

enum class Accelerator { none, conjugateGradients, bicgstab, gmres };

struct LibrarySystem {
  int n = 0;
  const int* ia = nullptr;
  const int* ja = nullptr;
  const double* a = nullptr;
  const double* f = nullptr;
  // Systems of several unknowns per point: the unknown (0-based component) of every row.
  int functions = 1;
  const int* dofFunction = nullptr;
  // Rows are whole points (functions consecutive rows each): coarsen by point.
  bool nodal = false;
  // Extra vectors for the interpolation (rigid rotations), n values each.
  std::vector<const double*> interpolationVectors;
};

struct SolveSettings {
  double eps = 1e-8;  // required ||f - A u|| / ||f||
  int cycleType = 1;  // 1 V, 2 W
  Accelerator accelerator = Accelerator::conjugateGradients;
  int cycleLimit = 100;
  double strongThreshold = 0.25;
  int aggressiveLevels = 0;
  // BoomerAMG codes: coarsening, interpolation and its truncation, smoother down and up
  // (the systems of several unknowns per point keep these; scalar systems take the layer's
  // scalar options).
  int coarsening = 10;
  int interpolation = 6;
  int interpolationMaxElements = 4;
  int relaxDown = 6;
  int relaxUp = 6;
  // Systems of several unknowns per point: the nodal strength diagonal and the handling of
  // the interpolation vectors (see SamgSystemsOptions).
  int nodalDiagonal = 0;
  int interpolationVectorMax = 0;
  bool smoothInterpolationVectors = false;
  int interpolationRefinement = 0;
  int aggressiveInterpolation = 4;  // on the levels of aggressive coarsening
};

struct SolveOutcome {
  int code = 0;  // 0 the iteration ran, else kSolverFailure or kNonFiniteResult
  int iterations = 0;
  bool reusedHierarchy = false;  // the multigrid hierarchy of an earlier solve preconditioned this one
  double residual = 0.0;  // ||f - A u||_2 of the returned u
  double conversionSeconds = 0.0;  // building the library's matrix and vectors
  double setupSeconds = 0.0;
  double solveSeconds = 0.0;
};

// Solves A u = f; u holds the start vector on entry and the result on return (zero when the
// iteration produced non-finite numbers). ||f|| must be positive.
//
// keepKey 0: the hierarchy is set up for this solve and released after it. Any other value:
// the hierarchy is kept after the solve, and a later solve with the same key, the same size,
// the same rows and columns of its non-zero entries (the library's pattern; exact zeros are
// left out of it) and the same settings reuses it: only the finest matrix takes the new values, the coarse
// levels stay those of the matrix that built them. Such a solve sets up afresh when reuse does
// not reach the requested reduction, and the hierarchy is dropped after a solve that took more
// than 1.5 times the iterations of the solve that built it. Scalar systems only (one unknown
// per point, no interpolation vectors); others always set up afresh.
SolveOutcome solveWithBoomerAmg(const LibrarySystem& system, const SolveSettings& settings,
                                double fNorm, double* u, long keepKey = 0);

// Releases a kept hierarchy (nothing when none is kept).
void releaseKeptHierarchy();

}  // namespace linsolve
