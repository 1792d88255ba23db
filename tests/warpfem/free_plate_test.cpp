// A free plate of wall wedges held at three nodes in the 3-2-1 manner, assembled through the
// block layout and solved densely: uniform free shrinkage and a uniform stress release are
// reproduced exactly, whatever the orientation of the plate in space.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "frames.h"
#include "plate_fixture.h"

namespace {

// Gaussian elimination with partial pivoting on a dense copy.
std::vector<double> denseSolve(std::vector<double> A, std::vector<double> b, int n) {
  for (int k = 0; k < n; ++k) {
    int pivot = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(A[i * n + k]) > std::fabs(A[pivot * n + k])) pivot = i;
    for (int j = 0; j < n; ++j) std::swap(A[k * n + j], A[pivot * n + j]);
    std::swap(b[k], b[pivot]);
    for (int i = k + 1; i < n; ++i) {
      const double m = A[i * n + k] / A[k * n + k];
      for (int j = k; j < n; ++j) A[i * n + j] -= m * A[k * n + j];
      b[i] -= m * b[k];
    }
  }
  std::vector<double> x(n);
  for (int i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (int j = i + 1; j < n; ++j) s -= A[i * n + j] * x[j];
    x[i] = s / A[i * n + i];
  }
  return x;
}

struct PlateSolution {
  std::vector<Vec3> displacement;  // [1..2W]
  int fixed[3] = {0, 0, 0};
  SupportFrame frame;
};

PlateSolution solvePlate(const Plate& plate, double thickness, const Load& load) {
  const PlateSystem system = assemblePlate(plate, thickness, load);
  const BlockPattern& p = system.pattern;
  const int n = p.rowCount;
  std::vector<double> A(static_cast<std::size_t>(n) * n, 0.0), b(n);
  for (int row = 1; row <= n; ++row) {
    b[row - 1] = system.rhs[row];
    for (int i = p.rowStart[row]; i < p.rowStart[row + 1]; ++i) A[(row - 1) * n + p.column[i] - 1] += system.value[i];
  }
  const std::vector<double> u = denseSolve(A, b, n);
  std::vector<double> rows(n + 1, 0.0);
  std::copy(u.begin(), u.end(), rows.begin() + 1);
  PlateSolution s;
  s.displacement = nodeDisplacements(system, rows);
  std::copy(system.fixed, system.fixed + 3, s.fixed);
  s.frame = system.frame;
  return s;
}

KindConstants isotropicKind(double alpha) {
  KindConstants k;
  k.stiffness = transverselyIsotropicStiffness({2.4e10, 2.4e10, 0.38, 0.38, 2.4e10 / 2.76});
  k.longitudinalExpansion = k.transverseExpansion = alpha;
  return k;
}

// The frame of a flow direction at `angle` in the plate plane of Q.
Mat3 inPlaneDirections(const Mat3& Q, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  Mat3 R{};
  for (int a = 0; a < 3; ++a) {
    R[0][a] = c * Q[0][a] + s * Q[1][a];
    R[1][a] = -s * Q[0][a] + c * Q[1][a];
    R[2][a] = Q[2][a];
  }
  return R;
}

// (u_i - u_j) . (X_i - X_j) = (X_i - X_j)ᵀ eps (X_i - X_j) for every pair of wedge nodes: the
// uniform strain eps up to a rigid rotation, which adds nothing to the projection.
void vExpectUniformStrain(const Plate& plate, double thickness, const PlateSolution& s, const Mat3& eps) {
  const int W = plate.partNodes;
  std::vector<Vec3> X(2 * W + 1);
  for (int k = 1; k <= W; ++k) {
    X[k] = plate.x[k] + (-thickness / 2) * plate.normal;
    X[W + k] = plate.x[k] + (thickness / 2) * plate.normal;
  }
  double scale = 0.0;
  for (const auto& row : eps)
    for (double v : row) scale = std::max(scale, std::fabs(v));
  for (int i = 1; i <= 2 * W; ++i)
    for (int j = i + 1; j <= 2 * W; ++j) {
      const Vec3 dx = X[i] - X[j], du = s.displacement[i] - s.displacement[j];
      double expected = 0.0;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) expected += component(dx, a) * eps[a][b] * component(dx, b);
      ASSERT_NEAR(dot(du, dx), expected, 1e-9 * scale * dot(dx, dx)) << i << " " << j;
    }
}

}  // namespace

