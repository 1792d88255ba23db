// The element matrix and loads of a solid cell: symmetry and the six rigid modes of every cell
// kind, the aligned material in global axes, the loads with and without in-mould stress and
// the support frame at fixed nodes 2 and 3 only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solve_fixture.h"

namespace {

// One slightly irregular cell of each kind (positive natural frame).
struct OneCell {
  const char* name;
  std::vector<Vec3> nodes;
};
const OneCell kCells[] = {
    {"tetrahedron", {{0, 0, 0}, {1.1, 0, 0.1}, {0.1, 0.9, 0}, {0.2, 0.1, 1.0}}},
    {"pyramid", {{0, 0, 0}, {1, 0, 0}, {1.1, 1, 0.1}, {0, 0.9, 0}, {0.5, 0.5, 0.8}}},
    {"wedge", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.1}, {0, 0, 0.5}, {1.1, 0, 0.5}, {0, 1, 0.6}}},
    {"hexahedron", {{0, 0, 0}, {1, 0, 0}, {1, 1.1, 0}, {0, 1, 0.1}, {0, 0, 0.6}, {1.2, 0, 0.6}, {1, 1, 0.7}, {0, 1, 0.6}}},
};

void vReadCell(SolidModelFixture& f, const OneCell& c, double cellK = 348.0) {
  std::vector<int> numbers;
  for (size_t i = 0; i < c.nodes.size(); ++i) numbers.push_back(static_cast<int>(i) + 1);
  f.read(oneTriangle(), solidMeshOf(c.nodes, {{numbers}}));
  vPrepareSolve(f, cellK, 298.0, kIdentityRotation);
}

// The rank of a symmetric matrix by Gaussian elimination with full pivoting.
int iRank(std::vector<double> a, int n) {
  double scale = 0.0;
  for (double v : a) scale = std::max(scale, std::fabs(v));
  int rank = 0;
  std::vector<bool> used(static_cast<size_t>(n), false);
  for (int step = 0; step < n; ++step) {
    int pr = -1, pc = -1;
    double best = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (!used[i] && std::fabs(a[i * n + j]) > best) best = std::fabs(a[i * n + j]), pr = i, pc = j;
    if (best <= 1e-10 * scale) break;
    used[pr] = true;
    ++rank;
    for (int i = 0; i < n; ++i) {
      if (used[i]) continue;
      const double factor = a[i * n + pc] / a[pr * n + pc];
      for (int j = 0; j < n; ++j) a[i * n + j] -= factor * a[pr * n + j];
    }
  }
  return rank;
}

}  // namespace

TEST(SolidElements, SymmetricWithSixRigidModesOnEveryKind) {
  for (const OneCell& c : kCells) {
    SolidModelFixture f;
    vReadCell(f, c);
    f.run.fixedNode2 = f.run.fixedNode3 = 0;  // global axes
    const int n = static_cast<int>(c.nodes.size()), dofs = 3 * n;
    std::vector<double> Ke(static_cast<size_t>(dofs * dofs)), fe(static_cast<size_t>(dofs));
    ASSERT_TRUE(bBuildElementMatrix(f.run, 1, 1, Ke.data(), fe.data()));
    double scale = 0.0;
    for (double v : Ke) scale = std::max(scale, std::fabs(v));
    for (int i = 0; i < dofs; ++i)
      for (int j = 0; j < dofs; ++j) ASSERT_EQ(Ke[i * dofs + j], Ke[j * dofs + i]) << c.name;
    EXPECT_EQ(iRank(Ke, dofs), dofs - 6) << c.name;
    // The tetrahedron's rule, its negative centre weight among the five, sums to its volume.
    if (c.nodes.size() == 4) {
      const CellInput in = solidCellInput(f.run, 1, 1);
      const Rule rule = makeRule(in.kind);
      EXPECT_LT(rule.points[0].weight, 0.0);
      EXPECT_NEAR(vCellMatrix(in, rule, Ke.data(), fe.data()).volume, f.run.cellVolume[1], 1e-14);
      bBuildElementMatrix(f.run, 1, 1, Ke.data(), fe.data());
    }
    // Three translations and three rotations give no nodal forces.
    for (int mode = 0; mode < 6; ++mode) {
      std::vector<double> u(static_cast<size_t>(dofs));
      for (int k = 0; k < n; ++k) {
        const Vec3 x = c.nodes[k];
        const Vec3 d = mode < 3 ? Vec3{mode == 0 ? 1.0 : 0.0, mode == 1 ? 1.0 : 0.0, mode == 2 ? 1.0 : 0.0}
                                : cross(Vec3{mode == 3 ? 1.0 : 0.0, mode == 4 ? 1.0 : 0.0, mode == 5 ? 1.0 : 0.0}, x);
        u[3 * k] = d.x, u[3 * k + 1] = d.y, u[3 * k + 2] = d.z;
      }
      for (int i = 0; i < dofs; ++i) {
        double force = 0.0;
        for (int j = 0; j < dofs; ++j) force += Ke[i * dofs + j] * u[j];
        EXPECT_NEAR(force, 0.0, 1e-12 * scale) << c.name << " mode " << mode;
      }
    }
  }
}

