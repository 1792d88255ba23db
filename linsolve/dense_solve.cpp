#include "dense_solve.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace linsolve {

// Reduces the matrix to upper triangular form in place, repeating every row swap and subtraction
// on b, then substitutes back from the last row up, so that b turns into x.
bool bSolveDense(int n, std::vector<double>& m, std::vector<double>& b) {
  auto at = [&](int r, int c) -> double& { return m[static_cast<size_t>(r) * n + c]; };
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r) {
      if (std::fabs(at(r, c)) > std::fabs(at(pivot, c))) pivot = r;
    }
    if (!(at(pivot, c) != 0.0)) return false;
    if (pivot != c) {
      for (int k = 0; k < n; ++k) std::swap(at(c, k), at(pivot, k));
      std::swap(b[c], b[pivot]);
    }
    for (int r = c + 1; r < n; ++r) {
      const double q = at(r, c) / at(c, c);
      for (int k = c; k < n; ++k) at(r, k) -= q * at(c, k);
      b[r] -= q * b[c];
    }
  }
  for (int r = n - 1; r >= 0; --r) {
    for (int k = r + 1; k < n; ++k) b[r] -= at(r, k) * b[k];
    b[r] /= at(r, r);
    // Overflow from a tiny pivot passes the zero test above and is caught here.
    if (!std::isfinite(b[r])) return false;
  }
  return true;
}

}  // namespace linsolve
