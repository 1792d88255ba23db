#include "element_pairing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "compressed_rows.h"
#include "mesh_topology.h"
#include "centroid_bins.h"
#include "message.h"
#include "shell_geometry.h"
#include "shell_processing.h"
#include "thickness_passes.h"

namespace shellmodel {

namespace {

// The triangles holding node i, in ascending element number (node-element lists of the
// mesh graph, which must be current).
template <class Visit>
void forEachTriangleAt(const ShellModel& m, int i, Visit&& visit) {
  const auto& list = m.nodeElementList;
  for (int entry : list.row(i)) {
    const int e = std::abs(entry);
    if (bIsTriangle(m, e)) visit(e);
  }
}

bool bHoldsNode(const ShellModel& m, int e, int node) {
  return std::abs(m.node1[e]) == node || std::abs(m.node2[e]) == node || std::abs(m.node3[e]) == node;
}

// Key of an unordered node pair.
std::uint64_t pairKey(int a, int b) {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b));
  const auto hi = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(hi) << 32) | lo;
}

// The two-node elements of negative type among 1..count, by node pair (the first in element
// order for each pair).
std::unordered_map<std::uint64_t, int> connectorsByPair(const ShellModel& m, int count) {
  std::unordered_map<std::uint64_t, int> pairs;
  for (int e = 1; e <= count; ++e) {
    if (!bIsTriangle(m, e) && m.elementType[e] < 0)
      pairs.try_emplace(pairKey(std::abs(m.node1[e]), std::abs(m.node2[e])), e);
  }
  return pairs;
}

// The widened bounding box of triangle g that vPointInTriangleBox tests: on each axis from
// min(c1 - 1e-5, c2, c3) - 1e-4 to max(c1 + 1e-5, c2, c3) + 1e-4.
struct TriangleBox {
  double lower[3], upper[3];
};
TriangleBox triangleBox(const ShellModel& m, int g) {
  const Vec3 p1 = nodePosition(m, m.node1[g]), p2 = nodePosition(m, m.node2[g]), p3 = nodePosition(m, m.node3[g]);
  TriangleBox box;
  for (int axis = 0; axis < 3; ++axis) {
    const double c1 = component(p1, axis), c2 = component(p2, axis), c3 = component(p3, axis);
    box.lower[axis] = std::min({c1 - 1e-5, c2, c3}) - 1e-4;
    box.upper[axis] = std::max({c1 + 1e-5, c2, c3}) + 1e-4;
  }
  return box;
}

// The triangles whose widened box may hold a point, found without a scan: each triangle is
// filed under the cells its box overlaps, on the level of cells as large as its box, so it
// lies in at most 2 x 2 x 2 cells; level k has cells of edge base x 2^k, base the smallest
// box extent. A point is looked up in the one cell that holds it on every level. The cells follow
// the mesh size, not the wall thickness, so the triangles met near a connector's midpoint
// are those of the mesh around it, however thick the wall is against the mesh.
class TriangleBoxGrid {
 public:
  TriangleBoxGrid(const ShellModel& m, int elementCount) {
    double smallest = 0.0;
    std::vector<std::pair<int, TriangleBox>> boxes;
    for (int g = 1; g <= elementCount; ++g) {
      if (!bIsTriangle(m, g)) continue;
      const TriangleBox box = triangleBox(m, g);
      const double extent = boxExtent(box);
      if (!std::isfinite(extent)) continue;  // a node off every grid lies in no finite box
      if (extent > 0.0) smallest = smallest > 0.0 ? std::min(smallest, extent) : extent;
      boxes.emplace_back(g, box);
    }
    base_ = smallest > 0.0 ? smallest : 1.0;
    // Two passes over the boxes: count the entries of every cell, then fill them in.
    std::unordered_map<SpaceCell, int, SpaceCellHash> cellOf;
    auto forEachCell = [&](const TriangleBox& box, auto&& visit) {
      const int level = levelOf(boxExtent(box));
      const double edge = edge_[static_cast<std::size_t>(level)];
      std::int64_t lo[3], hi[3];
      for (int axis = 0; axis < 3; ++axis) {
        lo[axis] = cell(box.lower[axis], edge);
        hi[axis] = cell(box.upper[axis], edge);
      }
      for (std::int64_t i = lo[0]; i <= hi[0]; ++i)
        for (std::int64_t j = lo[1]; j <= hi[1]; ++j)
          for (std::int64_t k = lo[2]; k <= hi[2]; ++k) visit(SpaceCell{i, j, k, level});
    };
    for (const auto& [g, box] : boxes)
      forEachCell(box, [&](const SpaceCell& key) { cellOf.try_emplace(key, static_cast<int>(cellOf.size()) + 1); });
    cells_.startCount(static_cast<int>(cellOf.size()));
    for (const auto& [g, box] : boxes) forEachCell(box, [&](const SpaceCell& key) { cells_.count(cellOf[key]); });
    cells_.startFill();
    for (const auto& [g, box] : boxes) forEachCell(box, [&](const SpaceCell& key) { cells_.push(cellOf[key], g); });
    cells_.endFill();
    cellOf_ = std::move(cellOf);
  }

