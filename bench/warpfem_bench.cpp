// Kernel phases of the shell warpage model on flat plates of n x n squares of 0.1 cm, wall
// 0.2 cm (2 n² wedges): wall wedges and their volumes, cell matrices (orientation average and
// rotation included), the block layout, and the addition of the cell matrices into it. Prints
// times, sizes and the peak resident memory; no pass or fail.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "cell_assembly.h"
#include "cell_matrix.h"

namespace {

// Times each phase by itself on one n x n plate and prints a single line. Connectivity and node
// coordinates are built before the first clock starts, so they count in no phase.
void vRunPlate(int n) {
  const int side = n + 1, W = side * side, nodes = 2 * W, cellCount = 2 * n * n;
  const double h = 0.1, t = 0.2;
  // Node numbers start at 1, so slot 0 stays unused. Only the W nodes of the plane z = 0 get
  // coordinates here.
  std::vector<Vec3> x(W + 1);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) x[1 + i + j * side] = {i * h, j * h, 0.0};
  CompressedRows cells;
  // The rows are filled in two passes: the six entries of each cell are counted first, then
  // exactly six are pushed. Both passes must agree on that number.
  cells.startCount(cellCount);
  for (int e = 1; e <= cellCount; ++e)
    for (int k = 0; k < 6; ++k) cells.count(e);
  cells.startFill();
  std::vector<std::array<int, 3>> tri;
  tri.reserve(cellCount);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Corners of one square: b lies beside a, c one row up and d opposite a. For n = 100 the
      // first square has a = 1, b = 2, c = 102, d = 103; both triangles share the diagonal a-d and
      // run counter-clockwise.
      const int a = 1 + i + j * side, b = a + 1, c = a + side, d = c + 1;
      tri.push_back({a, b, d});
      tri.push_back({a, d, c});
    }
  for (int e = 1; e <= cellCount; ++e) {
    for (int k = 0; k < 3; ++k) cells.push(e, tri[e - 1][k]);
    // The second three nodes of a wedge are the first three shifted by W, which is why there are 2
    // W nodes in all.
    for (int k = 0; k < 3; ++k) cells.push(e, W + tri[e - 1][k]);
  }
  cells.endFill();

  const Rule rule = makeRule(CellKind::wedge6);
  auto start = std::chrono::steady_clock::now();
  double volume = 0.0;
  for (int e = 1; e <= cellCount; ++e) {
    const ShellWedge w = shellWedge(x[tri[e - 1][0]], x[tri[e - 1][1]], x[tri[e - 1][2]], t);
    volume += cellVolume(CellKind::wedge6, w.nodes, rule).volume;
  }
  const double wedgeTime = dSeconds(start);

  KindConstants kind;
  kind.stiffness = transverselyIsotropicStiffness({9.0e10, 3.5e10, 0.33, 0.45, 1.4e10});
  kind.longitudinalExpansion = 2e-5;
  kind.transverseExpansion = 7e-5;
  // Six nodes with three displacements each give 18 unknowns: 18 x 18 = 324 matrix entries and 18
  // load entries.
  std::vector<double> K(324), f(18);
  double checksum = 0.0;
  start = std::chrono::steady_clock::now();
  for (int e = 1; e <= cellCount; ++e) {
    // Each cell gets its own rotation about z, so no orientation is repeated from one cell to the
    // next.
    const double angle = 0.001 * e;
    const Mat3 R = {{{std::cos(angle), std::sin(angle), 0.0}, {-std::sin(angle), std::cos(angle), 0.0}, {0, 0, 1}}};
    const OrientedMaterial m = orientedMaterial(kind, {0.7, 0.3, 0.0}, R);
    CellInput in;
    // The wedge is built a second time here, so its cost is part of the matrix time too.
    in.nodes = shellWedge(x[tri[e - 1][0]], x[tri[e - 1][1]], x[tri[e - 1][2]], t).nodes;
    in.stiffness = m.stiffness;
    in.thermalStress = m.thermalStress;
    in.inMouldStress = principalStressTensor(R, 1e6, 5e5, 0.0);
    in.referenceTemperature = 400.0;
    for (double& T : in.nodeTemperature) T = 450.0;
    vCellMatrix(in, rule, K.data(), f.data());
    checksum += K[0] + f[0];
  }
  const double matrixTime = dSeconds(start);

  // Every node has three free displacements except three corners of the first layer, which keep 0,
  // 1 and 2. That takes 3 + 2 + 1 = 6 away, as many as a body has rigid motions.
  std::vector<int> freeCount(nodes + 1, 3);
  freeCount[0] = 0;
  freeCount[1] = 0, freeCount[side] = 1, freeCount[W] = 2;
  start = std::chrono::steady_clock::now();
  const BlockPattern pattern = buildBlockPattern(cells, nodes, freeCount);
  const double patternTime = dSeconds(start);

  std::vector<double> value(pattern.entryCount + 1, 0.0), rhs(pattern.rowCount + 1, 0.0);
  start = std::chrono::steady_clock::now();
  // K and f still hold what the matrix loop left after its last cell, so every cell adds the same
  // numbers. The time is that of the addition alone.
  for (int e = 1; e <= cellCount; ++e) vAddCell(pattern, cells, e, K.data(), f.data(), value, rhs);
  iTurnNegativeRows(pattern, value, rhs);
  const double addTime = dSeconds(start);

  std::printf("%4d x %-4d %8d wedges %8d rows %10d entries | wedges+volumes %7.3f s  cell matrices %7.3f s  "
              "layout %7.3f s  addition %7.3f s | peak %7.1f MiB (volume %.4f, checksum %.3e)\n",
              n, n, cellCount, pattern.rowCount, pattern.entryCount, wedgeTime, matrixTime, patternTime, addTime,
              iPeakResidentKiB() / 1024.0, volume, checksum);
  std::fflush(stdout);
}

}  // namespace

int main() {
  // Sizes ascend because the peak memory belongs to the whole process: a smaller plate after a
  // larger one would still show the larger one's peak.
  for (int n : {100, 200, 400}) vRunPlate(n);
  return 0;
}
