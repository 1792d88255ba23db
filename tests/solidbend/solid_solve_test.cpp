// The solve of the solid model: connectivity, free thermal shrinkage on every cell kind (the
// patch test through the parallel pattern and the multigrid solve), orthotropic expansion
// along a fibre direction, an insert beside the polymer, and thread-count independence.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "solve/solid_connectivity.h"
#include "solve/solid_solve.h"
#include "solve_fixture.h"

namespace {

constexpr double kReferenceK = 298.0;
constexpr double kCellK = 348.0;  // 50 K above the reference

struct MeshCase {
  const char* name;
  std::function<SolidMesh()> mesh;
};

SolidMesh box() { return examplejob::hexahedronBox(2.0, 1.0, 0.5, 4, 2, 2); }

// Hexahedra at both ends, tetrahedra, wedges and pyramids between: shared nodes, mixed faces.
SolidMesh mixedMesh() {
  const SolidMesh hex = examplejob::hexahedronBox(4.0, 1.0, 1.0, 4, 1, 1);
  auto part = [&](int cell) {
    SolidMesh one = hex;
    one.cells = {hex.cells[static_cast<size_t>(cell)]};
    return one;
  };
  SolidMesh m = splitIntoPyramids(part(3));  // keeps every node of the box, adds one apex
  m.cells.insert(m.cells.begin(), hex.cells[0]);
  const SolidMesh tets = examplejob::splitIntoTetrahedra(part(1)), wedges = splitIntoWedges(part(2));
  m.cells.insert(m.cells.end(), tets.cells.begin(), tets.cells.end());
  m.cells.insert(m.cells.end(), wedges.cells.begin(), wedges.cells.end());
  int number = 0;
  for (SolidCellRecord& c : m.cells) c.number = ++number;
  m.header.cellCount = number;
  return m;
}

const MeshCase kMeshes[] = {
    {"hexahedra", box},
    {"tetrahedra", [] { return examplejob::splitIntoTetrahedra(box()); }},
    {"wedges", [] { return splitIntoWedges(box()); }},
    {"pyramids", [] { return splitIntoPyramids(box()); }},
    {"mixed", mixedMesh},
};

double dLargestRelativeError(const SolidWarpModel& run, const std::function<Vec3(Vec3)>& expected) {
  const Vec3 x1 = solidNodePoint(run, run.fixedNode1);
  double largest = 0.0, scale = 0.0;
  for (int i = 1; i <= run.solidNodeCount; ++i) scale = std::max(scale, norm(expected(solidNodePoint(run, i) - x1)));
  for (int i = 1; i <= run.solidNodeCount; ++i) {
    const Vec3 e = expected(solidNodePoint(run, i) - x1);
    largest = std::max(largest, norm(nodeDisplacement(run, i) - e) / scale);
  }
  return largest;
}

}  // namespace

TEST(SolidSolve, FreeUniformCoolingIsExactOnEveryCellKind) {
  for (const MeshCase& c : kMeshes) {
    SolidModelFixture f;
    f.read(oneTriangle({0, 0, 0}, {4, 0, 0}, {0, 1, 0}), c.mesh());
    vPrepareSolve(f, kCellK, kReferenceK, kIdentityRotation);
    const SolidSolveFigures figures = vSolveWarpage(f.run);
    EXPECT_EQ(figures.solverCode, 0) << c.name;
    const double strain = 8.0e-5 * (kReferenceK - kCellK);
    EXPECT_LT(dLargestRelativeError(f.run, [&](Vec3 d) { return strain * d; }), 1e-6) << c.name;
    // One pass: the demoulding line only.
    const std::string log = testsupport::readFile(f.run.files.logMessagePath);
    EXPECT_NE(log.find("Solving Demolding Residual Stress effect"), std::string::npos) << c.name;
    EXPECT_EQ(log.find("Solving In-mold"), std::string::npos) << c.name;
  }
}

// Fibres along a direction in the x-y plane: every strain is alphaL dT along it and alphaT dT
// across; the supports add at most a rigid rotation, so the symmetric part of the fitted
// displacement gradient is the thermal strain.
TEST(SolidSolve, OrthotropicExpansionAlongAFibreDirection) {
  const double c = std::cos(0.5), s = std::sin(0.5);
  const Mat3 r{{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
  IsotropicPolymer p;
  p.alphaL = 2.0e-5;
  p.alphaT = 9.0e-5;
  for (const MeshCase& m : {kMeshes[0], kMeshes[1]}) {
    SolidModelFixture f;
    f.read(oneTriangle({0, 0, 0}, {2, 0, 0}, {0, 1, 0}), m.mesh());
    vPrepareSolve(f, kCellK, kReferenceK, r, p, 1.2e10);
    vSolveWarpage(f.run);
    const double dT = kReferenceK - kCellK;
    // Thermal strain eps = Rᵀ diag(aL, aT, aT) R dT.
    double eps[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        eps[i][j] = dT * (p.alphaL * r[0][i] * r[0][j] + p.alphaT * (r[1][i] * r[1][j] + r[2][i] * r[2][j]));
    // The gradient from three edges of the box through node 1: find nodes at X1 + dx, + dy, + dz.
    const SolidWarpModel& run = f.run;
    const Vec3 x1 = solidNodePoint(run, run.fixedNode1);
    const Vec3 u1 = nodeDisplacement(run, run.fixedNode1);
    double grad[3][3] = {};
    // Least squares over all nodes: G = (sum du dXᵀ)(sum dX dXᵀ)^-1, exact for a linear field.
    double A[3][3] = {}, B[3][3] = {};
    for (int i = 1; i <= run.solidNodeCount; ++i) {
      const Vec3 dx = solidNodePoint(run, i) - x1, du = nodeDisplacement(run, i) - u1;
      const double X[3] = {dx.x, dx.y, dx.z}, U[3] = {du.x, du.y, du.z};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) A[a][b] += X[a] * X[b], B[a][b] += U[a] * X[b];
    }
    Matrix6 inverse{};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) inverse[a][b] = A[a][b];
    for (int a = 3; a < 6; ++a) inverse[a][a] = 1.0;
    vInvertMatrix6(inverse);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b)
        for (int k = 0; k < 3; ++k) grad[a][b] += B[a][k] * inverse[k][b];
    const double scale = std::fabs(dT) * p.alphaT;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        EXPECT_NEAR(0.5 * (grad[a][b] + grad[b][a]), eps[a][b], 1e-6 * scale) << m.name << " " << a << b;
      }
    // The field is linear: every node on the fitted gradient.
    for (int i = 1; i <= run.solidNodeCount; ++i) {
      const Vec3 dx = solidNodePoint(run, i) - x1, du = nodeDisplacement(run, i) - u1;
      const Vec3 fit{grad[0][0] * dx.x + grad[0][1] * dx.y + grad[0][2] * dx.z,
                     grad[1][0] * dx.x + grad[1][1] * dx.y + grad[1][2] * dx.z,
                     grad[2][0] * dx.x + grad[2][1] * dx.y + grad[2][2] * dx.z};
      ASSERT_LT(norm(du - fit), 1e-6 * scale * 2.0) << m.name << " node " << i;
    }
  }
}

