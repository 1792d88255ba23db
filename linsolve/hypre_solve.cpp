#include "hypre_solve.h"

#include "csr_checks.h"
#include "mpi_session.h"
#include "samg_codes.h"

#include <HYPRE.h>
#include <HYPRE_parcsr_ls.h>
#include <_hypre_parcsr_ls.h>
#include <_hypre_parcsr_mv.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace linsolve {
namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// hypre's error flag is global and stays set until cleared: read it and clear it.
int takeLibraryError() {
  const int flag = HYPRE_GetError();
  HYPRE_ClearAllErrors();
  return flag;
}

// The parts of the hypre Krylov interface that differ only by name between methods.
struct KrylovMethod {
  HYPRE_Int (*create)(MPI_Comm, HYPRE_Solver*);
  HYPRE_Int (*destroy)(HYPRE_Solver);
  HYPRE_Int (*setup)(HYPRE_Solver, HYPRE_ParCSRMatrix, HYPRE_ParVector, HYPRE_ParVector);
  HYPRE_Int (*solve)(HYPRE_Solver, HYPRE_ParCSRMatrix, HYPRE_ParVector, HYPRE_ParVector);
  HYPRE_Int (*setTol)(HYPRE_Solver, HYPRE_Real);
  HYPRE_Int (*setMaxIter)(HYPRE_Solver, HYPRE_Int);
  HYPRE_Int (*setPrecond)(HYPRE_Solver, HYPRE_PtrToParSolverFcn, HYPRE_PtrToParSolverFcn,
                          HYPRE_Solver);
  HYPRE_Int (*iterations)(HYPRE_Solver, HYPRE_Int*);
};

const KrylovMethod conjugateGradients{
    HYPRE_ParCSRPCGCreate,     HYPRE_ParCSRPCGDestroy,      HYPRE_ParCSRPCGSetup,
    HYPRE_ParCSRPCGSolve,      HYPRE_ParCSRPCGSetTol,       HYPRE_ParCSRPCGSetMaxIter,
    HYPRE_ParCSRPCGSetPrecond, HYPRE_ParCSRPCGGetNumIterations};
const KrylovMethod gmres{
    HYPRE_ParCSRGMRESCreate,     HYPRE_ParCSRGMRESDestroy,      HYPRE_ParCSRGMRESSetup,
    HYPRE_ParCSRGMRESSolve,      HYPRE_ParCSRGMRESSetTol,       HYPRE_ParCSRGMRESSetMaxIter,
    HYPRE_ParCSRGMRESSetPrecond, HYPRE_ParCSRGMRESGetNumIterations};
const KrylovMethod bicgstab{
    HYPRE_ParCSRBiCGSTABCreate,     HYPRE_ParCSRBiCGSTABDestroy,
    HYPRE_ParCSRBiCGSTABSetup,      HYPRE_ParCSRBiCGSTABSolve,
    HYPRE_ParCSRBiCGSTABSetTol,     HYPRE_ParCSRBiCGSTABSetMaxIter,
    HYPRE_ParCSRBiCGSTABSetPrecond, HYPRE_ParCSRBiCGSTABGetNumIterations};

// The library's objects are built directly in its single-process compressed-row form: the
// matrix is one diagonal block (no off-process part), vectors one local array.
HYPRE_BigInt partition[2] = {0, 0};

struct LibraryVector {
  hypre_ParVector* par = nullptr;
  LibraryVector(int n, const double* values) {
    partition[1] = n;
    par = hypre_ParVectorCreate(MPI_COMM_SELF, n, partition);
    hypre_ParVectorInitialize(par);
    std::copy(values, values + n, data());
  }
  ~LibraryVector() { hypre_ParVectorDestroy(par); }
  double* data() { return hypre_VectorData(hypre_ParVectorLocalVector(par)); }
  LibraryVector(const LibraryVector&) = delete;
  LibraryVector& operator=(const LibraryVector&) = delete;
};

