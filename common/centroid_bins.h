#pragma once
// Cubes of a grid of space, and points (element centroids) binned in cubes of a given edge,
// for the searches of the shell model processing that only look within a fixed distance of a
// point: every point closer than the edge lies in one of the 27 cubes around the query, so a
// search is local instead of a scan of all elements.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vec3.h"

// A cube of a grid of space: its indices along the three axes, and the level of the grid
// where grids of several cube sizes are kept side by side.
struct SpaceCell {
  std::int64_t i = 0, j = 0, k = 0;
  int level = 0;
  bool operator==(const SpaceCell&) const = default;
};
struct SpaceCellHash {
  std::size_t operator()(const SpaceCell& c) const {
    std::uint64_t h = static_cast<std::uint64_t>(c.i) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.j) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(c.k) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(c.level) * 0x27D4EB2F165667C5ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};
// Index along one axis of the cube of edge `edge` that holds coordinate v. Division and
// floor never decrease, so a point between two coordinates lies in a cube between theirs.
// Bounded so that a tiny edge cannot overflow the integer.
inline std::int64_t iSpaceCellIndex(double v, double edge) {
  const double q = std::floor(v / edge);
  return static_cast<std::int64_t>(std::fmax(-1e15, std::fmin(1e15, q)));
}

class CentroidBins {
 public:
  explicit CentroidBins(double edge) : edge_(edge) {}

  void add(int item, Vec3 p) { bins_[key(cell(p.x), cell(p.y), cell(p.z))].push_back({item, p}); }

  // Calls visit(item, position) for every point in the 27 cubes around p (each point once);
  // the caller tests the distance. The order is not that of the items.
  template <class Visit>
  void forEachNear(Vec3 p, Visit&& visit) const {
    const std::int64_t cx = cell(p.x), cy = cell(p.y), cz = cell(p.z);
    for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
      for (std::int64_t j = cy - 1; j <= cy + 1; ++j)
        for (std::int64_t k = cz - 1; k <= cz + 1; ++k) {
          const auto it = bins_.find(key(i, j, k));
          if (it == bins_.end()) continue;
          for (const Entry& e : it->second) visit(e.item, e.position);
        }
  }

 private:
  struct Entry {
    int item;
    Vec3 position;
  };
  std::int64_t cell(double v) const { return iSpaceCellIndex(v, edge_); }
  static SpaceCell key(std::int64_t i, std::int64_t j, std::int64_t k) { return {i, j, k}; }

  double edge_;
  std::unordered_map<SpaceCell, std::vector<Entry>, SpaceCellHash> bins_;
};