// An insert (material 2) at one end: its nodes shared with the polymer carry degrees of
// freedom, and the polymer nodes move as in the model without the insert, the same fixed
// nodes given.
TEST(SolidSolve, AnInsertLeavesThePolymerDisplacementsAlone) {
  const auto run = [](bool withInsert, std::vector<Vec3>& out) {
    SolidMesh mesh = examplejob::hexahedronBox(3.0, 1.0, 1.0, 3, 1, 1);
    if (withInsert) mesh.cells[2].material = 2;
    else mesh.cells.pop_back(), mesh.header.cellCount = 2;
    SolidModelFixture f;
    // Shell nodes on solid nodes at x = 0 and x = 2 (polymer in both models).
    f.read(oneTriangle({0, 0, 0}, {2, 0, 0}, {0, 1, 1}), mesh);
    f.run.requestedFixedNode1 = 1, f.run.requestedFixedNode2 = 2, f.run.requestedFixedNode3 = 3;
    vPrepareSolve(f, kCellK, kReferenceK, kIdentityRotation);
    // A bending load through a temperature that falls along z.
    for (int i = 1; i <= f.run.solidNodeCount; ++i) f.run.nodeTemperature[i] = kReferenceK + 40.0 * f.run.solidNodeZ[i] + 10;
    const SolidSolveFigures figures = vSolveWarpage(f.run);
    EXPECT_EQ(figures.solverCode, 0);
    out.clear();
    for (int i = 1; i <= f.run.solidNodeCount; ++i)
      if (f.run.solidNodeX[i] < 2.5) out.push_back(nodeDisplacement(f.run, i));
  };
  std::vector<Vec3> with, without;
  run(true, with);
  run(false, without);
  ASSERT_EQ(with.size(), without.size());
  double scale = 0.0;
  for (const Vec3& d : without) scale = std::max(scale, norm(d));
  ASSERT_GT(scale, 0.0);
  for (size_t i = 0; i < with.size(); ++i) EXPECT_LT(norm(with[i] - without[i]), 1e-6 * scale) << "node " << i;
}

TEST(SolidConnectivity, ListsAreExactAndTheSameForAnyThreadCount) {
  SolidModelFixture f;
  f.read(oneTriangle(), examplejob::splitIntoTetrahedra(examplejob::hexahedronBox(1.0, 1.0, 1.0, 5, 4, 3)));
  const CompressedRows cells = solidCellRows(f.run);
  const int N = f.run.solidNodeCount;
  const SolidConnectivity one = solidConnectivity(cells, N, 1), eight = solidConnectivity(cells, N, 8);
  EXPECT_EQ(one.cellsOfNode.offset, eight.cellsOfNode.offset);
  EXPECT_EQ(one.cellsOfNode.entries, eight.cellsOfNode.entries);
  EXPECT_EQ(one.nodesOfNode.offset, eight.nodesOfNode.offset);
  EXPECT_EQ(one.nodesOfNode.entries, eight.nodesOfNode.entries);
  EXPECT_EQ(one.storedCapacity, eight.storedCapacity);
  // Against the serial forms: the same lists.
  const CompressedRows serialCells = cellsOfNodes(cells, N);
  EXPECT_EQ(one.cellsOfNode.entries, serialCells.entries);
  EXPECT_EQ(one.nodesOfNode.entries, nodeNeighbours(cells, serialCells).entries);
  long long lengths = 0;
  int largest = 0;
  for (int q = 1; q <= N; ++q) {
    const auto list = one.nodesOfNode.row(q);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], q);
    EXPECT_EQ(std::count(list.begin(), list.end(), q), 1);
    lengths += static_cast<long long>(list.size());
    largest = std::max(largest, static_cast<int>(list.size()));
    // Every cell of the node holds it.
    for (int e : one.cellsOfNode.row(q)) {
      const auto nodes = cells.row(e);
      EXPECT_NE(std::find(nodes.begin(), nodes.end(), q), nodes.end());
    }
  }
  EXPECT_EQ(one.storedCapacity, 10 * lengths + 2);
  EXPECT_EQ(one.largestNeighbourCount, largest);
  EXPECT_EQ(static_cast<long long>(one.cellsOfNode.entries.size()), static_cast<long long>(cells.entries.size()));
}
