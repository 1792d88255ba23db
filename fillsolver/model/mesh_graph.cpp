// The mesh graph and the element coefficients of the pressure equation.
#include "model/mesh_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mesh_topology.h"
#include "model/model_allocation.h"
#include "triangle_geometry.h"
#include "vec3.h"

namespace {

Vec3 position(const MeshModel& m, int node) {
  const int i = std::abs(node);
  return {m.nodeX[i], m.nodeY[i], m.nodeZ[i]};
}

// The three slots of element e by magnitude (slot 2 is 0 for a two-node element).
std::array<int, 3> slots(const MeshModel& m, int e) { return meshtopology::slots(m, e); }

bool bTriangle(const MeshModel& m, int e) { return m.node3[e] != 0; }

// The sliver rule: a triangle whose area is small against its longest and mean edge (a
// needle or a flat triangle) gives unusable coefficients of its own.
constexpr double kSliverRatio = 0.05;
// Links and connectors made by the program carry a short, wide pipe of their own.
constexpr double kLinkLength = 0.1;
constexpr double kLinkDiameter = 10.0;

}  // namespace

void vElementGeometryCoefficients(FillRun& run, int e) {
  MeshModel& m = run.mesh;
  if (bTriangle(m, e)) {
    const Vec3 p1 = position(m, m.node1[e]), p2 = position(m, m.node2[e]), p3 = position(m, m.node3[e]);
    const double area = dTriangleArea(p1, p2, p3);
    m.elementSize[e] = area;
    const double l12 = norm(p2 - p1), l13 = norm(p1 - p3), l23 = norm(p3 - p2);
    const double longest = std::max({l12, l13, l23});
    const double meanEdge = (l12 + l13 + l23) / 3.0;
    double a = area;
    // A zero-area triangle (coincident or collinear nodes) is the extreme sliver.
    if (!(area > 0.0) || area / longest / meanEdge < kSliverRatio) {
      a = m.meanTriangleArea;
      ++m.tinyElementCount;
    }
    const double d = 2.0 * a;
    const Vec3 a0 = p3 - p2, a1 = p1 - p3, a2 = p2 - p1;  // edges opposite slots 0, 1, 2
    if (d > 0.0) {
      m.coefK00[e] = -dot(a0, a0) / d;
      m.coefK11[e] = -dot(a1, a1) / d;
      m.coefK22[e] = -dot(a2, a2) / d;
      m.coefK01[e] = -dot(a0, a1) / d;
      m.coefK12[e] = -dot(a1, a2) / d;
      m.coefK02[e] = -dot(a0, a2) / d;
    } else {
      m.coefK00[e] = m.coefK11[e] = m.coefK22[e] = m.coefK01[e] = m.coefK12[e] = m.coefK02[e] = 0.0;
    }
    return;
  }
  if (m.elementType[e] < 0) {
    m.elementSize[e] = kLinkLength;
    m.thickness[e] = kLinkDiameter;
  } else {
    m.elementSize[e] = norm(position(m, m.node2[e]) - position(m, m.node1[e]));
  }
  const double length = m.elementSize[e];
  m.coefK00[e] = length > 0.0 ? -1.0 / length : 0.0;
  m.coefK11[e] = length > 0.0 ? 1.0 / length : 0.0;
  m.coefK22[e] = m.coefK01[e] = m.coefK12[e] = m.coefK02[e] = 0.0;
}

void vElementAreaNormal(FillRun& run) {
  MeshModel& m = run.mesh;
  const int elementCount = run.state.activeElementCount;
  for (int e = 1; e <= elementCount; ++e) {
    if (!bTriangle(m, e)) continue;
    const Vec3 p1 = position(m, m.node1[e]), p2 = position(m, m.node2[e]), p3 = position(m, m.node3[e]);
    m.elementSize[e] = dTriangleArea(p1, p2, p3);
    const Vec3 n = triangleUnitNormal(p1, p2, p3);
    m.normalX[e] = n.x;
    m.normalY[e] = n.y;
    m.normalZ[e] = n.z;
  }
}