// Rows and columns from 0; the kit's 1-based columns move down by one. Entries that are
// exactly zero (couplings that cancelled in assembly) are left out except the diagonal:
// they change nothing in the product and only cost set-up work.
struct LibraryMatrix {
  hypre_ParCSRMatrix* par = nullptr;
  explicit LibraryMatrix(const LibrarySystem& s) {
    const int n = s.n;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      kept += 1;
      for (int k = s.ia[i]; k < s.ia[i + 1] - 1; ++k) kept += s.a[k] != 0.0;
    }
    partition[1] = n;
    par = hypre_ParCSRMatrixCreate(MPI_COMM_SELF, n, n, partition, partition, 0, kept, 0);
    hypre_ParCSRMatrixInitialize(par);
    hypre_CSRMatrix* diag = hypre_ParCSRMatrixDiag(par);
    HYPRE_Int* rowStart = hypre_CSRMatrixI(diag);
    HYPRE_Int* column = hypre_CSRMatrixJ(diag);
    HYPRE_Real* value = hypre_CSRMatrixData(diag);
    int next = 0;
    for (int i = 0; i < n; ++i) {
      rowStart[i] = next;
      const int first = s.ia[i] - 1;
      column[next] = s.ja[first] - 1;  // the diagonal, first as the library wants it
      value[next++] = s.a[first];
      for (int k = first + 1; k < s.ia[i + 1] - 1; ++k) {
        if (s.a[k] == 0.0) continue;
        column[next] = s.ja[k] - 1;
        value[next++] = s.a[k];
      }
    }
    rowStart[n] = next;
    hypre_CSRMatrixSetRownnz(diag);
    hypre_ParCSRMatrixSetNumNonzeros(par);
  }
  // The values of s into this matrix, built from a system of the same pattern: false, with
  // the values partly written, when the non-zero entries of s lie elsewhere.
  bool refill(const LibrarySystem& s) {
    hypre_CSRMatrix* diag = hypre_ParCSRMatrixDiag(par);
    if (hypre_CSRMatrixNumRows(diag) != s.n) return false;
    const HYPRE_Int* rowStart = hypre_CSRMatrixI(diag);
    const HYPRE_Int* column = hypre_CSRMatrixJ(diag);
    HYPRE_Real* value = hypre_CSRMatrixData(diag);
    for (int i = 0; i < s.n; ++i) {
      int next = rowStart[i];
      const int end = rowStart[i + 1];
      const int first = s.ia[i] - 1;
      value[next++] = s.a[first];
      for (int k = first + 1; k < s.ia[i + 1] - 1; ++k) {
        if (s.a[k] == 0.0) continue;
        if (next == end || column[next] != s.ja[k] - 1) return false;
        value[next++] = s.a[k];
      }
      if (next != end) return false;
    }
    return true;
  }
  ~LibraryMatrix() { hypre_ParCSRMatrixDestroy(par); }
  LibraryMatrix(const LibraryMatrix&) = delete;
  LibraryMatrix& operator=(const LibraryMatrix&) = delete;
};

