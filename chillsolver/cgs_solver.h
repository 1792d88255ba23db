#pragma once
// The conjugate-gradient-squared solver of the two-sided mould system, without a
// preconditioner: single-precision vectors, matrix rows and dot products summed in double in
// equation order. A step has converged when the sum of squared changes of the iterate (K²) is
// below the tolerance or, on a large system, below Σ (ε |x_j|)² (ε the single-precision
// epsilon): a change at the iterate's own resolution, which float vectors cannot go below once
// the system has a few thousand equations (one unit in the last place at 300 K is 3e-5 K). Once a step changes no entry by more than 0.1 % of its value the
// iterate is clamped to [min(coolant, ambient), (eject + melt)/2]. Every 25 steps the
// recursive residual is replaced by the true one b − A x (computed in double) and the
// directions start afresh from the current iterate; a σ = r̃·(A p) or ρ = r̃·r below the float
// epsilon times the norms of its vectors (a breakdown) restarts them the same way, and ends
// the iteration when it comes right after a restart (an exact start ends at once). The solve
// hands back the iterate of the smallest true residual among the start, the replacements and
// the last step. After MaxterT steps it stops with C2003 on that iterate.
#include "mould_solvers.h"

// The true residual b − A x: rows summed in double in column order (in parallel, the same bits
// on any thread count), stored in single in `residual`; returns its norm, summed in double.
double dMouldTrueResidual(const MouldSystem& system, const std::vector<float>& x, std::vector<float>& residual,
                          int threads);

// Starts from `start`; prints the head, every 20th step and the end lines, the mean of the
// first `meanEquations` entries (the part equations, bounded by U) as the convergence
// temperature.
MouldSolveResult vSolveMoldConjugateGradientSquared(const MouldSystem& system, const std::vector<float>& start,
                                                    const MouldSolverSettings& settings, int meanEquations,
                                                    int threads, MessageFiles& files);