namespace {

MeshGraphKey currentKey(const FillRun& run) {
  return {run.mesh.connectivityRevision, run.state.activeElementCount, run.state.activeNodeCount};
}

// Tables built for the same connectivity and at least the wanted counts serve as they are:
// the inlet node and links that injection control adds and drops from step to step belong to
// the connectivity from the set-up on, and the readers skip what lies beyond the step's
// counts. A rebuild would also clear the reached marks the flow keeps in the lists.
bool bCovers(const MeshGraphKey& built, const MeshGraphKey& wanted) {
  return built.revision == wanted.revision && built.elementCount >= wanted.elementCount &&
         built.nodeCount >= wanted.nodeCount;
}

}  // namespace

void vNodeElementLists(FillRun& run) {
  MeshModel& m = run.mesh;
  const MeshGraphKey key = currentKey(run);
  if (!bCovers(m.nodeElementKey, key)) {
    const int nodeCount = run.state.activeNodeCount;
    const int elementCount = run.state.activeElementCount;
    CompressedRows& list = m.nodeElementList;
    vBuildNodeElementRows(m, nodeCount, elementCount, list);
    m.maxElementsPerNode = list.longestRow() + 1;
    vAllocateNodeElementLists(run);
    m.nodeElementKey = key;
  }
  if (!bCovers(m.edgeNeighbourKey, key)) vTriangleEdgeNeighbours(run);
}

void vTriangleEdgeNeighbours(FillRun& run) {
  MeshModel& m = run.mesh;
  m.maxEdgeNeighbours = iBuildTriangleEdgeNeighbours(m, run.state.activeElementCount, m.nodeElementList,
                                                     m.elementNeighbours, m.edgeNeighbourCount,
                                                     [&](int largest) { vAllocateNeighbourArrays(run, largest); });
  m.edgeNeighbourKey = currentKey(run);
}

void vNodeAdjacency(FillRun& run) {
  MeshModel& m = run.mesh;
  const int nodeCount = run.state.activeNodeCount;
  vNodeElementLists(run);
  const CompressedRows& incident = m.nodeElementList;

  // A row takes every triangle holding the node (whatever its type), then the two-node flow
  // elements, links and skin connectors (bInFlow); connectors of other types stay outside the
  // pressure equation. mark[j] == i: j is already in row i.
  std::vector<int> mark(static_cast<size_t>(nodeCount) + 1, 0);
  CompressedRows& adjacency = m.nodeAdjacency;
  adjacency.offset.assign(static_cast<size_t>(nodeCount) + 2, 0);
  adjacency.entries.clear();
  m.adjacencyTriangleCount.assign(static_cast<size_t>(nodeCount) + 1, 0);
  auto add = [&](int i, int j) {
    if (j == 0 || mark[j] == i) return;
    mark[j] = i;
    adjacency.entries.push_back(j);
  };
  for (int i = 1; i <= nodeCount; ++i) {
    const int rowStart = static_cast<int>(adjacency.entries.size());
    add(i, i);
    for (int entry : incident.row(i)) {
      const int e = std::abs(entry);
      if (bTriangle(m, e)) {
        for (int j : slots(m, e)) add(i, j);
      }
    }
    m.adjacencyTriangleCount[i] = static_cast<int>(adjacency.entries.size()) - rowStart;
    for (int entry : incident.row(i)) {
      const int e = std::abs(entry);
      if (!bTriangle(m, e) && bInFlow(m.elementType[e])) {
        add(i, std::abs(m.node1[e]));
        add(i, std::abs(m.node2[e]));
      }
    }
    adjacency.offset[static_cast<size_t>(i) + 1] = static_cast<int>(adjacency.entries.size());
  }
  adjacency.entries.shrink_to_fit();

  m.maxAdjacency = adjacency.longestRow();
  m.nonZeroEstimate = 10;
  m.minRowLength = m.maxRowLength = 0;
  for (int i = 1; i <= nodeCount; ++i) {
    const int length = adjacency.size(i);
    m.nonZeroEstimate += length;
    m.minRowLength = i == 1 ? length : std::min(m.minRowLength, length);
    m.maxRowLength = std::max(m.maxRowLength, length);
  }
}