// Uniform temperature 60 K above the reference, isotropic alpha: the mid-surface of node k
// moves by alpha dT (P_k - P_1) + alpha dT (t/2) n, dT = Tref - T, with node 1 the first
// support; supports 2 and 3 have one and two rows and move along axis 1 and in the plane.
TEST(FreePlate, UniformShrinkageOfAnIsotropicPlateInAnyOrientation) {
  std::mt19937 random(43);
  for (int trial = 0; trial < 2; ++trial) {
    const Mat3 Q = randomFrame(random);
    const Plate plate = squarePlate(3, 0.5, Q);
    const double t = 0.2, alpha = 5e-5, dT = -60.0;
    Load load;
    load.kind = isotropicKind(alpha);
    load.directions = Q;
    load.bottomAboveReference = load.topAboveReference = 60.0;
    const PlateSolution s = solvePlate(plate, t, load);
    const int W = plate.partNodes, p1 = s.fixed[0];
    for (int k = 1; k <= W; ++k) {
      const Vec3 mid = 0.5 * (s.displacement[k] + s.displacement[W + k]);
      const Vec3 expected = (alpha * dT) * (plate.x[k] - plate.x[p1]) + (alpha * dT * t / 2) * plate.normal;
      EXPECT_NEAR(norm(mid - expected), 0.0, 1e-9 * std::fabs(alpha * dT)) << "node " << k;
    }
    EXPECT_EQ(norm(s.displacement[p1]), 0.0);
    EXPECT_NEAR(norm(cross(s.displacement[s.fixed[1]], s.frame.axis1)), 0.0, 1e-18);
    EXPECT_GT(norm(s.displacement[s.fixed[1]]), 0.0);
    EXPECT_NEAR(dot(s.displacement[s.fixed[2]], s.frame.axis3), 0.0, 1e-18);
  }
}

// Orthotropic expansion (2e-5 along, 7e-5 across the fibres) with the fibres at 30 degrees in
// the plane: the strain between any two nodes is dT (alphaL f fᵀ + alphaT (c cᵀ + n nᵀ)).
TEST(FreePlate, OrthotropicShrinkageInAFibreFrame) {
  std::mt19937 random(47);
  const Mat3 Q = randomFrame(random);
  const Plate plate = squarePlate(3, 0.5, Q);
  Load load;
  load.kind = isotropicKind(0.0);
  load.kind.stiffness = transverselyIsotropicStiffness({9.0e10, 3.5e10, 0.33, 0.45, 1.4e10});
  load.kind.longitudinalExpansion = 2e-5;
  load.kind.transverseExpansion = 7e-5;
  load.directions = inPlaneDirections(Q, M_PI / 6);
  load.bottomAboveReference = load.topAboveReference = 60.0;
  const PlateSolution s = solvePlate(plate, 0.2, load);
  Mat3 eps{};
  const double along[3] = {2e-5, 7e-5, 7e-5};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int i = 0; i < 3; ++i) eps[a][b] += -60.0 * along[i] * load.directions[i][a] * load.directions[i][b];
  vExpectUniformStrain(plate, 0.2, s, eps);
}

// Release of a uniform in-mould stress sigma1 = 4e6, sigma2 = -1.5e6 with the flow direction at
// 45 degrees in the plane and the orientation factor 0.7: the strain is -D^-1 S.
TEST(FreePlate, ReleasedUniformStressStrainsThePlateByTheCompliance) {
  std::mt19937 random(53);
  const Mat3 Q = randomFrame(random);
  const Plate plate = squarePlate(3, 0.5, Q);
  Load load;
  load.kind.stiffness = transverselyIsotropicStiffness({9.0e10, 3.5e10, 0.33, 0.45, 1.4e10});
  load.shares = {0.7, 0.3, 0.0};
  load.directions = inPlaneDirections(Q, M_PI / 4);
  load.sigma1 = 4e6, load.sigma2 = -1.5e6;
  const PlateSolution s = solvePlate(plate, 0.2, load);
  const OrientedMaterial m = orientedMaterial(load.kind, load.shares, load.directions);
  Matrix6 compliance = m.stiffness;
  vInvertMatrix6(compliance);
  Mat3 S{};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      S[a][b] = 4e6 * load.directions[0][a] * load.directions[0][b] - 1.5e6 * load.directions[1][a] * load.directions[1][b];
  const Vector6 sv = {S[0][0], S[1][1], S[2][2], S[0][1], S[0][2], S[1][2]};
  Vector6 e{};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) e[i] -= compliance[i][j] * sv[j];
  const Mat3 eps = {{{e[0], e[3] / 2, e[4] / 2}, {e[3] / 2, e[1], e[5] / 2}, {e[4] / 2, e[5] / 2, e[2]}}};
  vExpectUniformStrain(plate, 0.2, s, eps);
}
