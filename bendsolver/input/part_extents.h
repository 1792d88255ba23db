#pragma once
// The part's extents as the warpage results report them: the nodes of triangles, binned in a
// grid of 100 x 100 x 100 cells over their coordinate ranges, give the mean centre of the
// occupied cells; per axis the extent is measured from that centre to both ends. Pure
// functions of the coordinates, so the grid can be checked against its cell-by-cell definition.
#include <array>
#include <cstdint>
#include <vector>

#include "vec3.h"

inline constexpr int kExtentGridCells = 100;
// A cell's faces are widened outward by this much (cm): a node on a face shared by two cells
// occupies both.
inline constexpr double kExtentCellWidening = 1e-10;

// One axis of the grid: 101 grid values from `low` upward in steps of a hundredth of the range.
struct ExtentAxis {
  double low = 0.0;
  double step = 0.0;  // (high - low) / 100; 0 on a flat axis
  double gridValue(int i) const { return low + step * i; }
};

// The cells 0..99 of `axis` that hold v, each widened by kExtentCellWidening: a range
// [first, last] (first > last when none). A flat axis puts every node in every cell.
struct CellRange {
  int first = 0, last = -1;
};
CellRange occupiedCells(const ExtentAxis& axis, double v);

// Occupancy of the grid by `points`: one flag per cell, index (i * 100 + j) * 100 + k.
std::vector<std::uint8_t> extentOccupancy(const std::array<ExtentAxis, 3>& axes, const std::vector<Vec3>& points);

struct PartExtents {
  Vec3 meanNode;         // mean of the points (0 without points)
  Vec3 occupiedCentre;   // mean centre of the occupied cells (0 without any)
  double extent[4] = {0.0, 0.0, 0.0, 0.0};  // [1..3] per axis
  double largest = 0.0, middle = 0.0, smallest = 0.0;
  int largestAxis = 1, middleAxis = 2, smallestAxis = 3;  // 1 x, 2 y, 3 z
};

// Per axis, with c the occupied centre, a = |c - low| and b = |c - high|, s the smaller and l the
// larger: the extent is l + s when l / s < 1.5, else 2 s (0 on an axis where s is 0). The
// largest is the axis of the greatest extent (a tie to the earlier axis); of the other two the
// greater is the middle one (a tie to the later axis).
PartExtents partExtents(const std::vector<Vec3>& points);
