#pragma once
// Solvers of the mould system and the outer test of the mould/melt iteration.
//
// BiCGSTAB with the diagonal as preconditioner: single-precision vectors, matrix rows summed
// in double (rows in parallel), dot products in double from 1e-50 in equation order; it has
// converged when every relative change of the iterate is below the tolerance. A breakdown
// ((rHat, A p), (t, t) or (r, rHat) vanishing against the norms of its factors, or omega zero
// or not finite, while a residual is left) restarts from the current iterate with rHat = r;
// at the iteration limit the iterate of the smallest residual is handed back. Gauss-Seidel:
// sweeps in equation order, each update clamped to [min(coolant, ambient), (melt + eject)/2]
// and relaxed; stage 1 solves each row for its own equation, stage 2 for its pivot column;
// it has converged when the sum of squared changes of a sweep (K²) is below the tolerance.
// Both stop after the iteration limit with C2003; Gauss-Seidel uses its last iterate.
#include <vector>

#include "influence_matrix.h"
#include "message.h"

struct MouldSolverSettings {
  int iterationLimit = 0;            // MaxterT
  double tolerance = 0;              // relative change (BiCGSTAB), K² per sweep (Gauss-Seidel)
  double gaussSeidelRelaxation = 1;
  double meltTemperature = 0;        // K
  double ejectTemperature = 0;       // K
  double ambientTemperature = 0;     // K
  double coolantTemperature = 0;     // K
  int coolingControlMode = 0;        // 1 eject-temperature control, 2 cooling-time control
  double coolingTime = 0;            // s
};

struct MouldSolveResult {
  std::vector<float> wallTemperature;
  int iterations = 0;       // BiCGSTAB iterations or Gauss-Seidel sweeps (of the last stage)
  double factor = 0;        // the last convergence factor
  bool limitReached = false;  // C2003 was printed
};

// Starts from `start`. A zero diagonal stops the run with status 1.
MouldSolveResult vSolveMoldBiCGStab(const MouldSystem& system, const std::vector<float>& start,
                                    const MouldSolverSettings& settings, int threads, MessageFiles& files);

// Starts from `start` in stage `gaussSeidelStage` (1 or 2; it stays 2 once reached). A zero
// coefficient of the solved-for variable stops the run with status 1.
MouldSolveResult vSolveMoldGaussSeidel(const MouldSystem& system, const std::vector<float>& start,
                                       const MouldSolverSettings& settings, int& gaussSeidelStage,
                                       MessageFiles& files);

// y = A x, each row summed in double over the columns in order, stored in single; rows in
// parallel (the same bits on any thread count).
void vMouldProduct(const MouldSystem& system, const std::vector<float>& x, std::vector<float>& y, int threads);

// " ** Warning C2003 **  Number of mold-iterats. above MaxterT not converge.(iiter %5d) \n".
void vPrintIterationLimit(MessageFiles& files, int iteration);

// The head of a solve: the cooling time by control mode (1 eject-temperature, 2 cooling-time
// control, nothing else) and " Equation Solver in Degree of Freedom        = %-5d\n".
void vPrintSolverHead(const MouldSolverSettings& settings, int degreesOfFreedom, MessageFiles& files);

struct OuterTest {
  bool converged = true;
  double largestChange = 0;
};

// The outer test: |(T − P) / T| > outerTolerance for some equation with |T| ≥ 1e-5 means not
// converged; every P becomes P (1 − ω) + T ω. Prints
// "   Mold/Melt Iteration Convergence Factor      = %lf\n" at level 100.
OuterTest vMoldMeltConvergence(const std::vector<float>& wallTemperature, std::vector<float>& relaxedWallTemperature,
                               double outerTolerance, double outerRelaxation, MessageFiles& files);
