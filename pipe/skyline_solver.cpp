/*
 * Solves a sparse symmetric system whose storage layout is fixed once, from the edge list, by the
 * constructor. Callers then fill the values through vAdd in their own numbering, and
 * bFactorAndSolve permutes the right-hand side in and the solution back out. The factor overwrites
 * the matrix in values_, so another solve needs vClear and a full set of vAdd calls first.
 */
#include "skyline_solver.h"

#include <algorithm>
#include <cmath>

namespace {

// Reverse Cuthill-McKee order of an undirected graph given as adjacency lists; each connected
// part starts from a node of least degree.
std::vector<int> reverseCuthillMcKee(const std::vector<std::vector<int>>& adjacency) {
  const int n = static_cast<int>(adjacency.size());
  std::vector<int> byDegree(n);
  for (int i = 0; i < n; ++i) byDegree[i] = i;
  std::stable_sort(byDegree.begin(), byDegree.end(),
                   [&](int a, int b) { return adjacency[a].size() < adjacency[b].size(); });
  std::vector<char> seen(n, 0);
  std::vector<int> order;
  order.reserve(n);
  std::vector<int> next;
  for (int start : byDegree) {
    if (seen[start]) continue;
    seen[start] = 1;
    // The tail of order doubles as the breadth-first queue: head walks the nodes whose neighbours
    // are still to be appended.
    size_t head = order.size();
    order.push_back(start);
    while (head < order.size()) {
      int u = order[head++];
      next.clear();
      for (int v : adjacency[u]) {
        if (!seen[v]) {
          seen[v] = 1;
          next.push_back(v);
        }
      }
      std::stable_sort(next.begin(), next.end(),
                       [&](int a, int b) { return adjacency[a].size() < adjacency[b].size(); });
      order.insert(order.end(), next.begin(), next.end());
    }
  }
  std::reverse(order.begin(), order.end());
  return order;
}

}  // namespace

SkylineSystem::SkylineSystem(int size, const std::vector<std::pair<int, int>>& edges) : size_(size) {
  std::vector<std::vector<int>> adjacency(size);
  for (auto [i, j] : edges) {
    adjacency[i].push_back(j);
    adjacency[j].push_back(i);
  }
  for (auto& list : adjacency) {
    // Sorting brings repeats together for unique, so a list's size is the node's true degree,
    // which the ordering compares.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  order_ = reverseCuthillMcKee(adjacency);
  position_.assign(size, 0);
  for (int k = 0; k < size; ++k) position_[order_[k]] = k;
  first_.assign(size, 0);
  for (int k = 0; k < size; ++k) {
    int lowest = k;
    for (int v : adjacency[order_[k]]) lowest = std::min(lowest, position_[v]);
    first_[k] = lowest;
  }
  rowStart_.assign(size + 1, 0);
  // With first_ = {0, 0, 1} the row widths are 1, 2, 2 and rowStart_ becomes {0, 1, 3, 5}; at(2,
  // 1) is then values_[3].
  for (int k = 0; k < size; ++k) rowStart_[k + 1] = rowStart_[k] + (k - first_[k] + 1);
  values_.assign(static_cast<size_t>(rowStart_[size]), 0.0);
}

void SkylineSystem::vClear() { std::fill(values_.begin(), values_.end(), 0.0); }

double& SkylineSystem::at(int row, int column) {
  return values_[static_cast<size_t>(rowStart_[row] + (column - first_[row]))];
}

void SkylineSystem::vAdd(int i, int j, double value) {
  // Only the lower triangle is stored, so the larger new index becomes the row. The pair must lie
  // inside that row's profile, as every constructor edge does.
  int a = position_[i], b = position_[j];
  if (a < b) std::swap(a, b);
  at(a, b) += value;
}

bool SkylineSystem::bFactorAndSolve(std::vector<double>& b) {
  const int n = size_;
  // Cholesky, row by row: L(i,j) = (A(i,j) - sum_k L(i,k) L(j,k)) / L(j,j) within the profiles.
  for (int i = 0; i < n; ++i) {
    const double* rowI = &values_[static_cast<size_t>(rowStart_[i])];
    for (int j = first_[i]; j < i; ++j) {
      // Left of k0 one of the two rows has only zeros, and elimination creates no entries there,
      // so the profile can hold the factor.
      const int k0 = std::max(first_[i], first_[j]);
      const double* rowJ = &values_[static_cast<size_t>(rowStart_[j])];
      double s = at(i, j);
      for (int k = k0; k < j; ++k) s -= rowI[k - first_[i]] * rowJ[k - first_[j]];
      at(i, j) = s / rowJ[j - first_[j]];
    }
    double d = at(i, i);
    for (int k = first_[i]; k < i; ++k) d -= rowI[k - first_[i]] * rowI[k - first_[i]];
    // The negated test also rejects a NaN pivot. On this return b is untouched, but values_ is
    // already partly overwritten.
    if (!(d > 0.0)) return false;
    at(i, i) = std::sqrt(d);
  }
  std::vector<double> x(n);
  for (int k = 0; k < n; ++k) x[k] = b[order_[k]];
  for (int i = 0; i < n; ++i) {  // L y = b
    const double* rowI = &values_[static_cast<size_t>(rowStart_[i])];
    double s = x[i];
    for (int k = first_[i]; k < i; ++k) s -= rowI[k - first_[i]] * x[k];
    x[i] = s / rowI[i - first_[i]];
  }
  // Rows are stored contiguously, so each finished x[i] is subtracted from the earlier unknowns
  // instead of gathering a column of L.
  for (int i = n - 1; i >= 0; --i) {  // L^T x = y, column-wise
    const double* rowI = &values_[static_cast<size_t>(rowStart_[i])];
    x[i] /= rowI[i - first_[i]];
    for (int k = first_[i]; k < i; ++k) x[k] -= rowI[k - first_[i]] * x[i];
  }
  for (int k = 0; k < n; ++k) b[order_[k]] = x[k];
  return true;
}