  // Calls visit(g) for every triangle whose box overlaps a cell holding p (each triangle
  // once per level it is filed on, which is one); the caller tests the box itself.
  template <class Visit>
  void forEachCandidate(Vec3 p, Visit&& visit) const {
    for (int level = 0; level < static_cast<int>(edge_.size()); ++level) {
      const double edge = edge_[static_cast<std::size_t>(level)];
      const auto it = cellOf_.find(SpaceCell{cell(p.x, edge), cell(p.y, edge), cell(p.z, edge), level});
      if (it == cellOf_.end()) continue;
      for (int g : cells_.row(it->second)) visit(g);
    }
  }

 private:
  static double boxExtent(const TriangleBox& b) {
    return std::max({b.upper[0] - b.lower[0], b.upper[1] - b.lower[1], b.upper[2] - b.lower[2]});
  }
  // The level whose cells are at least as large as the box (levels are made as needed).
  int levelOf(double extent) {
    if (edge_.empty()) edge_.push_back(base_);
    int level = 0;
    while (edge_[static_cast<std::size_t>(level)] < extent) {
      if (++level == static_cast<int>(edge_.size())) edge_.push_back(2.0 * edge_.back());
    }
    return level;
  }
  static std::int64_t cell(double v, double edge) { return iSpaceCellIndex(v, edge); }

  double base_ = 0.0;
  std::vector<double> edge_;
  std::unordered_map<SpaceCell, int, SpaceCellHash> cellOf_;
  CompressedRows cells_;
};

// A triangle takes part in the pairing when it and its partner are unflagged triangles.
int iPairPartner(const ShellModel& m, int e) {
  if (!bIsTriangle(m, e) || m.thickElement[e] != 0) return 0;
  const int p = m.pairedElement[e];
  if (p <= 0 || !bIsTriangle(m, p) || m.thickElement[p] != 0) return 0;
  return p;
}

}  // namespace

int iAppendConnector(ShellModel& m, ShellJob& job, int node1, int node2, int type) {
  const int e = m.elementCount + 1;
  if (job.rules.elementRoom == ShellRules::ElementRoom::Fixed && e > m.elementRoom) {
    vLogMessage(job.messages, 1, "\n !! Error !!  Too many connector elements for the model arrays\n");
    vStopRun();
  }
  if (e >= static_cast<int>(m.node1.size())) vResizeShellElements(m, e);
  m.node1[e] = node1;
  m.node2[e] = node2;
  m.node3[e] = 0;
  m.elementType[e] = type;
  m.thickness[e] = 0.0;
  m.pairedElement[e] = 0;
  m.thickElement[e] = 0;
  m.gateRegionLink[e] = 0;
  m.elementCount = e;
  vShellConnectivityChanged(m);
  return e;
}

void vMarkCornerNodes(ShellModel& m) {
  vBuildNodeElementList(m);
  for (int i = 1; i <= m.nodeCount; ++i) {
    m.cornerNode[i] = 0;
    int first = 0;
    forEachTriangleAt(m, i, [&](int e) {
      if (first == 0) {
        first = e;
      } else if (std::fabs(dot(unitNormal(m, first), unitNormal(m, e))) <= 0.8) {
        m.cornerNode[i] = 1;
      }
    });
  }
}