// BoomerAMG with the coarsening, interpolation and smoothers of the settings (for elasticity
// HMIS, extended+i interpolation truncated to 4 entries per row and symmetric hybrid
// Gauss-Seidel; scalar systems take the layer's scalar options). The smoothers down and up
// form a symmetric cycle, so that it is a valid preconditioner of conjugate gradients: a
// forward sweep down needs the backward sweep up, and then an exact solve on the coarsest
// level (a one-sided sweep there would break the symmetry).
HYPRE_Solver createMultigrid(const LibrarySystem& s, const SolveSettings& settings,
                             bool asPreconditioner, std::vector<HYPRE_ParVector>& rotations) {
  HYPRE_Solver amg = nullptr;
  HYPRE_BoomerAMGCreate(&amg);
  HYPRE_BoomerAMGSetPrintLevel(amg, 0);
  HYPRE_BoomerAMGSetCoarsenType(amg, settings.coarsening);
  HYPRE_BoomerAMGSetInterpType(amg, settings.interpolation);
  HYPRE_BoomerAMGSetPMaxElmts(amg, settings.interpolationMaxElements);
  HYPRE_BoomerAMGSetRelaxType(amg, settings.relaxDown);
  HYPRE_BoomerAMGSetCycleRelaxType(amg, settings.relaxDown, 1);
  HYPRE_BoomerAMGSetCycleRelaxType(amg, settings.relaxUp, 2);
  if (settings.relaxDown != settings.relaxUp) HYPRE_BoomerAMGSetCycleRelaxType(amg, 9, 3);  // Gaussian elimination
  HYPRE_BoomerAMGSetNumSweeps(amg, 1);
  HYPRE_BoomerAMGSetStrongThreshold(amg, settings.strongThreshold);
  HYPRE_BoomerAMGSetAggNumLevels(amg, settings.aggressiveLevels);
  HYPRE_BoomerAMGSetAggInterpType(amg, settings.aggressiveInterpolation);
  HYPRE_BoomerAMGSetCycleType(amg, settings.cycleType);
  if (asPreconditioner) {
    HYPRE_BoomerAMGSetTol(amg, 0.0);
    HYPRE_BoomerAMGSetMaxIter(amg, 1);
  } else {
    HYPRE_BoomerAMGSetTol(amg, settings.eps);
    HYPRE_BoomerAMGSetMaxIter(amg, settings.cycleLimit);
  }
  if (s.functions > 1) {
    HYPRE_BoomerAMGSetNumFunctions(amg, s.functions);
    // BoomerAMG takes ownership of the map and releases it with its own deallocator.
    auto* dofFunc = static_cast<HYPRE_Int*>(malloc(sizeof(HYPRE_Int) * s.n));
    for (int i = 0; i < s.n; ++i) dofFunc[i] = s.dofFunction[i];
    HYPRE_BoomerAMGSetDofFunc(amg, dofFunc);
    if (s.nodal) {
      HYPRE_BoomerAMGSetNodal(amg, 4);
      HYPRE_BoomerAMGSetNodalDiag(amg, settings.nodalDiagonal);
    }
    if (!rotations.empty()) {
      HYPRE_BoomerAMGSetInterpVectors(amg, static_cast<int>(rotations.size()),
                                      rotations.data());
      HYPRE_BoomerAMGSetInterpVecVariant(amg, 2);
      if (settings.interpolationVectorMax > 0)
        HYPRE_BoomerAMGSetInterpVecQMax(amg, settings.interpolationVectorMax);
      if (settings.smoothInterpolationVectors) HYPRE_BoomerAMGSetSmoothInterpVectors(amg, 1);
      if (settings.interpolationRefinement > 0)
        HYPRE_BoomerAMGSetInterpRefine(amg, settings.interpolationRefinement);
    }
  }
  return amg;
}

bool sameSettings(const SolveSettings& a, const SolveSettings& b) {
  return a.eps == b.eps && a.cycleType == b.cycleType && a.accelerator == b.accelerator &&
         a.cycleLimit == b.cycleLimit && a.strongThreshold == b.strongThreshold &&
         a.aggressiveLevels == b.aggressiveLevels && a.coarsening == b.coarsening &&
         a.interpolation == b.interpolation &&
         a.interpolationMaxElements == b.interpolationMaxElements &&
         a.relaxDown == b.relaxDown && a.relaxUp == b.relaxUp &&
         a.nodalDiagonal == b.nodalDiagonal && a.interpolationVectorMax == b.interpolationVectorMax &&
         a.smoothInterpolationVectors == b.smoothInterpolationVectors &&
         a.interpolationRefinement == b.interpolationRefinement &&
         a.aggressiveInterpolation == b.aggressiveInterpolation;
}

// The hierarchy kept between solves: its key, the finest matrix it refers to (whose rows and
// columns are the pattern a later system must match) and the iterations of the solve that
// built it.
struct KeptHierarchy {
  long key = 0;
  SolveSettings settings;
  std::unique_ptr<LibraryMatrix> A;
  HYPRE_Solver amg = nullptr;
  int builtIterations = 0;

