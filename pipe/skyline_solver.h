#pragma once
// Symmetric positive definite solve for the nodal pressure corrections of one manifold.
//
// The unknowns are renumbered by reverse Cuthill-McKee, which keeps the profile of a channel
// network (chains, ladders, trees with a few loops) a few entries wide, and the matrix is held
// as a skyline (each row from its first non-zero column to the diagonal) and factorised by
// Cholesky. Work and storage grow with the sum of the squared row widths, linear in the size
// of a network of bounded width.
#include <utility>
#include <vector>

class SkylineSystem {
 public:
  // `edges` are the off-diagonal pairs (i, j), 0-based, i != j; repeats are allowed.
  SkylineSystem(int size, const std::vector<std::pair<int, int>>& edges);

  int size() const { return size_; }
  void vClear();
  // Adds `value` at (i, j) and (j, i); i == j adds to the diagonal once.
  void vAdd(int i, int j, double value);
  // Factorises and solves A x = b in place of b; false when A is not positive definite.
  bool bFactorAndSolve(std::vector<double>& b);

 private:
  double& at(int row, int column);  // row >= column, both in the new numbering
  int size_;
  std::vector<int> order_;     // new index -> original
  std::vector<int> position_;  // original -> new index
  std::vector<int> first_;     // first stored column of each row (new numbering)
  std::vector<long long> rowStart_;
  std::vector<double> values_;
};