int vPointInTriangleBox(const ShellModel& m, int g, double x, double y, double z) {
  const TriangleBox box = triangleBox(m, g);
  const Vec3 point = {x, y, z};
  for (int axis = 0; axis < 3; ++axis) {
    const double p = component(point, axis);
    if (!(box.lower[axis] <= p && p <= box.upper[axis])) return 0;
  }
  return 1;
}

void vCheckPairAlignment(ShellModel& m) {
  const int elementCount = m.elementCount;
  std::vector<int> hits(static_cast<std::size_t>(elementCount) + 1, 0);
  std::vector<int> chosen(static_cast<std::size_t>(elementCount) + 1, 0);
  for (int e = 1; e <= elementCount; ++e) {
    if (!bIsTriangle(m, e) || m.thickElement[e] != 0) continue;
    const int p = m.pairedElement[e];
    if (p <= 0 || m.thickElement[p] != 0) continue;
    if (hits[p] == 0) {
      hits[p] = 1;
      chosen[p] = e;
      continue;
    }
    // The candidate's alignment with the target against its own alignment with the current
    // partner.
    const int b = chosen[p];
    if (std::fabs(dot(unitNormal(m, p), unitNormal(m, e))) > 1.05 * std::fabs(dot(unitNormal(m, e), unitNormal(m, b)))) {
      chosen[p] = e;
      ++hits[p];
    }
  }
  for (int f = 1; f <= elementCount; ++f) {
    if (!bIsTriangle(m, f) || m.thickElement[f] != 0) continue;
    const int p = m.pairedElement[f];
    if (p <= 0 || !bIsTriangle(m, p)) continue;
    if (std::fabs(dot(unitNormal(m, f), unitNormal(m, p))) < 0.7 && hits[f] == 1) m.pairedElement[f] = chosen[f];
  }
}

void vPairOppositeElements(ShellModel& m, ShellJob& job) {
  const int elementCount = m.elementCount;
  const int nodeCount = m.nodeCount;
  std::fill(m.connectorCount.begin(), m.connectorCount.begin() + nodeCount + 1, 0);
  vMarkCornerNodes(m);

  const double reach = 3.0 * m.typicalThickness;  // L: no candidate node farther than this
  std::unordered_map<std::uint64_t, int> joined = connectorsByPair(m, elementCount);
  const TriangleBoxGrid boxes(m, elementCount);

  auto alreadyJoined = [&](int a, int b) {
    if (joined.count(pairKey(a, b)) != 0) return true;
    bool shared = false;
    forEachTriangleAt(m, a, [&](int g) { shared = shared || bHoldsNode(m, g, b); });
    return shared;
  };
  // A connector may not cross a skin: no triangle near the midpoint may hold it in its plane
  // and its (widened) bounding box.
  auto midpointFree = [&](int a, int b) {
    const Vec3 mid = 0.5 * (nodePosition(m, a) + nodePosition(m, b));
    bool blocked = false;
    boxes.forEachCandidate(mid, [&](int g) {
      if (blocked) return;
      const Vec3 offset = triangleCentroid(m, g) - mid;
      const double d = norm(offset);
      if (!(d < reach) || vPointInTriangleBox(m, g, mid.x, mid.y, mid.z) == 0) return;
      // A midpoint on the centroid itself lies in the triangle's plane.
      blocked = d == 0.0 || std::fabs(dot((1.0 / d) * offset, unitNormal(m, g))) < 0.001;
    });
    return !blocked;
  };

  for (int pass = 1; pass <= 3; ++pass) {
    for (int e = 1; e <= elementCount; ++e) {
      const int p = iPairPartner(m, e);
      if (p == 0) continue;
      const double cosine = std::fabs(dot(unitNormal(m, e), unitNormal(m, p)));
      for (int a : {std::abs(m.node1[e]), std::abs(m.node2[e]), std::abs(m.node3[e])}) {
        int b = 0;
        double delta = reach;
        for (int q : {std::abs(m.node1[p]), std::abs(m.node2[p]), std::abs(m.node3[p])}) {
          if (m.connectorCount[q] >= 3) continue;
          const double d = nodeDistance(m, a, q);
          if (d <= delta) {
            delta = d;
            b = q;
          }
        }
        if (b == 0) continue;

        int from = a, to = b, type = -1;
        bool take = false;
        const bool cornerA = m.cornerNode[a] == 1, cornerB = m.cornerNode[b] == 1;
        if (pass == 1) {
          take = cornerA && cornerB && m.connectorCount[a] == 0 && m.connectorCount[b] == 0 &&
                 m.nodeThicknessClass[a] != 2 && m.nodeThicknessClass[b] != 2 && cosine > 0.70711 &&
                 delta <= 3.0 * m.thickness[e];
        } else if (pass == 2) {
          if (cornerA != cornerB) {
            from = cornerA ? a : b;  // u, the corner node
            to = cornerA ? b : a;    // v
            take = m.connectorCount[from] < 2 && m.connectorCount[to] == 0 &&
                   (m.nodeThicknessClass[from] != 2 || m.nodeThicknessClass[to] > 0) && cosine >= 0.7 &&
                   delta <= 2.0 * m.thickness[e];
          }
        } else {
          type = -2;
          take = !cornerA && !cornerB && m.connectorCount[a] == 0 && m.connectorCount[b] == 0 && cosine >= 0.8 &&
                 delta <= 2.0 * m.thickness[e];
        }
        if (!take || !(delta < 0.2 * m.maxExtent) || alreadyJoined(from, to) || !midpointFree(from, to)) continue;
        const int c = iAppendConnector(m, job, from, to, type);
        joined.try_emplace(pairKey(from, to), c);
        ++m.connectorCount[from];
        ++m.connectorCount[to];
      }
    }
  }
}

