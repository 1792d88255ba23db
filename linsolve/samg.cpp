/*
 * Runs one linear solve behind a C-style entry point whose arguments are all pointers. SAMG takes
 * the pending options, hands the arguments to solve and copies its report to the caller's outputs
 * and to lastReport. solve validates the input in stages, returns early for trivial or already
 * solved systems, solves small scalar systems densely and passes the rest to BoomerAMG. Its
 * verdict comes from a residual recomputed on the caller's own system. Settings reach a solve
 * through file-level variables without a lock, so setters and solves must not overlap.
 */
#include "samg.h"

#include "csr_checks.h"
#include "dense_solve.h"
#include "hypre_solve.h"
#include "point_layout.h"
#include "samg_codes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using linsolve::Accelerator;

int requestedThreads = 1;
int messageMode = 0;
int galerkinType = 0;
// Holds for one call of SAMG only, whereas scalarOptions and hierarchyKey stay in force until they
// are set again.
std::optional<SamgSystemsOptions> nextSystemsOptions;
SamgScalarOptions scalarOptions;
long hierarchyKey = 0;
SamgSolveReport lastReport;

using linsolve::kConverged;
using linsolve::kCycleLimitReached;
using linsolve::kInvalidArgument;
using linsolve::kInvalidPattern;
using linsolve::kInvalidUnknownMap;
using linsolve::kNonFiniteInput;
using linsolve::kNonFiniteResult;
using linsolve::kNonPositiveDiagonal;
using linsolve::kSolverFailure;

struct CycleControl {
  int cycleType = 1;
  Accelerator accelerator = Accelerator::conjugateGradients;
  int cycleLimit = 0;
};

// ncyc in decimal: cycle type, accelerator, an option digit, then the cycle limit.
std::optional<CycleControl> parseCycleControl(int ncyc) {
  // For example 11050 reads as V cycle (1), conjugate gradients (1), an ignored digit (0) and a
  // limit of 50. Fewer than four digits leave no cycle limit, so they are rejected. At most seven
  // digits remain for stoi, so it cannot overflow.
  if (ncyc <= 0) return std::nullopt;
  const std::string digits = std::to_string(ncyc);
  if (digits.size() < 4) return std::nullopt;
  CycleControl c;
  c.cycleType = digits[0] - '0';
  if (c.cycleType != 1 && c.cycleType != 2) return std::nullopt;
  switch (digits[1] - '0') {
    case 0: c.accelerator = Accelerator::none; break;
    case 1: c.accelerator = Accelerator::conjugateGradients; break;
    case 2: c.accelerator = Accelerator::bicgstab; break;
    case 3: c.accelerator = Accelerator::gmres; break;
    default: return std::nullopt;
  }
  c.cycleLimit = std::stoi(digits.substr(3));
  return c;
}

const char* methodName(Accelerator a) {
  switch (a) {
    case Accelerator::none: return "amg";
    case Accelerator::conjugateGradients: return "cg";
    case Accelerator::bicgstab: return "bicgstab";
    case Accelerator::gmres: return "gmres";
  }
  return "";
}

bool validSystemsOptions(const SamgSystemsOptions& o, int n, int nsys) {
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (!(o.strongThreshold > 0.0 && o.strongThreshold < 1.0)) return false;
  if (o.aggressiveLevels < 0) return false;
  if (o.nodalDiagonal < 0 || o.nodalDiagonal > 2 || (o.relaxType != 6 && o.relaxType != 8)) return false;
  if (o.interpolationVectorMax < 0 || o.interpolationRefinement < 0) return false;
  if (o.aggressiveInterpolation < 1 || o.aggressiveInterpolation > 7) return false;
  if (o.rowCoordinates.empty()) return true;
  // The rotations are built from a table of three components and three coordinates per original
  // row, hence nsys 3 and 3 * n finite values.
  return nsys == 3 && o.nodalCoarsening && o.rowCoordinates.size() == 3 * size_t(n) &&
         linsolve::allFinite(o.rowCoordinates.data(), long(o.rowCoordinates.size()));
}

