// Report-only checks of the cooling model: aspect ratios, overlapping elements and faulty
// nodes, channel elements that pierce part triangles. They never stop the run. The pair
// searches go through sorted keys and a grid of space instead of every pair; each finding is
// printed in the order of its first and then its second element or node, as a scan of all
// pairs prints it.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "centroid_bins.h"
#include "check/data_check.h"
#include "check/element_geometry.h"
#include "vec3.h"

namespace {

// Coincident nodes lie closer than this on every axis, cm.
constexpr double kCoincidence = 1e-8;

}  // namespace

void vCheckAspectRatio(CoolModel& m) {
  int triangles = 0, runners = 0, channels = 0;
  for (int e = 1; e <= m.elementCount; ++e) {
    const int kind = m.elementKind[e];
    const Vec3 p1 = nodePosition(m, m.elementNodes[0][e]), p2 = nodePosition(m, m.elementNodes[1][e]);
    if (kind == kMouldExteriorKind || kind == kPartTriangleKind || kind == kCoolingSurfaceKind) {
      // Circumradius over inradius, a b c / (4 (s-a)(s-b)(s-c)); a triangle of zero area has
      // no inradius and counts.
      const Vec3 p3 = nodePosition(m, m.elementNodes[2][e]);
      const double a = norm(p2 - p1), b = norm(p3 - p2), c = norm(p1 - p3);
      const double s = 0.5 * (a + b + c);
      const double below = 4.0 * (s - a) * (s - b) * (s - c);
      if (!(below > 0.0) || a * b * c / below >= 10.0) ++triangles;
    } else {
      // Length over diameter; an element without size counts.
      const double size = m.elementSize[e];
      const double length = norm(p2 - p1);
      if (!(size > 0.0) || length * 0.5 / size <= 5.0) {
        if (kind == kChannelKind) ++channels;
        else ++runners;
      }
    }
  }
  MessageFiles& f = m.files;
  vOpenMessageFile(f, FileOpenKind::Added);
  vLogMessage(f, 0, "\n");
  vLogMessage(f, 1, "   The # of tri-element with aspect ratio > 10 = %d\n", triangles);
  vLogMessage(f, 1, "   The # of runner-element with aspect ratio < 5  = %d\n", runners);
  vLogMessage(f, 1, "   The # of channel-element with aspect ratio< 5  = %d\n", channels);
  vCloseMessageFile(f);
}

void vCheckElementOverlap(CoolModel& m) {
  MessageFiles& f = m.files;
  vOpenMessageFile(f, FileOpenKind::Added);
  const int E = m.elementCount, N = m.headerNodeTotal;

  // Overlap: elements with the same node set, grouped by their sorted nodes.
  std::vector<std::pair<std::array<int, 3>, int>> keys;
  keys.reserve(static_cast<std::size_t>(E));
  for (int e = 1; e <= E; ++e) {
    std::array<int, 3> k{m.elementNodes[0][e], m.elementNodes[1][e], bTriangleElement(m, e) ? m.elementNodes[2][e] : 0};
    std::sort(k.begin(), k.end());
    keys.push_back({k, e});
  }
  std::sort(keys.begin(), keys.end());
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t j = i;
    while (j < keys.size() && keys[j].first == keys[i].first) ++j;
    for (std::size_t a = i; a < j; ++a)
      for (std::size_t b = i; b < j; ++b)
        if (a != b) pairs.push_back({keys[a].second, keys[b].second});
    i = j;
  }
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [i, j] : pairs) {
    vLogMessage(f, 1, "\n !! error D4010 !!  Part elm. # %5d  %5d overlap\n", i, j);
    vLogMessage(f, 0, " m0= %d  m1= %d  m2= %d\n", m.elementNodes[0][i], m.elementNodes[1][i], m.elementNodes[2][i]);
    vLogMessage(f, 0, "*n0= %d  n1= %d  n2= %d\n", m.elementNodes[0][j], m.elementNodes[1][j], m.elementNodes[2][j]);
  }

  // Coincident nodes: groups split wherever the sorted coordinates of one axis leave a gap
  // of at least the tolerance, along x, then y, then z. Nodes of different groups differ by
  // the tolerance or more on some axis, so only the pairs of one final group are tested.
  pairs.clear();
  const std::vector<double>* axes[3] = {&m.nodeX, &m.nodeY, &m.nodeZ};
  std::vector<std::vector<int>> groups(1);
  for (int n = 1; n <= N; ++n) groups[0].push_back(n);
  for (const std::vector<double>* axis : axes) {
    const std::vector<double>& c = *axis;
    std::vector<std::vector<int>> next;
    for (std::vector<int>& g : groups) {
      std::sort(g.begin(), g.end(), [&](int a, int b) { return c[a] < c[b] || (c[a] == c[b] && a < b); });
      std::size_t first = 0;
      for (std::size_t k = 1; k <= g.size(); ++k) {
        if (k < g.size() && c[g[k]] - c[g[k - 1]] < kCoincidence) continue;
        if (k - first >= 2) next.emplace_back(g.begin() + static_cast<std::ptrdiff_t>(first), g.begin() + static_cast<std::ptrdiff_t>(k));
        first = k;
      }
    }
    groups.swap(next);
  }
  for (const std::vector<int>& g : groups)
    for (std::size_t a = 0; a < g.size(); ++a)
      for (std::size_t b = a + 1; b < g.size(); ++b) {
        const int i = g[a], j = g[b];
        if (std::fabs(m.nodeX[i] - m.nodeX[j]) < kCoincidence && std::fabs(m.nodeY[i] - m.nodeY[j]) < kCoincidence &&
            std::fabs(m.nodeZ[i] - m.nodeZ[j]) < kCoincidence) {
          pairs.push_back({i, j});
          pairs.push_back({j, i});
        }
      }
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [i, j] : pairs)
    vLogMessage(f, 1, "\n !! error D4011 !!  Part node # %5d  %5d error in coordinate\n", i, j);

  // Node numbers outside the nodes, and nodes no element uses.
  std::vector<char> used(static_cast<std::size_t>(N) + 1, 0);
  for (int e = 1; e <= E; ++e) {
    const int nodes = bTriangleElement(m, e) ? 3 : 2;
    for (int k = 0; k < nodes; ++k) {
      const int n = m.elementNodes[k][e];
      if (n < 1 || n > N)
        vLogMessage(f, 1, "\n !! error D4012 !!  Elm. # %5d has error node(# %5d), not in node coord.\n", e, n);
      else used[static_cast<std::size_t>(n)] = 1;
    }
  }
  for (int n = 1; n <= N; ++n)
    if (!used[static_cast<std::size_t>(n)]) vLogMessage(f, 1, "\n !! error D4013 !!  Node # %5d is an isolated node\n", n);
  vCloseMessageFile(f);
}

