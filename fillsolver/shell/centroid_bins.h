#pragma once
// Points (element centroids) binned in cubes of a given edge, for the searches of the shell
// model processing that only look within a fixed distance of a point: every point closer
// than the edge lies in one of the 27 cubes around the query, so a search is local instead of
// a scan of all elements.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vec3.h"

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
  struct Key {
    std::int64_t i, j, k;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& c) const {
      std::uint64_t h = static_cast<std::uint64_t>(c.i) * 0x9E3779B97F4A7C15ull;
      h ^= static_cast<std::uint64_t>(c.j) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
      h ^= static_cast<std::uint64_t>(c.k) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
      return static_cast<std::size_t>(h);
    }
  };
  // Cube index along one axis; bounded so that a tiny edge cannot overflow the integer.
  std::int64_t cell(double v) const {
    const double q = std::floor(v / edge_);
    return static_cast<std::int64_t>(std::fmax(-1e15, std::fmin(1e15, q)));
  }
  static Key key(std::int64_t i, std::int64_t j, std::int64_t k) { return {i, j, k}; }

  double edge_;
  std::unordered_map<Key, std::vector<Entry>, KeyHash> bins_;
};
