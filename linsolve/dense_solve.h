#pragma once
// Gaussian elimination with partial pivoting of a small dense system, for the few unknowns
// where a sparse or iterative method has nothing to gain.
#include <vector>

namespace linsolve {

// Solves M x = b for the n x n matrix M in rows (M[i * n + j]); both are overwritten, x ends
// in b. False, with b undefined, when a pivot is exactly zero or x is not finite (singular to
// working precision).
bool bSolveDense(int n, std::vector<double>& m, std::vector<double>& b);

}  // namespace linsolve