// A small system solved dense: false when it is singular to working precision.
bool bSolveDirectly(int n, const int* ia, const int* ja, const double* a, const double* f,
                    double* u) {
  // The matrix is expanded to n * n values, which suits only small n. b goes in as the right-hand
  // side and comes back as the solution; u is written only on success.
  std::vector<double> m(size_t(n) * n, 0.0), b(f, f + n);
  for (int i = 0; i < n; ++i) {
    for (int k = ia[i] - 1; k < ia[i + 1] - 1; ++k) m[size_t(i) * n + (ja[k] - 1)] += a[k];
  }
  if (!linsolve::bSolveDense(n, m, b)) return false;
  std::copy(b.begin(), b.end(), u);
  return true;
}

struct Arguments {
  int n, nz, nsys;
  const int *ia, *ja;
  const double *a, *f;
  double* u;
  const int *iu, *ndiu, *ip, *ndip;
  int matrix, ifirst, ncyc;
  double eps;
};

int solve(const Arguments& in, const SamgSystemsOptions& options, SamgSolveReport& report) {
  using Clock = std::chrono::steady_clock;
  const auto checkStart = Clock::now();
  const auto cycles = parseCycleControl(in.ncyc);
  if (in.n < 0 || in.nz < 0 || in.nsys < 1 || !cycles || !(in.ifirst == 0 || in.ifirst == 1) ||
      !(std::isfinite(in.eps) && in.eps > 0.0) ||
      !(in.matrix == 11 || in.matrix == 12 || in.matrix == 21 || in.matrix == 22)) {
    return kInvalidArgument;
  }
  // An empty system counts as solved before the array pointers are looked at, so they may be null
  // here.
  if (in.n == 0) return kConverged;
  if (!in.ia || !in.ja || !in.a || !in.f || !in.u) return kInvalidArgument;
  // With several unknowns per point both lengths must be given, but a map itself is required only
  // when its length equals n; otherwise buildPointLayout does not read it.
  if (in.nsys > 1 && (!in.ndiu || !in.ndip || (*in.ndiu == in.n && !in.iu) ||
                      (*in.ndip == in.n && !in.ip) ||
                      !validSystemsOptions(options, in.n, in.nsys))) {
    return kInvalidArgument;
  }
  // This has to come before the steps that use ia and ja as indices, such as the residual, the
  // symmetry test and the dense solve.
  if (linsolve::patternFault(in.n, in.nz, in.ia, in.ja)) return kInvalidPattern;
  // The start vector is checked only when ifirst is 0, because otherwise it is overwritten with
  // zeros below.
  if (!linsolve::allFinite(in.a, in.nz) || !linsolve::allFinite(in.f, in.n) ||
      (in.ifirst == 0 && !linsolve::allFinite(in.u, in.n))) {
    return kNonFiniteInput;
  }
  linsolve::PointLayout layout;
  if (in.nsys > 1 &&
      !linsolve::buildPointLayout(in.n, in.nsys, in.iu, *in.ndiu, in.ip, *in.ndip, layout)) {
    return kInvalidUnknownMap;
  }
  if (!linsolve::diagonalsPositive(in.n, in.ia, in.a)) return kNonPositiveDiagonal;

  const double fNorm = linsolve::twoNorm(in.f, in.n);
  if (!std::isfinite(fNorm)) return kNonFiniteInput;  // values so large their norm overflows
  // This is the residual of u = 0. It is reported even when the caller supplies a start vector,
  // and convergence is measured against it throughout.
  report.initialResidual = fNorm;
  if (in.ifirst == 1 || fNorm == 0.0) {
    for (int i = 0; i < in.n; ++i) in.u[i] = 0.0;
  }
  if (fNorm == 0.0) return kConverged;  // u = 0 solves A u = 0 exactly
  if (in.ifirst == 0) {
    // A start vector that already meets the request is the answer.
    report.finalResidual = linsolve::residualNorm(in.n, in.ia, in.ja, in.a, in.f, in.u);
    // With eps 1e-6 and ||f|| = 200 the limit is 2e-4. The report then shows zero iterations, and
    // u stays as it came in.
    if (report.finalResidual <= in.eps * fNorm) return kConverged;
  }

  if (in.nsys == 1 && in.n <= kDirectSolveLimit) {
    std::strncpy(report.method, "direct", sizeof report.method - 1);
    const bool solved = bSolveDirectly(in.n, in.ia, in.ja, in.a, in.f, in.u);
    if (!solved) {
      // After a failed dense solve u is reset to zero, whose residual is exactly ||f||; that is
      // why fNorm is reported below without computing it.
      for (int i = 0; i < in.n; ++i) in.u[i] = 0.0;
    }
    report.iterations = 1;
    report.finalResidual = solved ? linsolve::residualNorm(in.n, in.ia, in.ja, in.a, in.f, in.u) : fNorm;
    report.checkSeconds = std::chrono::duration<double>(Clock::now() - checkStart).count();
    return solved && report.finalResidual <= in.eps * fNorm ? kConverged : kSolverFailure;
  }

  // The symmetry found here decides between conjugate gradients and GMRES in both directions: a
  // request for GMRES on a symmetric matrix runs conjugate gradients. The requests for no
  // accelerator and for BiCGSTAB are left alone.
  report.symmetricFound = linsolve::numericallySymmetric(in.n, in.ia, in.ja, in.a);
  linsolve::SolveSettings settings;
  settings.eps = in.eps;
  settings.cycleType = cycles->cycleType;
  settings.cycleLimit = cycles->cycleLimit;
  settings.accelerator = cycles->accelerator;
  // Conjugate gradients need a symmetric matrix; the filling matrix is not symmetric when
  // inlet rows are pressure-controlled, whatever the declared matrix type says.
  if (settings.accelerator == Accelerator::conjugateGradients ||
      settings.accelerator == Accelerator::gmres) {
    settings.accelerator =
        report.symmetricFound ? Accelerator::conjugateGradients : Accelerator::gmres;
  }
  // The name is taken after the switch above, so the report shows the method that really runs.
  std::strncpy(report.method, methodName(settings.accelerator), sizeof report.method - 1);

  linsolve::LibrarySystem system;
  system.n = in.n;
  system.ia = in.ia;
  system.ja = in.ja;
  system.a = in.a;
  system.f = in.f;
  // completed and rotations are declared out here because system keeps raw pointers into them;
  // they must outlive the solve and not be resized once those pointers are taken.
  linsolve::CompletedSystem completed;
  std::vector<double> rotations;
  double* u = in.u;
  if (in.nsys == 1) {
    settings.coarsening = scalarOptions.coarsening;
    settings.interpolation = scalarOptions.interpolation;
    settings.interpolationMaxElements = scalarOptions.interpolationMaxElements;
    settings.relaxDown = scalarOptions.relaxDown;
    settings.relaxUp = scalarOptions.relaxUp;
  }
  if (in.nsys > 1) {
    settings.strongThreshold = options.strongThreshold;
    settings.aggressiveLevels = options.aggressiveLevels;
    settings.relaxDown = settings.relaxUp = options.relaxType;
    settings.nodalDiagonal = options.nodalDiagonal;
    settings.interpolationVectorMax = options.interpolationVectorMax;
    settings.smoothInterpolationVectors = options.smoothInterpolationVectors;
    settings.interpolationRefinement = options.interpolationRefinement;
    settings.aggressiveInterpolation = options.aggressiveInterpolation;
    system.functions = in.nsys;
    system.dofFunction = layout.component.data();
    system.nodal = options.nodalCoarsening;
    // Only coarsening by point needs whole points. Without it the rows go to the library as they
    // are, with their components in dofFunction.
    if (system.nodal && !layout.complete) {
      completed = linsolve::completeToPoints(in.n, in.nsys, in.ia, in.ja, in.a, in.f, in.u,
                                             layout);
      system.n = completed.n;
      system.ia = completed.ia.data();
      system.ja = completed.ja.data();
      system.a = completed.a.data();
      system.f = completed.f.data();
      system.dofFunction = completed.dofFunction.data();
      // From here on the solver works on the completed copy, so its result has to be carried back
      // to in.u afterwards.
      u = completed.u.data();
    }
    if (!options.rowCoordinates.empty()) {
      // system.n is already the completed size here, so the vectors match the matrix that the
      // library receives.
      rotations = linsolve::rigidRotations(layout, system.n, options.rowCoordinates);
      for (int m = 0; m < 3; ++m) {
        system.interpolationVectors.push_back(&rotations[m * size_t(system.n)]);
      }
    }
  }
  const double checkSeconds = std::chrono::duration<double>(Clock::now() - checkStart).count();

  // fNorm also holds for the completed system, since its added rows have a zero right-hand side.
  // The key is passed on for scalar systems only, as others cannot reuse a hierarchy.
  const linsolve::SolveOutcome outcome =
      linsolve::solveWithBoomerAmg(system, settings, fNorm, u, in.nsys == 1 ? hierarchyKey : 0);
  report.reusedHierarchy = outcome.reusedHierarchy;

  const auto finishStart = Clock::now();
  // The pointers differ only when the system was completed. Picking each original row by its
  // position drops the added rows.
  if (u != in.u) {
    for (int r = 0; r < in.n; ++r) in.u[r] = u[layout.fullPosition[r]];
  }
  report.iterations = outcome.iterations;
  // Recomputed from the caller's arrays, so neither the added rows nor the library's own residual
  // enter the verdict. After a non-finite result u is zero, which leaves ||f||.
  report.finalResidual =
      outcome.code == kNonFiniteResult ? fNorm : linsolve::residualNorm(in.n, in.ia, in.ja, in.a, in.f, in.u);
  report.setupSeconds = outcome.setupSeconds;
  report.solveSeconds = outcome.solveSeconds;
  // Everything outside the library's setup and iteration is counted as checking: validation,
  // conversion and this final part.
  report.checkSeconds = checkSeconds + outcome.conversionSeconds +
                        std::chrono::duration<double>(Clock::now() - finishStart).count();
  if (outcome.code != 0) return outcome.code;
  if (report.finalResidual <= in.eps * fNorm) return kConverged;
  // Stopped short of both the reduction and the cycle limit: the method broke down, as it
  // does on a singular or indefinite matrix.
  return outcome.iterations >= settings.cycleLimit ? kCycleLimitReached : kSolverFailure;
}

}  // namespace

