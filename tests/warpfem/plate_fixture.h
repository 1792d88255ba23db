#pragma once
// A free plate of wall wedges held at three nodes in the 3-2-1 manner and assembled through
// the block layout: the chain of kernels the shell warpage solve runs, on a fixture small
// enough to solve in a test.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "cell_assembly.h"
#include "cell_matrix.h"

// A plate of n x n squares of side h in the (u, v) plane of the frame Q (rows: u, v, normal),
// each square cut into two triangles; part nodes 1..(n+1)², bottom wedge node k, top W + k.
struct Plate {
  int partNodes = 0;
  std::vector<Vec3> x;  // [1..W] mid-surface positions
  std::vector<std::array<int, 3>> triangles;
  Vec3 normal;
};

inline Plate squarePlate(int n, double h, const Mat3& Q) {
  Plate p;
  p.partNodes = (n + 1) * (n + 1);
  const Vec3 eu{Q[0][0], Q[0][1], Q[0][2]}, ev{Q[1][0], Q[1][1], Q[1][2]};
  p.normal = {Q[2][0], Q[2][1], Q[2][2]};
  p.x.resize(p.partNodes + 1);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) p.x[1 + i + j * (n + 1)] = (i * h) * eu + (j * h) * ev + Vec3{0.3, -0.2, 0.1};
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = 1 + i + j * (n + 1), b = a + 1, c = a + n + 1, d = c + 1;
      p.triangles.push_back({a, b, d});
      p.triangles.push_back({a, d, c});
    }
  return p;
}

struct Load {
  KindConstants kind;
  OrientationShares shares{1.0, 0.0, 0.0};
  Mat3 directions{};  // rows flow, cross-flow, normal
  double sigma1 = 0.0, sigma2 = 0.0;
  double bottomAboveReference = 0.0, topAboveReference = 0.0;  // K, at the bottom and top nodes
};

inline constexpr double kPlateReferenceTemperature = 400.0;  // K

struct PlateSystem {
  CompressedRows cells;
  BlockPattern pattern;
  std::vector<double> value, rhs;  // 1-based
  int fixed[3] = {0, 0, 0};        // wedge (bottom) nodes of the supports
  SupportFrame frame;
};

inline PlateSystem assemblePlate(const Plate& plate, double thickness, const Load& load) {
  const int W = plate.partNodes, nodes = 2 * W;
  PlateSystem s;
  const std::vector<Vec3> candidates(plate.x.begin() + 1, plate.x.end());
  const SupportChoice choice = chooseSupports(candidates);
  s.fixed[0] = choice.node1 + 1, s.fixed[1] = choice.node2 + 1, s.fixed[2] = choice.node3 + 1;
  // The supports hold the bottom nodes, half the wall below the mid-surface.
  const Vec3 below = (-thickness / 2) * plate.normal;
  const SupportTriangle t =
      supportTriangle(plate.x[s.fixed[0]] + below, plate.x[s.fixed[1]] + below, plate.x[s.fixed[2]] + below);
  EXPECT_FALSE(t.degenerate);
  s.frame = t.frame;
  std::vector<int> freeCount(nodes + 1, 3);
  freeCount[0] = 0;
  freeCount[s.fixed[0]] = 0, freeCount[s.fixed[1]] = 1, freeCount[s.fixed[2]] = 2;

  const int cellCount = static_cast<int>(plate.triangles.size());
  s.cells.startCount(cellCount);
  for (int e = 1; e <= cellCount; ++e)
    for (int k = 0; k < 6; ++k) s.cells.count(e);
  s.cells.startFill();
  for (int e = 1; e <= cellCount; ++e) {
    for (int k = 0; k < 3; ++k) s.cells.push(e, plate.triangles[e - 1][k]);
    for (int k = 0; k < 3; ++k) s.cells.push(e, W + plate.triangles[e - 1][k]);
  }
  s.cells.endFill();
  s.pattern = buildBlockPattern(s.cells, nodes, freeCount);
  s.value.assign(s.pattern.entryCount + 1, 0.0);
  s.rhs.assign(s.pattern.rowCount + 1, 0.0);

  const OrientedMaterial m = orientedMaterial(load.kind, load.shares, load.directions);
  const Rule rule = makeRule(CellKind::wedge6);
  for (int e = 1; e <= cellCount; ++e) {
    const auto& tri = plate.triangles[e - 1];
    CellInput in;
    in.nodes = shellWedge(plate.x[tri[0]], plate.x[tri[1]], plate.x[tri[2]], thickness).nodes;
    in.stiffness = m.stiffness;
    in.thermalStress = m.thermalStress;
    in.inMouldStress = principalStressTensor(load.directions, load.sigma1, load.sigma2, 0.0);
    in.referenceTemperature = kPlateReferenceTemperature;
    for (int k = 0; k < 6; ++k)
      in.nodeTemperature[k] = kPlateReferenceTemperature + (k < 3 ? load.bottomAboveReference : load.topAboveReference);
    std::vector<double> K(324), f(18);
    vCellMatrix(in, rule, K.data(), f.data());
    bool framed[6];
    for (int k = 0; k < 6; ++k) {
      const int q = s.cells.row(e)[k];
      framed[k] = q == s.fixed[1] || q == s.fixed[2];
    }
    vFrameTransform(6, framed, s.frame, K.data(), f.data());
    vAddCell(s.pattern, s.cells, e, K.data(), f.data(), s.value, s.rhs);
  }
  for (int row = 1; row <= s.pattern.rowCount; ++row) {
    EXPECT_EQ(s.pattern.column[s.pattern.rowStart[row]], row);
    EXPECT_GT(s.value[s.pattern.rowStart[row]], 0.0);
  }
  return s;
}

// Global displacements of the wedge nodes [1..2W] from the row solution u[1..rows]: the
// supports' frame components turned back into x, y, z.
inline std::vector<Vec3> nodeDisplacements(const PlateSystem& s, const std::vector<double>& u) {
  const BlockPattern& p = s.pattern;
  std::vector<Vec3> d(p.nodeCount + 1);
  for (int q = 1; q <= p.nodeCount; ++q) {
    double c[3] = {0, 0, 0};
    for (int k = 0; k < p.freeCount[q]; ++k) c[k] = u[p.nodeFirstRow[q] + k];
    const Vec3 v{c[0], c[1], c[2]};
    d[q] = q == s.fixed[1] || q == s.fixed[2] ? frameToGlobal(s.frame, v) : v;
  }
  return d;
}