  void release() {
    if (amg) HYPRE_BoomerAMGDestroy(amg);
    amg = nullptr;
    A.reset();
    key = 0;
    takeLibraryError();
  }
  // Whether s can be solved on this hierarchy: the same key and settings, and the same rows
  // and columns of its non-zero entries; when it can, the finest matrix holds s's values.
  bool fits(const LibrarySystem& s, const SolveSettings& st, long wanted) {
    if (!amg || wanted != key || !sameSettings(st, settings)) return false;
    return A->refill(s);
  }
};
KeptHierarchy kept;

// The preconditioner set-up of a Krylov method on a kept hierarchy: nothing to do.
HYPRE_Int keptHierarchySetup(HYPRE_Solver, HYPRE_ParCSRMatrix, HYPRE_ParVector, HYPRE_ParVector) {
  return 0;
}

const KrylovMethod* krylovOf(Accelerator a) {
  if (a == Accelerator::conjugateGradients) return &conjugateGradients;
  if (a == Accelerator::gmres) return &gmres;
  if (a == Accelerator::bicgstab) return &bicgstab;
  return nullptr;
}

// The iteration on matrix A preconditioned by (or, without an accelerator, being) the
// multigrid `amg`, set up here when `setUp`. `failure` carries a library error of the
// conversion, which skips set-up and iteration.
SolveOutcome iterate(const LibrarySystem& s, const SolveSettings& settings, double fNorm,
                     double* u, LibraryMatrix& A, HYPRE_Solver amg, bool setUp, int failure) {
  SolveOutcome out;
  auto clock = std::chrono::steady_clock::now();
  LibraryVector b(s.n, s.f);
  LibraryVector x(s.n, u);
  failure |= takeLibraryError() & ~HYPRE_ERROR_CONV;
  const KrylovMethod* method = krylovOf(settings.accelerator);
  HYPRE_Solver krylov = nullptr;
  if (method) {
    method->create(MPI_COMM_SELF, &krylov);
    method->setTol(krylov, settings.eps);
    method->setMaxIter(krylov, settings.cycleLimit);
    if (method == &conjugateGradients) {
      // Stop on the two-norm of the residual relative to that of f (the default is a
      // preconditioned norm).
      HYPRE_ParCSRPCGSetTwoNorm(krylov, 1);
      HYPRE_ParCSRPCGSetPrintLevel(krylov, 0);
    }
    if (method == &gmres) {
      HYPRE_ParCSRGMRESSetKDim(krylov, 50);
      HYPRE_ParCSRGMRESSetPrintLevel(krylov, 0);
    }
    if (method == &bicgstab) HYPRE_ParCSRBiCGSTABSetPrintLevel(krylov, 0);
    method->setPrecond(krylov, HYPRE_BoomerAMGSolve,
                       setUp ? HYPRE_BoomerAMGSetup : keptHierarchySetup, amg);
  }
  out.conversionSeconds = secondsSince(clock);

  clock = std::chrono::steady_clock::now();
  if (!failure) {
    if (method) {
      method->setup(krylov, A.par, b.par, x.par);
    } else if (setUp) {
      HYPRE_BoomerAMGSetup(amg, A.par, b.par, x.par);
    }
    failure = takeLibraryError() & ~HYPRE_ERROR_CONV;
  }
  out.setupSeconds = secondsSince(clock);

  clock = std::chrono::steady_clock::now();
  // The recurrence residual of a Krylov method can drift from the true one; when the method
  // reports convergence that the true residual does not confirm, it is restarted from the
  // current iterate with the iterations that remain (at most twice).
  bool finite = true;
  for (int restart = 0; !failure && restart < 3; ++restart) {
    HYPRE_Int its = 0;
    if (method) {
      method->setMaxIter(krylov, settings.cycleLimit - out.iterations);
      method->solve(krylov, A.par, b.par, x.par);
      method->iterations(krylov, &its);
    } else {
      HYPRE_BoomerAMGSetMaxIter(amg, settings.cycleLimit - out.iterations);
      HYPRE_BoomerAMGSolve(amg, A.par, b.par, x.par);
      HYPRE_BoomerAMGGetNumIterations(amg, &its);
    }
    const int flag = takeLibraryError();
    failure = flag & ~HYPRE_ERROR_CONV;
    out.iterations += its;
    std::copy(x.data(), x.data() + s.n, u);
    finite = allFinite(u, s.n);
    if (!finite) break;
    out.residual = residualNorm(s.n, s.ia, s.ja, s.a, s.f, u);
    const bool reportedConverged = !(flag & HYPRE_ERROR_CONV);
    if (!reportedConverged || out.residual <= settings.eps * fNorm ||
        out.iterations >= settings.cycleLimit) {
      break;
    }
  }
  out.solveSeconds = secondsSince(clock);
  if (krylov) method->destroy(krylov);
  takeLibraryError();

  if (!finite) {
    for (int i = 0; i < s.n; ++i) u[i] = 0.0;
    out.residual = fNorm;
    out.code = kNonFiniteResult;
  } else if (failure) {
    out.code = kSolverFailure;
  }
  return out;
}

