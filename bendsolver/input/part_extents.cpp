/*
 * Measures a part by the space its nodes occupy rather than by how many nodes lie where. The
 * nodes' coordinate ranges set up three grid axes, each node marks the cells that hold it, and the
 * mean centre of the marked cells becomes the reference point. The distances from that point to
 * both ends of an axis give its extent, and the three extents are then ranked. No state is kept
 * between calls.
 */
#include "input/part_extents.h"

#include <algorithm>
#include <cmath>

CellRange occupiedCells(const ExtentAxis& axis, double v) {
  // A flat axis has no cell width to divide by, so the whole index range is returned before the
  // division below.
  if (axis.step == 0.0) return {0, kExtentGridCells - 1};
  // Candidates around the cell of v, then the exact widened test of each on the grid values
  // themselves, so the binning agrees with the cell-by-cell definition to the last bit.
  const auto index = [&](double x) {
    // The quotient is limited while still a double, so the cast to int cannot overflow. The limits
    // -1 and 100 lie just outside the grid.
    const double q = std::floor((x - axis.low) / axis.step);
    return static_cast<int>(std::clamp(q, -1.0, static_cast<double>(kExtentGridCells)));
  };
  // One spare cell on each side absorbs rounding in the division. With low 0, step 0.1 and v = 0.2
  // the candidates are cells 0 to 3, and the test keeps 1 and 2, which share the face at 0.2.
  const int from = std::max(0, index(v - kExtentCellWidening) - 1);
  const int to = std::min(kExtentGridCells - 1, index(v + kExtentCellWidening) + 1);
  CellRange r;
  for (int i = from; i <= to; ++i) {
    const bool in = v >= axis.gridValue(i) - kExtentCellWidening && v <= axis.gridValue(i + 1) + kExtentCellWidening;
    if (!in) continue;
    // The range starts as {0, -1}, so first > last means that no cell has passed yet.
    if (r.first > r.last) r.first = i;
    r.last = i;
  }
  return r;
}

// Flags are set, not counted, so a finely meshed region weighs no more than a coarse one filling
// the same cells. A node on shared faces of all three axes marks eight cells.
std::vector<std::uint8_t> extentOccupancy(const std::array<ExtentAxis, 3>& axes, const std::vector<Vec3>& points) {
  constexpr int n = kExtentGridCells;
  std::vector<std::uint8_t> occupied(static_cast<size_t>(n) * n * n, 0);
  for (const Vec3& p : points) {
    const CellRange x = occupiedCells(axes[0], p.x), y = occupiedCells(axes[1], p.y), z = occupiedCells(axes[2], p.z);
    for (int i = x.first; i <= x.last; ++i)
      for (int j = y.first; j <= y.last; ++j)
        for (int k = z.first; k <= z.last; ++k) occupied[(static_cast<size_t>(i) * n + j) * n + k] = 1;
  }
  return occupied;
}

PartExtents partExtents(const std::vector<Vec3>& points) {
  PartExtents e;
  if (points.empty()) return e;
  Vec3 sum{0.0, 0.0, 0.0}, low = points[0], high = points[0];
  for (const Vec3& p : points) {
    sum = sum + p;
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  const double count = static_cast<double>(points.size());
  e.meanNode = {sum.x / count, sum.y / count, sum.z / count};
  const double lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z};
  std::array<ExtentAxis, 3> axes;
  for (int a = 0; a < 3; ++a) axes[static_cast<size_t>(a)] = {lows[a], (highs[a] - lows[a]) / kExtentGridCells};

  const std::vector<std::uint8_t> occupied = extentOccupancy(axes, points);
  constexpr int n = kExtentGridCells;
  double centre[3] = {0.0, 0.0, 0.0};
  long long cells = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        if (!occupied[(static_cast<size_t>(i) * n + j) * n + k]) continue;
        const int index[3] = {i, j, k};
        // Adds the middle of the cell, low + (index + 0.5) step.
        for (int a = 0; a < 3; ++a) centre[a] += axes[static_cast<size_t>(a)].gridValue(index[a]) + 0.5 * axes[static_cast<size_t>(a)].step;
        ++cells;
      }
  if (cells > 0)
    for (double& c : centre) c /= static_cast<double>(cells);
  e.occupiedCentre = {centre[0], centre[1], centre[2]};

  for (int a = 0; a < 3; ++a) {
    // On a range 0 to 10, a centre at 4.5 gives 4.5 and 5.5, ratio 1.22, so the extent is the full
    // 10. A centre at 3 gives 3 and 7, ratio 2.33, so it is 2 x 3 = 6.
    const double da = std::fabs(centre[a] - lows[a]), db = std::fabs(centre[a] - highs[a]);
    const double s = std::min(da, db), l = std::max(da, db);
    // A flat axis (s = 0) has extent 0: 2 s, taken without dividing by it.
    e.extent[a + 1] = s == 0.0 ? 0.0 : (l / s < 1.5 ? l + s : 2.0 * s);
  }
  int largest = 1;
  for (int a = 2; a <= 3; ++a)
    if (e.extent[a] > e.extent[largest]) largest = a;
  // Collects the two remaining axes in ascending order, which the tie rule below relies on.
  // Extents 5, 8, 5 give largest 2, first 1 and second 3, hence middle 3 and smallest 1.
  int first = 0, second = 0;
  for (int a = 1; a <= 3; ++a) {
    if (a == largest) continue;
    (first == 0 ? first : second) = a;
  }
  // The later axis wins a tie for the middle.
  const int middle = e.extent[first] > e.extent[second] ? first : second;
  const int smallest = middle == first ? second : first;
  e.largestAxis = largest;
  e.middleAxis = middle;
  e.smallestAxis = smallest;
  e.largest = e.extent[largest];
  e.middle = e.extent[middle];
  e.smallest = e.extent[smallest];
  return e;
}
