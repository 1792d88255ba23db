#pragma once
// The conjugate-gradient-squared solver of the two-sided mould system, without a
// preconditioner: single-precision vectors, matrix rows and dot products summed in double in
// equation order. A step has converged when the sum of squared changes of the iterate (K²) is
// below the tolerance or, on a large system, below Σ (ε |x_j|)² (ε the single-precision
// epsilon): a change at the iterate's own resolution, which float vectors cannot go below once
// the system has a few thousand equations (one unit in the last place at 300 K is 3e-5 K). Once a step changes no entry by more than 0.1 % of its value the
// iterate is clamped to [min(coolant, ambient), (eject + melt)/2]. A zero σ = r̃·(A p) or
// r̃·r (an exact start or a breakdown) ends the iteration with the current iterate. After
// MaxterT steps it stops with C2003 and keeps its last iterate.
#include "mould_solvers.h"

// Starts from `start`; prints the head, every 20th step and the end lines, the mean of the
// first `meanEquations` entries (the part equations, bounded by U) as the convergence
// temperature.
MouldSolveResult vSolveMoldConjugateGradientSquared(const MouldSystem& system, const std::vector<float>& start,
                                                    const MouldSolverSettings& settings, int meanEquations,
                                                    int threads, MessageFiles& files);