// A solve on a hierarchy set up for it; kept afterwards under keepKey when the solve
// converged and keepKey is not 0.
SolveOutcome solveFresh(const LibrarySystem& s, const SolveSettings& settings, double fNorm,
                        double* u, long keepKey) {
  const auto clock = std::chrono::steady_clock::now();
  auto A = std::make_unique<LibraryMatrix>(s);
  std::vector<std::unique_ptr<LibraryVector>> rotationVectors;
  std::vector<HYPRE_ParVector> rotations;
  for (const double* v : s.interpolationVectors) {
    rotationVectors.push_back(std::make_unique<LibraryVector>(s.n, v));
    rotations.push_back(reinterpret_cast<HYPRE_ParVector>(rotationVectors.back()->par));
  }
  const int failure = takeLibraryError() & ~HYPRE_ERROR_CONV;
  HYPRE_Solver amg =
      createMultigrid(s, settings, krylovOf(settings.accelerator) != nullptr, rotations);
  const double conversion = secondsSince(clock);
  SolveOutcome out = iterate(s, settings, fNorm, u, *A, amg, true, failure);
  out.conversionSeconds += conversion;
  if (keepKey != 0 && out.code == 0 && out.residual <= settings.eps * fNorm) {
    // Released at exit before the library's session ends (handlers run in reverse order of
    // registration, and the session registered its end before the first solve).
    static const bool releaseAtExit = std::atexit([] { kept.release(); }) == 0;
    (void)releaseAtExit;
    kept.key = keepKey;
    kept.settings = settings;
    kept.A = std::move(A);
    kept.amg = amg;
    kept.builtIterations = out.iterations;
  } else {
    HYPRE_BoomerAMGDestroy(amg);
    takeLibraryError();
  }
  return out;
}

}  // namespace

void releaseKeptHierarchy() { kept.release(); }

SolveOutcome solveWithBoomerAmg(const LibrarySystem& s, const SolveSettings& settings,
                                double fNorm, double* u, long keepKey) {
  ensureMpiSession();
  takeLibraryError();
  const bool keepable = keepKey != 0 && s.functions == 1 && s.interpolationVectors.empty();
  if (!keepable) return solveFresh(s, settings, fNorm, u, 0);
  if (!kept.fits(s, settings, keepKey)) {
    kept.release();
    return solveFresh(s, settings, fNorm, u, keepKey);
  }
  const std::vector<double> start(u, u + s.n);
  SolveOutcome out = iterate(s, settings, fNorm, u, *kept.A, kept.amg, false, 0);
  out.reusedHierarchy = true;
  if (out.code != 0 || !(out.residual <= settings.eps * fNorm)) {
    // The coarse levels of the earlier matrix no longer serve: set up afresh from the same
    // start.
    kept.release();
    std::copy(start.begin(), start.end(), u);
    SolveOutcome fresh = solveFresh(s, settings, fNorm, u, keepKey);
    fresh.conversionSeconds += out.conversionSeconds;
    fresh.solveSeconds += out.solveSeconds;
    return fresh;
  }
  if (2 * out.iterations > 3 * kept.builtIterations) kept.release();
  return out;
}

}  // namespace linsolve
