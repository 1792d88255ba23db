#pragma once
// Entry points of the algebraic-multigrid solver kit, in the kit's shape: every argument by
// pointer, arrays in the kit's 0-based positions (the first element is equation 1), index
// values 1-based (Fortran compressed rows). This layer implements them on hypre's BoomerAMG
// as preconditioner of a Krylov method; it is a stand-in with the same role, not the kit, so
// results agree with the kit's to solver tolerance, not bit for bit.
//
// SAMG solves A u = f for a square sparse matrix in compressed rows:
//   nnu          number of unknowns n (0: nothing to do, ierr 0)
//   nna          number of stored entries nz
//   nsys         unknowns per point: 1 scalar; > 1 a system (e.g. 3 displacement components)
//   ia[0..n]     row starts, ia[0] = 1, nondecreasing, ia[n] = nz + 1
//   ja[0..nz-1]  column of each entry, 1..n; every row lists its diagonal first; no column
//                twice in a row
//   a[0..nz-1]   values; finite; every diagonal positive
//   f[0..n-1]    right-hand side (read only)
//   u[0..n-1]    solution (out); the start vector when ifirst = 0
//   iu, ndiu     nsys > 1: ndiu = n and iu[r] = 1..nsys, the unknown (component) of row r;
//                ndiu = 1 (placeholder): rows cycle through 1..nsys, n a multiple of nsys
//   ip, ndip     point of each row when ndip = n and its values are positive; otherwise a new
//                point starts wherever iu does not increase from one row to the next
//   matrix       two digits: first 1 declared symmetric, 2 not; second 1 zero row sums, 2 not.
//                Only the digits are checked: the method follows the symmetry actually found
//   iscale       accepted (no scaling is done)
//   res_in       out: ||f||_2
//   res_out      out: ||f - A u||_2, recomputed from the returned u
//   ncyc_done    out: iterations (multigrid cycles) done
//   ierr         out: the code below
//   nsolve       accepted (the solution approach follows nsys)
//   ifirst       1: zero start vector (u on input ignored); 0: u on input is the start
//   eps          required reduction of the residual two-norm: ||f - A u|| <= eps ||f||, > 0
//   ncyc         decimal digits: cycle type (1 V, 2 W), accelerator (0 none, 1 conjugate
//                gradients, 2 BiCGSTAB, 3 GMRES), an option digit (ignored), then the cycle
//                limit (iteration cap), e.g. 110100 = V cycles, conjugate gradients, at most
//                100 iterations. Accelerators 1 and 3 use conjugate gradients when the matrix
//                is found symmetric and GMRES otherwise
//   iswtch       accepted: whether a hierarchy is kept follows vSetSamgHierarchyKey below
//   a_cmplx, g_cmplx, p_cmplx, w_avrge, chktol, idump, iout: accepted (memory estimates,
//                checking and printing controls of the kit); the input is always checked and
//                nothing is ever printed
//
// ierr:
//    0  converged: ||f - A u||_2 <= eps ||f||_2 (a zero f gives u = 0)
//   -1  warning: the cycle limit was reached without the requested reduction; u holds the
//       last (finite) iterate and res_out says how far it got
//    1  invalid argument or control value (negative counts, missing arrays, nsys < 1, eps not
//       positive, ifirst not 0 or 1, unknown matrix or ncyc digits, malformed system options)
//    2  invalid compressed-row pattern (row starts, column range, diagonal not first,
//       a column twice in a row)
//    3  non-finite value in a, f or, with ifirst = 0, the start vector u, or values of f so
//       large that ||f||_2 overflows
//    4  invalid unknown map iu (values outside 1..nsys, or n not a multiple of nsys)
//    5  a diagonal entry that is not positive
//    6  the solver failed: a set-up or iteration failure reported by the multigrid library,
//       or the iteration stopped before the cycle limit without the requested reduction
//       (breakdown, as on a singular or indefinite matrix); u holds the last iterate
//    7  the iteration produced non-finite numbers; u is set to zero
//  With a positive code before the solve (1..5) u is left as it was.
//
// Scalar systems of at most kDirectSolveLimit unknowns are solved directly (Gaussian
// elimination with partial pivoting), where a multigrid hierarchy would be a single level;
// code 6 when the matrix is singular to working precision.
//
// Nothing is printed, no file is read or written, nothing is kept from one call to the
// next except the options of the setters below, which hold until they are set again, and
// the multigrid hierarchy that vSetSamgHierarchyKey asks to keep.

#include <span>

extern "C" {

// Thread count for the kit. Recorded only: the multigrid library of this build has no
// threads of its own, so every solve runs on the calling thread.
void SAMG_SET_OMP_NUM_THREADS_EXTERNAL(const int* threadCount);
// Message mode of the kit. Accepted; this layer prints nothing in any mode.
void SAMG_SET_MODE_MESS(const int* messageMode);
// Galerkin coarse-operator type of the kit. Accepted; coarse operators are always the
// Galerkin product R A P.
void SAMG_SET_NTYP_GALERKIN(const int* galerkinType);

void SAMG(const int* nnu, const int* nna, const int* nsys, const int* ia, const int* ja,
          const double* a, const double* f, double* u, const int* iu, const int* ndiu,
          const int* ip, const int* ndip, const int* matrix, const int* iscale, double* res_in,
          double* res_out, int* ncyc_done, int* ierr, const int* nsolve, const int* ifirst,
          const double* eps, const int* ncyc, const int* iswtch, const double* a_cmplx,
          const double* g_cmplx, const double* p_cmplx, const double* w_avrge,
          const double* chktol, const int* idump, const int* iout);

}  // extern "C"

