#pragma once
// Checks and products on a compressed-row matrix in the solver kit's form: arrays 0-based
// in memory, index values 1-based (ia[0] = 1, columns 1..n). Every function is linear in
// n + nz.
#include <vector>

namespace linsolve {

// 0 when the pattern is well formed: ia[0] = 1, ia nondecreasing, ia[n] = nz + 1, every
// column in 1..n, each row non-empty with its diagonal first and no column twice.
// Otherwise a short reason (a static string) for diagnostics.
const char* patternFault(int n, int nz, const int* ia, const int* ja);

bool allFinite(const double* v, long count);

// True when every diagonal entry (the first entry of each row) is positive. Needs a valid
// pattern.
bool diagonalsPositive(int n, const int* ia, const double* a);

// True when a_ij and a_ji agree for every stored entry, to rounding: |a_ij - a_ji| <=
// 1e-10 sqrt(a_ii a_jj). An entry whose transposed position is not stored compares with 0.
// Needs a valid pattern with positive diagonals.
bool numericallySymmetric(int n, const int* ia, const int* ja, const double* a);

// ||v||_2 of n values.
double twoNorm(const double* v, int n);

// ||f - A u||_2.
double residualNorm(int n, const int* ia, const int* ja, const double* a, const double* f,
                    const double* u);

}  // namespace linsolve
