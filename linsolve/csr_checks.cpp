#include "csr_checks.h"

#include <cmath>

namespace linsolve {

const char* patternFault(int n, int nz, const int* ia, const int* ja) {
  if (ia[0] != 1) return "first row start is not 1";
  if (ia[n] != nz + 1) return "last row start is not the entry count + 1";
  for (int i = 0; i < n; ++i) {
    if (ia[i + 1] <= ia[i]) return "empty row or decreasing row starts";
  }
  for (int k = 0; k < nz; ++k) {
    if (ja[k] < 1 || ja[k] > n) return "column outside 1..n";
  }
  // lastRowOf[j] = the last row that listed column j, for the duplicate test.
  std::vector<int> lastRowOf(static_cast<size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const int first = ia[i - 1] - 1;
    const int end = ia[i] - 1;
    if (ja[first] != i) return "diagonal not first in its row";
    for (int k = first; k < end; ++k) {
      if (lastRowOf[ja[k]] == i) return "column twice in a row";
      lastRowOf[ja[k]] = i;
    }
  }
  return nullptr;
}

bool allFinite(const double* v, long count) {
  for (long k = 0; k < count; ++k) {
    if (!std::isfinite(v[k])) return false;
  }
  return true;
}

bool diagonalsPositive(int n, const int* ia, const double* a) {
  for (int i = 0; i < n; ++i) {
    if (!(a[ia[i] - 1] > 0.0)) return false;
  }
  return true;
}

bool numericallySymmetric(int n, const int* ia, const int* ja, const double* a) {
  const int nz = ia[n] - 1;
  // Entries grouped by column (a counting sort of the entry positions): byColumn[colStart[j]
  // .. colStart[j+1]-1] are the positions of the entries of column j, in row order.
  std::vector<int> colStart(static_cast<size_t>(n) + 2, 0);
  for (int k = 0; k < nz; ++k) ++colStart[ja[k] + 1];
  for (int j = 1; j <= n; ++j) colStart[j + 1] += colStart[j];
  std::vector<int> byColumn(static_cast<size_t>(nz));
  std::vector<int> rowOf(static_cast<size_t>(nz));
  {
    std::vector<int> next(colStart.begin(), colStart.end() - 1);
    for (int i = 1; i <= n; ++i) {
      for (int k = ia[i - 1] - 1; k < ia[i] - 1; ++k) {
        byColumn[next[ja[k]]++] = k;
        rowOf[k] = i;
      }
    }
  }
  // Row i scattered into positionInRow[j] = entry (i, j); column i read from byColumn, its
  // rows stamped in columnHas[j] = i so that entries without a stored transpose are found.
  std::vector<int> positionInRow(static_cast<size_t>(n) + 1, -1);
  std::vector<int> columnHas(static_cast<size_t>(n) + 1, 0);
  auto agree = [&](double x, double y, int i, int j) {
    return std::fabs(x - y) <= 1e-10 * std::sqrt(a[ia[i - 1] - 1] * a[ia[j - 1] - 1]);
  };
  for (int i = 1; i <= n; ++i) {
    const int first = ia[i - 1] - 1;
    const int end = ia[i] - 1;
    for (int k = first; k < end; ++k) positionInRow[ja[k]] = k;
    for (int c = colStart[i]; c < colStart[i + 1]; ++c) {
      const int kji = byColumn[c];  // entry (j, i)
      const int j = rowOf[kji];
      columnHas[j] = i;
      const int kij = positionInRow[j];
      if (!agree(kij >= 0 ? a[kij] : 0.0, a[kji], i, j)) return false;
    }
    for (int k = first; k < end; ++k) {
      if (columnHas[ja[k]] != i && !agree(a[k], 0.0, i, ja[k])) return false;
      positionInRow[ja[k]] = -1;
    }
  }
  return true;
}

double twoNorm(const double* v, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += v[i] * v[i];
  return std::sqrt(sum);
}

double residualNorm(int n, const int* ia, const int* ja, const double* a, const double* f,
                    const double* u) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    double r = f[i];
    for (int k = ia[i] - 1; k < ia[i + 1] - 1; ++k) r -= a[k] * u[ja[k] - 1];
    sum += r * r;
  }
  return std::sqrt(sum);
}

}  // namespace linsolve