void vCentroidEdgeDistances(FillRun& run) {
  MeshModel& m = run.mesh;
  const int elementCount = run.state.activeElementCount;
  for (auto& slot : m.centroidEdgeDistance) {
    if (slot.size() < static_cast<size_t>(elementCount) + 1) slot.resize(static_cast<size_t>(elementCount) + 1, 0.0f);
  }
  for (int e = 1; e <= elementCount; ++e) {
    if (!bTriangle(m, e)) continue;
    const Vec3 p1 = position(m, m.node1[e]), p2 = position(m, m.node2[e]), p3 = position(m, m.node3[e]);
    const Vec3 c = (1.0 / 3.0) * (p1 + p2 + p3);
    const double d12 = norm(0.5 * (p1 + p2) - c);
    const double d23 = norm(0.5 * (p2 + p3) - c);
    const double d13 = norm(0.5 * (p1 + p3) - c);
    m.centroidEdgeDistance[0][e] = static_cast<float>(d12 + d13);
    m.centroidEdgeDistance[1][e] = static_cast<float>(d12 + d23);
    m.centroidEdgeDistance[2][e] = static_cast<float>(d13 + d23);
  }
}

namespace {

// The shared part of both gradient helpers. With e1 = P1 - P3, e2 = P2 - P3 the gradient g
// of the linear field solves g·e1 = a - c, g·e2 = b - c in the plane: D g = E e2 + F e1 with
// the metric determinant D = e11 e22 - e12² (four times the squared area).
struct GradientTerms {
  Vec3 e1, e2, v;
  double bigE, bigF, det;
  bool degenerate;
};

GradientTerms gradientTerms(const FillRun& run, double a, double b, double c, int element, TriangleGradient& out) {
  const MeshModel& m = run.mesh;
  const Vec3 p1 = position(m, m.node1[element]), p2 = position(m, m.node2[element]),
             p3 = position(m, m.node3[element]);
  GradientTerms t{};
  t.e1 = p1 - p3;
  t.e2 = p2 - p3;
  const Vec3 centroid = (1.0 / 3.0) * (p1 + p2 + p3);
  out.cx = centroid.x;
  out.cy = centroid.y;
  out.cz = centroid.z;
  out.e11 = dot(t.e1, t.e1);
  out.e12 = dot(t.e1, t.e2);
  out.e22 = dot(t.e2, t.e2);
  out.meanEdge = (norm(p3 - p2) + norm(p1 - p2) + norm(p1 - p3)) / 3.0;
  t.bigE = (b - c) * out.e11 - (a - c) * out.e12;
  t.bigF = (a - c) * out.e22 - (b - c) * out.e12;
  t.v = t.bigE * t.e2 + t.bigF * t.e1;
  t.det = out.e22 * out.e11 - out.e12 * out.e12;
  // Zero area (coincident or collinear nodes): the field has no defined gradient there.
  t.degenerate = !(t.det > 1e-20 * out.e11 * out.e22) || !(t.det > 0.0);
  return t;
}

void vSetDirection(TriangleGradient& out, Vec3 v, double length, bool degenerate) {
  const double s = degenerate ? 0.0 : 1.0 / length;
  out.direction = {0.0, s * v.x, s * v.y, s * v.z};
}

}  // namespace

double dTriangleGradient(const FillRun& run, double a, double b, double c, int element, TriangleGradient& out) {
  const GradientTerms t = gradientTerms(run, a, b, c, element, out);
  const double r = std::sqrt(dot(t.v, t.v) + 1e-40);
  vSetDirection(out, t.v, r, t.degenerate);
  // The iso-line: in the plane, perpendicular to the gradient (not normalised).
  const double cosTheta = out.e12 / (std::sqrt(out.e22) * std::sqrt(out.e11) + 1e-30);
  const double q = std::sqrt(out.e22) / (std::sqrt(out.e11) + 1e-30);
  double s = q * t.bigF * cosTheta + q * q * t.bigE;
  if (std::fabs(s) <= 1e-20) s = 1e-20;
  Vec3 iso = t.e2;
  if (!(cosTheta < 1e-20 && std::fabs(t.bigE) < 1e-20)) iso = t.e1 - ((q * t.bigE * cosTheta + t.bigF) / s) * t.e2;
  out.isoLine = {0.0, iso.x, iso.y, iso.z};
  return t.degenerate ? 0.0 : r / (t.det + 1e-40);
}

double dTriangleGradientB(const FillRun& run, double a, double b, double c, int element, TriangleGradient& out) {
  const GradientTerms t = gradientTerms(run, a, b, c, element, out);
  const double v = std::sqrt(dot(t.v, t.v) + 1e-30);
  vSetDirection(out, t.v, v, t.degenerate);
  return t.degenerate ? 0.0 : v / t.det;
}