// Options of this layer for systems of several unknowns per point (nsys > 1), such as the
// three displacement components of an elasticity problem, where plain unknown-based
// multigrid converges slowly. They apply to the next SAMG call only and are then cleared.
struct SamgSystemsOptions {
  // Strength threshold of coarsening; 0.5 suits 3-D elasticity (0.25 is for scalar 2-D).
  double strongThreshold = 0.5;
  // Levels of aggressive coarsening at the top of the hierarchy (less memory, less set-up).
  int aggressiveLevels = 1;
  // Interpolation across those levels, in the multigrid library's codes: 4 multipass, 1
  // two-stage extended+i, 2 two-stage standard (through the intermediate coarse points).
  int aggressiveInterpolation = 4;
  // Coarsen by points (all unknowns of a point together) instead of by unknown.
  bool nodalCoarsening = true;
  // Diagonal of the point strength matrix in nodal coarsening: 0 as built, 1 the negative
  // sum of the point's off-diagonal strengths. 1 took the fewest iterations and the least
  // time on the shell warpage matrices of thin plates and a closed box (2e4 to 3.2e5 wedges).
  int nodalDiagonal = 1;
  // Smoother down and up, in the multigrid library's relaxation codes: 6 symmetric hybrid
  // Gauss-Seidel, 8 the l1-scaled symmetric hybrid Gauss-Seidel.
  int relaxType = 6;
  // The columns the rigid rotations add to the interpolation: at most this many per row
  // (0 all), the vectors smoothed on every level, and refinement steps of the interpolation.
  int interpolationVectorMax = 0;
  bool smoothInterpolationVectors = false;
  int interpolationRefinement = 0;
  // x, y, z of the point of every row, 3 values per row in row order (row 1 first), any
  // length unit; empty for none. With three components per point (nsys = 3) the three
  // rigid rotations built from them are added to the interpolation, which makes thin
  // structures converge much faster; requires nodalCoarsening.
  std::span<const double> rowCoordinates;
};

// Hands options for the next SAMG call (copied; the coordinates must stay valid until that
// call). Without it a system solve uses the defaults above without coordinates.
void vSetSamgSystemsOptions(const SamgSystemsOptions& options);

// Multigrid options of this layer for scalar systems (nsys = 1), such as the pressure
// equation of the filling programs; numbers in the multigrid library's codes. They hold until
// set again. The defaults: HMIS coarsening, extended+i interpolation truncated to 4 entries,
// hybrid Gauss-Seidel forward on the way down and backward on the way up (3/4). On whole
// filling runs, where a step's solves share one hierarchy, they take about 0.7 of the solver
// time of symmetric hybrid Gauss-Seidel on both legs (6/6) on a 1e5-triangle plate and 0.8
// on 1e4; classical interpolation is faster on fresh set-ups but loses it on a kept hierarchy.
struct SamgScalarOptions {
  int coarsening = 10;     // HMIS
  int interpolation = 6;   // extended+i (0 classical)
  int relaxDown = 3;       // hybrid Gauss-Seidel forward (6: symmetric)
  int relaxUp = 4;         // hybrid Gauss-Seidel backward
  int interpolationMaxElements = 4;  // entries per interpolation row (0: no truncation)
};
void vSetSamgScalarOptions(const SamgScalarOptions& options);

// Scalar systems up to this size are solved directly.
constexpr int kDirectSolveLimit = 8;

// Keeping the multigrid hierarchy from one scalar solve to the next. Key 0 (the default):
// every call sets up its own hierarchy. Any other key: the hierarchy is kept, and later calls
// under the same key reuse it while the size, the compressed-row pattern and the options stay
// the same: the new values replace those of the finest level, the coarse levels stay. A call
// sets up afresh when any of these changes, when the reused hierarchy does not reach the
// requested reduction within the cycle limit, and after a solve that took more than 1.5 times
// the iterations of the one that built the hierarchy. The results meet the same request
// either way. A new key (the filling programs take one per time step) starts afresh; calls
// under key 0 leave a kept hierarchy alone. Holds until set again.
void vSetSamgHierarchyKey(long key);
// Releases the kept hierarchy (its memory) now; the next keyed call sets up afresh.
void vReleaseSamgHierarchy();

// Figures of the last SAMG call, for diagnostics and benchmarks.
struct SamgSolveReport {
  int ierr = 0;
  int iterations = 0;
  double initialResidual = 0.0;  // ||f||_2
  double finalResidual = 0.0;    // ||f - A u||_2
  bool symmetricFound = false;   // the matrix passed the symmetry check
  bool reusedHierarchy = false;  // preconditioned by the hierarchy of an earlier call
  char method[16] = "";          // "cg", "gmres", "bicgstab", "amg" or "direct"
  double checkSeconds = 0.0;     // wall time of the checks and the conversion for the library
  double setupSeconds = 0.0;     // wall time of the multigrid set-up
  double solveSeconds = 0.0;     // wall time of the iteration and the residual check
};
SamgSolveReport samgLastSolveReport();