void SAMG_SET_OMP_NUM_THREADS_EXTERNAL(const int* threadCount) {
  if (threadCount) requestedThreads = *threadCount;
}

void SAMG_SET_MODE_MESS(const int* mode) {
  if (mode) messageMode = *mode;
}

void SAMG_SET_NTYP_GALERKIN(const int* type) {
  if (type) galerkinType = *type;
}

void vSetSamgSystemsOptions(const SamgSystemsOptions& options) { nextSystemsOptions = options; }

void vSetSamgScalarOptions(const SamgScalarOptions& options) { scalarOptions = options; }

void vSetSamgHierarchyKey(long key) { hierarchyKey = key; }

void vReleaseSamgHierarchy() { linsolve::releaseKeptHierarchy(); }

SamgSolveReport samgLastSolveReport() { return lastReport; }

void SAMG(const int* nnu, const int* nna, const int* nsys, const int* ia, const int* ja,
          const double* a, const double* f, double* u, const int* iu, const int* ndiu,
          const int* ip, const int* ndip, const int* matrix, const int* /*iscale*/,
          double* res_in, double* res_out, int* ncyc_done, int* ierr, const int* /*nsolve*/,
          const int* ifirst, const double* eps, const int* ncyc, const int* /*iswtch*/,
          const double* /*a_cmplx*/, const double* /*g_cmplx*/, const double* /*p_cmplx*/,
          const double* /*w_avrge*/, const double* /*chktol*/, const int* /*idump*/,
          const int* /*iout*/) {
  // The options are taken and cleared before any validation, so a call that fails uses them up as
  // well and they cannot leak into a later solve.
  const SamgSystemsOptions options = nextSystemsOptions.value_or(SamgSystemsOptions{});
  nextSystemsOptions.reset();
  SamgSolveReport report;
  // This code stands when one of the required scalar pointers is null, since solve is then not
  // entered.
  int code = kInvalidArgument;
  if (nnu && nna && nsys && matrix && ifirst && eps && ncyc) {
    const Arguments args{*nnu, *nna, *nsys, ia, ja, a, f, u, iu, ndiu, ip, ndip,
                         *matrix, *ifirst, *ncyc, *eps};
    code = solve(args, options, report);
  }
  report.ierr = code;
  // Stored for failed calls too, so samgLastSolveReport describes the latest call whatever its
  // result. Each output pointer below may be null.
  lastReport = report;
  if (ierr) *ierr = code;
  if (res_in) *res_in = report.initialResidual;
  if (res_out) *res_out = report.finalResidual;
  if (ncyc_done) *ncyc_done = report.iterations;
}