void vGateRegionConnectors(ShellModel& m, ShellJob& job) {
  int triangles = 0;
  double sum = 1e-20;
  for (int e = 1; e <= m.elementCount; ++e) {
    if (!bIsTriangle(m, e)) continue;
    sum += m.thickness[e];
    ++triangles;
  }
  if (triangles == 0) return;  // no skin, no wall to cross
  const double meanThickness = sum / triangles;

  vBuildNodeElementList(m);
  std::unordered_map<std::uint64_t, int> twoNode = connectorsByPair(m, m.elementCount);
  const int nodeCount = m.nodeCount;
  std::vector<int> mark(static_cast<std::size_t>(nodeCount) + 1, 0);
  std::vector<int> nearList, farList;
  for (int i = 1; i <= nodeCount; ++i) {
    if (m.gateRegionNode[i] != 1) continue;
    nearList.clear();
    farList.clear();
    auto add = [&](std::vector<int>& list, int node) {
      node = std::abs(node);
      if (node == 0 || node > nodeCount || mark[node] == i) return;
      mark[node] = i;
      list.push_back(node);
    };
    forEachTriangleAt(m, i, [&](int e) {
      add(nearList, m.node1[e]);
      add(nearList, m.node2[e]);
      add(nearList, m.node3[e]);
      const int p = m.pairedElement[e];
      if (p > 0) {
        add(farList, m.node1[p]);
        add(farList, m.node2[p]);
        add(farList, m.node3[p]);
      }
    });
    if (nearList.empty() || farList.empty()) continue;
    // The far node nearest to i itself: the connector runs from i, so its length is measured
    // from i. On a skin's regular mesh every node of i's triangles has a far node at the same
    // distance, the gap; the nearest pair of another node of those triangles would join i
    // along the wall to a node a cell downstream and feed that node straight from the gate.
    double best = 1e30;
    int t = 0;
    for (int v : farList) {
      const double d = nodeDistance(m, i, v) + 1e-30;
      if (d <= best) {
        best = d;
        t = v;
      }
    }
    if (!(best < 6.0 * meanThickness)) continue;
    // A connector between the pair already exists: it becomes the gate-region connector.
    const auto existing = twoNode.find(pairKey(i, t));
    if (existing != twoNode.end()) {
      m.elementType[existing->second] = -1;
      m.gateRegionLink[existing->second] = 1;
      continue;
    }
    const int c = iAppendConnector(m, job, i, t, -1);
    m.gateRegionLink[c] = 1;
    twoNode.try_emplace(pairKey(i, t), c);
  }
  vReleaseElementNeighbours(m);
}

}  // namespace shellmodel
