/*
 * Repairs the wall thickness of the model's triangles in place, each pass refining what the one
 * before left in m.thickness. A pass collects its results in a working copy and copies them back
 * at the end, so values read from the model stay those from before the pass. Neighbour lookups go
 * through two tables kept in the ShellModel, which are rebuilt only when the connectivity revision
 * has moved. vCorrectThickElements must run before vLimitThicknessRange, because it sets the
 * typicalThickness that the upper limit there is measured against. Elements and nodes are numbered
 * from 1, so slot 0 of the arrays is left alone.
 */
#include "thickness_passes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "centroid_bins.h"
#include "mesh_topology.h"
#include "shell_geometry.h"

namespace shellmodel {

namespace {

// The neighbour entries of triangle e (rows 1..m of the table).
template <class Visit>
void forEachNeighbour(const ShellModel& m, int e, Visit&& visit) {
  // The table is indexed row first, then element, with the count in row 0; an empty table gives no
  // visits instead of an invalid read.
  const int count = m.elementNeighbours.empty() ? 0 : m.elementNeighbours[0][e];
  for (int r = 1; r <= count; ++r) visit(m.elementNeighbours[r][e]);
}

// Mean thickness over the triangles that pass `take`; `found` tells whether any did.
template <class Take>
double meanTriangleThickness(const ShellModel& m, Take&& take, bool& found) {
  double sum = 0.0;
  int count = 0;
  for (int e = 1; e <= m.elementCount; ++e) {
    if (!bIsTriangle(m, e) || !take(e)) continue;
    sum += m.thickness[e];
    ++count;
  }
  found = count > 0;
  return found ? sum / count : 0.0;
}

}  // namespace

void vBuildNodeElementList(ShellModel& m) {
  // Code that changes the element nodes or elementCount must also move connectivityRevision, or
  // this early return keeps a list of the old mesh.
  if (m.nodeListRevision == m.connectivityRevision) return;
  vBuildNodeElementRows(m, m.nodeCount, m.elementCount, m.nodeElementList);
  m.nodeListRevision = m.connectivityRevision;
}

void vBuildElementNeighbours(ShellModel& m) {
  vBuildNodeElementList(m);
  if (m.neighbourRevision == m.connectivityRevision) return;
  // The callback sizes the tables once the largest neighbour count is known: one row per possible
  // neighbour plus row 0 for the counts.
  iBuildTriangleEdgeNeighbours(m, m.elementCount, m.nodeElementList, m.elementNeighbours, m.edgeNeighbourCount,
                               [&](int largest) {
                                 const std::size_t entries = static_cast<std::size_t>(m.elementCount) + 2;
                                 m.elementNeighbours.assign(static_cast<std::size_t>(largest) + 1,
                                                            std::vector<int>(entries, 0));
                                 for (auto& v : m.edgeNeighbourCount) v.assign(entries, 0);
                               });
  m.neighbourRevision = m.connectivityRevision;
}

void vReleaseElementNeighbours(ShellModel& m) {
  std::vector<std::vector<int>>().swap(m.elementNeighbours);
  for (auto& v : m.edgeNeighbourCount) std::vector<int>().swap(v);
  // The stamp must stop matching once the tables are empty; otherwise the next build would return
  // early and the passes would find no neighbours.
  m.neighbourRevision = -1;
}

void vFillMissingThickness(ShellModel& m) {
  vBuildElementNeighbours(m);
  const int elementCount = m.elementCount;
  bool any = false;
  const double g = meanTriangleThickness(m, [&](int e) { return m.thickness[e] > 1e-12; }, any);
  std::vector<double> w(m.thickness.begin(), m.thickness.begin() + elementCount + 1);
  for (int e = 1; e <= elementCount; ++e) {
    if (!bIsTriangle(m, e) || !(m.thickness[e] < 1e-12)) continue;
    double sum = 0.0;
    int count = 0;
    forEachNeighbour(m, e, [&](int f) {
      if (m.thickness[f] > 1e-8) {
        sum += m.thickness[f];
        ++count;
      }
    });
    // A hole beside walls of 0.2, 0.3 and 0 becomes 0.25, since the zero neighbour is not counted.
    // If no triangle has a thickness, g is 0 and the hole stays.
    w[e] = count > 0 ? sum / count : g;
  }
  std::copy(w.begin() + 1, w.end(), m.thickness.begin() + 1);
}

void vCorrectThickElements(ShellModel& m) {
  const int elementCount = m.elementCount;
  const std::vector<double> o(m.thickness.begin(), m.thickness.begin() + elementCount + 1);
  std::vector<double> c(o.size(), 0.0);
  double cmin = 1e20, cmax = 1e-20, sum = 0.0;
  int triangles = 0;
  for (int e = 1; e <= elementCount; ++e) {
    if (!bIsTriangle(m, e)) continue;
    // The bounded copy serves only the statistics; flagging below uses the unbounded values in o.
    c[e] = std::max(std::min(m.thickness[e], m.minExtent), 1e-8);
    cmin = std::min(cmin, c[e]);
    cmax = std::max(cmax, c[e]);
    sum += c[e];
    ++triangles;
  }
  if (triangles == 0) return;  // a model without skin triangles has no wall to measure
  const double cmean = sum / triangles;
  // Keeps the histogram within a factor of ten of the mean, so a few extreme walls cannot stretch
  // the intervals. With a mean of 0.2 it spans at most 0.02 to 2.0, and values outside are not
  // counted.
  cmax = std::min(cmax, 10.0 * cmean);
  cmin = std::max(cmin, cmean / 10.0);

  // Histogram of 999 closed intervals between 1000 evenly spaced edges; a value falls into
  // the first interval that holds it.
  constexpr int kEdges = 1000;
  std::vector<double> h(kEdges + 2, 0.0);
  std::vector<double> n(kEdges + 1, 0.0);
  const double step = (cmax - cmin) / (kEdges - 1);
  for (int k = 1; k <= kEdges; ++k) h[k] = cmin + (k - 1) * step;
  auto holds = [&](int k, double v) { return h[k] <= v && v <= h[k + 1] + 1e-20; };
  for (int e = 1; e <= elementCount; ++e) {
    if (!bIsTriangle(m, e)) continue;
    const double v = c[e];
    if (!(v >= cmin && v <= h[kEdges] + 1e-20)) continue;
    // Start near the interval that holds v, then settle on the first that does.
    int k = step > 0.0 ? static_cast<int>(std::floor((v - cmin) / step)) + 1 : 1;
    // The upper end of the range would give k = 1000, which has no edge behind it, so it goes into
    // interval 999.
    k = std::clamp(k, 1, kEdges - 1);
    while (k > 1 && holds(k - 1, v)) --k;
    while (k < kEdges - 1 && !holds(k, v)) ++k;
    if (holds(k, v)) n[k] += 1.0;
  }
  double weighted = 0.0, weights = 0.0;
  for (int k = 1; k <= kEdges; ++k) {
    // With 100 walls near 0.2 and 25 near 0.4 the weights are 1000 and 125, so the mean edge is
    // about 0.222 instead of 0.24 and typicalThickness about 0.444.
    const double w = std::pow(n[k], 1.5);
    weighted += w * h[k];
    weights += w;
  }
  m.typicalThickness = weights > 0.0 ? 2.0 * weighted / weights : 2.0 * cmean;
  const double typical = m.typicalThickness;

  for (int e = 1; e <= elementCount; ++e) {
    // Flags are only set here, never cleared; vRunModelPrep zeroes thickElement beforehand.
    if (bIsTriangle(m, e) && (o[e] >= typical || o[e] >= 0.2 * m.maxExtent)) m.thickElement[e] = 1;
  }

  // Nearest unflagged triangle by centroid distance, below typicalThickness (and within the
  // search start of 1000 cm); of equal distances the higher element number.
  CentroidBins bins(typical > 0.0 ? typical : 1.0);
  for (int f = 1; f <= elementCount; ++f) {
    // Only unflagged triangles enter the bins, so a thick one never passes its thickness to
    // another.
    if (bIsTriangle(m, f) && m.thickElement[f] == 0) bins.add(f, triangleCentroid(m, f));
  }
  std::vector<double> corrected = o;
  // The node classes are a work table of this pass and the pairing; a model may come without.
  if (m.nodeThicknessClass.size() < static_cast<std::size_t>(m.nodeCount) + 1)
    m.nodeThicknessClass.assign(static_cast<std::size_t>(m.nodeCount) + 1, 0);
  for (int e = 1; e <= elementCount; ++e) {
    if (!bIsTriangle(m, e)) continue;
    m.nodeThicknessClass[std::abs(m.node1[e])] = 0;
    m.nodeThicknessClass[std::abs(m.node2[e])] = 0;
    m.nodeThicknessClass[std::abs(m.node3[e])] = 0;
  }
  for (int e = 1; e <= elementCount; ++e) {
    if (!bIsTriangle(m, e) || m.thickElement[e] != 1) continue;
    // With typicalThickness 0.4, a wall of 0.5 gives class 2 and one of 0.45 class 1. A node
    // shared by flagged triangles keeps the class of the highest-numbered one.
    const int nodeClass = o[e] >= 1.25 * typical ? 2 : 1;
    for (int node : {m.node1[e], m.node2[e], m.node3[e]}) m.nodeThicknessClass[std::abs(node)] = nodeClass;
    const Vec3 ce = triangleCentroid(m, e);
    double best = 1000.0;
    int nearest = 0;
    bins.forEachNear(ce, [&](int f, Vec3 cf) {
      const double d = norm(cf - ce);
      if (d < typical && (d < best || (d == best && f > nearest))) {
        best = d;
        nearest = f;
      }
    });
    // Without a donor in reach the triangle keeps its thickness but stays flagged.
    if (nearest > 0) corrected[e] = m.thickness[nearest];
  }
  std::copy(corrected.begin() + 1, corrected.end(), m.thickness.begin() + 1);
}

void vCorrectThicknessOutliers(ShellModel& m) {
  vBuildElementNeighbours(m);
  const int elementCount = m.elementCount;
  // Pass 1 the thin outlier (w < 0.5 t_f at every neighbour), pass 2 the thick one.
  for (int pass = 1; pass <= 2; ++pass) {
    std::vector<double> w(m.thickness.begin(), m.thickness.begin() + elementCount + 1);
    for (int e = 1; e <= elementCount; ++e) {
      if (!bIsTriangle(m, e)) continue;
      int entries = 0, outlying = 0;
      double sum = 0.0;
      forEachNeighbour(m, e, [&](int f) {
        ++entries;
        const bool off = pass == 1 ? w[e] < 0.5 * m.thickness[f] : 2.0 * m.thickness[f] < w[e];
        if (off) {
          ++outlying;
          sum += m.thickness[f];
        }
      });
      // A wall of 0.1 among 0.3, 0.4 and 0.5 becomes 0.4, but a single neighbour of 0.15 would
      // leave it unchanged. A triangle without neighbours has no outlying entries and is kept.
      if (outlying > 0 && outlying == entries) w[e] = sum / outlying;
    }
    std::copy(w.begin() + 1, w.end(), m.thickness.begin() + 1);
  }
}

void vLimitThicknessRange(ShellModel& m) {
  vBuildElementNeighbours(m);
  const int elementCount = m.elementCount;
  std::vector<double> w(m.thickness.begin(), m.thickness.begin() + elementCount + 1);
  for (int e = 1; e <= elementCount; ++e) {
    if (!bIsTriangle(m, e)) continue;
    double v = w[e];
    forEachNeighbour(m, e, [&](int f) {
      // v changes during the visit, so neighbour order matters: 0.001 beside 0.2 and then 0.3
      // becomes 0.2 and stays there.
      if (v < 0.01 * m.thickness[f]) v = m.thickness[f];
    });
    w[e] = v;
  }
  std::copy(w.begin() + 1, w.end(), m.thickness.begin() + 1);

  bool any = false;
  // This mean is taken after the neighbour step, so walls raised there already count with their
  // new value.
  const double tm = meanTriangleThickness(m, [](int) { return true; }, any);
  if (!any) return;
  w.assign(m.thickness.begin(), m.thickness.begin() + elementCount + 1);
  for (int e = 1; e <= elementCount; ++e) {
    if (!bIsTriangle(m, e)) continue;
    if (w[e] < 0.001 * tm) w[e] = tm;
    // With a mean of 0.3 and typicalThickness 0.4, walls below 0.0003 or above 1.2 become 0.3.
    if (w[e] > 3.0 * m.typicalThickness) w[e] = tm;
  }
  std::copy(w.begin() + 1, w.end(), m.thickness.begin() + 1);
}

}  // namespace shellmodel