void vCheckChannelIntersection(CoolModel& m) {
  std::vector<int> channels;
  double longest = 0.0;
  for (int e = 1; e <= m.elementCount; ++e) {
    if (m.elementKind[e] != kChannelKind) continue;
    channels.push_back(e);
    longest = std::max(longest, norm(nodePosition(m, m.elementNodes[1][e]) - nodePosition(m, m.elementNodes[0][e])));
  }
  if (channels.empty()) return;
  // Channel segments binned by midpoint in cubes of half the longest segment plus the longest
  // triangle edge: a segment that crosses a triangle has its midpoint within that reach of the
  // triangle's centroid (which lies within two thirds of a median, less than an edge, of
  // every point of the triangle).
  double largestTriangle = 0.0;
  for (int e = 1; e <= m.elementCount; ++e) {
    if (m.elementKind[e] != kPartTriangleKind) continue;
    for (int k = 0; k < 3; ++k)
      largestTriangle = std::max(largestTriangle, norm(elementVertex(m, e, (k + 1) % 3) - elementVertex(m, e, k)));
  }
  const double edge = std::max(0.5 * longest + largestTriangle, 1e-6);
  CentroidBins bins(edge);
  for (int e : channels)
    bins.add(e, 0.5 * (nodePosition(m, m.elementNodes[0][e]) + nodePosition(m, m.elementNodes[1][e])));

  MessageFiles& f = m.files;
  vOpenMessageFile(f, FileOpenKind::Added);
  std::vector<int> near;
  for (int i = 1; i <= m.elementCount; ++i) {
    if (m.elementKind[i] != kPartTriangleKind) continue;
    const Vec3 p1 = nodePosition(m, m.elementNodes[0][i]), p2 = nodePosition(m, m.elementNodes[1][i]),
               p3 = nodePosition(m, m.elementNodes[2][i]);
    const Vec3 normal = cross(p2 - p1, p3 - p1);
    const double area = dHeronArea(p1, p2, p3);
    near.clear();
    bins.forEachNear((1.0 / 3.0) * (p1 + p2 + p3), [&](int j, Vec3) { near.push_back(j); });
    std::sort(near.begin(), near.end());
    for (int j : near) {
      const Vec3 a = nodePosition(m, m.elementNodes[0][j]), b = nodePosition(m, m.elementNodes[1][j]);
      const double along = dot(normal, b - a);
      if (std::fabs(along) < 1e-30) continue;
      const double s = dot(normal, p1 - a) / along;
      if (s < 0.0 || s > 1.0) continue;
      const Vec3 x = a + s * (b - a);
      if (std::fabs(dHeronArea(x, p1, p2) + dHeronArea(x, p2, p3) + dHeronArea(x, p3, p1) - area) > 1e-6) continue;
      // The channel's position in the channel file.
      vLogMessage(f, 1, "\n !! Error D5008 !!  Channel elm. # %5d  intercepts with melt-part elm. # %5d\n",
                  m.elementFilePosition[j] - m.partElementCount, i);
    }
  }
  vCloseMessageFile(f);
}