// Shares (1, 0, 0) and R = I: D is the kind's stiffness itself, with the listed entries, and the
// thermal stress is D (aL, aT, aT, 0, 0, 0).
TEST(SolidElements, AlignedCellInGlobalAxes) {
  SolidModelFixture f;
  vReadCell(f, kCells[3]);
  vSetPolymer(f.run, 1, {3.0e10, 0.3, 2e-5, 9e-5}, 1.2e10);
  vCompositeProperties(f.run, 1);
  const CellInput in = solidCellInput(f.run, 1, 1);
  const Matrix6& c = f.run.stiffnessTable[static_cast<size_t>(iMaterialSlot(1, 1))];
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(in.stiffness[i][j], c[i][j], 1e-9 * c[0][0]) << i << j;
  EXPECT_NEAR(in.stiffness[5][5], (c[1][1] - c[1][2]) / 2.0, 1e-9 * c[0][0]);
  EXPECT_NEAR(in.stiffness[4][4], c[3][3], 1e-9 * c[0][0]);
  const double alpha[6] = {2e-5, 9e-5, 9e-5, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    double s = 0.0;
    for (int j = 0; j < 6; ++j) s += c[i][j] * alpha[j];
    EXPECT_NEAR(in.thermalStress[i], s, 1e-9 * std::fabs(c[0][0] * 9e-5)) << i;
  }
}

// Loads: without in-mould stress only the thermal load (none in the in-mould pass of a
// two-pass run); the in-mould stress is released in both passes.
TEST(SolidElements, LoadsByPass) {
  SolidModelFixture f;
  vReadCell(f, kCells[0]);
  f.run.fixedNode2 = f.run.fixedNode3 = 0;
  const int dofs = 12;
  std::vector<double> Ke(144), thermal(12), none(12), stressed1(12), stressed2(12);
  ASSERT_TRUE(bBuildElementMatrix(f.run, 1, 1, Ke.data(), thermal.data()));
  double sum = 0.0;
  for (double v : thermal) sum += std::fabs(v);
  EXPECT_GT(sum, 0.0);
  f.run.residualStressPass = 1;
  bBuildElementMatrix(f.run, 1, 1, Ke.data(), none.data());
  for (double v : none) EXPECT_EQ(v, 0.0);
  f.run.cellFlowStress[1] = 1e6;
  bBuildElementMatrix(f.run, 1, 1, Ke.data(), stressed1.data());
  bBuildElementMatrix(f.run, 1, 2, Ke.data(), stressed2.data());
  for (int i = 0; i < dofs; ++i) EXPECT_NEAR(stressed2[i], stressed1[i] + thermal[i], 1e-9 * sum) << i;
  // A colder cell than the reference carries no thermal load.
  f.run.cellFlowStress[1] = 0.0;
  f.run.residualStressPass = 0;
  for (int k = 1; k <= f.run.solidNodeCount; ++k) f.run.nodeTemperature[k] = 280.0;
  bBuildElementMatrix(f.run, 1, 1, Ke.data(), none.data());
  for (double v : none) EXPECT_EQ(v, 0.0);
}

// The frame turns the degrees of freedom of fixed nodes 2 and 3 only.
TEST(SolidElements, SupportFrameAtFixedNodesTwoAndThree) {
  SolidModelFixture f;
  vReadCell(f, kCells[3]);
  const int n = 8;
  const int node2 = f.run.fixedNode2, node3 = f.run.fixedNode3;
  std::vector<double> plain(576), plainF(24), framed(576), framedF(24), expected(576), expectedF(24);
  f.run.fixedNode2 = f.run.fixedNode3 = 0;
  bBuildElementMatrix(f.run, 1, 2, plain.data(), plainF.data());
  f.run.fixedNode2 = node2, f.run.fixedNode3 = node3;
  bBuildElementMatrix(f.run, 1, 2, framed.data(), framedF.data());
  bool flags[kMaxCellNodes] = {};
  for (int k = 0; k < n; ++k) flags[k] = f.run.cellNodes[k][1] == node2 || f.run.cellNodes[k][1] == node3;
  expected = plain, expectedF = plainF;
  const auto v = [](const std::array<double, 3>& a) { return Vec3{a[0], a[1], a[2]}; };
  vFrameTransform(n, flags, {v(f.run.fixedFrameAxis1), v(f.run.fixedFrameAxis2), v(f.run.fixedFrameAxis3)},
                  expected.data(), expectedF.data());
  EXPECT_EQ(framed, expected);
  EXPECT_EQ(framedF, expectedF);
  EXPECT_NE(framed, plain);
  // Fixed node 1 alone leaves global axes.
  f.run.fixedNode2 = f.run.fixedNode3 = 0;
  f.run.fixedNode1 = f.run.cellNodes[0][1];
  bBuildElementMatrix(f.run, 1, 2, framed.data(), framedF.data());
  EXPECT_EQ(framed, plain);
}
