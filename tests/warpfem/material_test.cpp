// Material of the warpage cells: kind constants (micromechanics and direct data), the
// orientation average and the rotation into global axes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "frames.h"
#include "material_constants.h"
#include "micromechanics.h"

namespace {

// A transversely isotropic kind (glass-filled along axis 1).
KindConstants anisotropicKind() {
  KindConstants k;
  k.stiffness = transverselyIsotropicStiffness({9.0e10, 3.5e10, 0.33, 0.45, 1.4e10});
  k.longitudinalExpansion = 2.0e-5;
  k.transverseExpansion = 7.0e-5;
  return k;
}

// The fourth-order tensor of a Voigt stiffness with engineering shear (component pairs
// 00 11 22 01 02 12), rotated as C'_ijkl = R_ai R_bj R_ck R_dl C_abcd back to Voigt: an
// independent route to Teᵀ C Te.
Matrix6 tensorRotation(const Matrix6& c, const Mat3& r) {
  const int voigt[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
  const int pair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
  Matrix6 d{};
  for (int I = 0; I < 6; ++I)
    for (int J = 0; J < 6; ++J) {
      const int i = pair[I][0], j = pair[I][1], k = pair[J][0], l = pair[J][1];
      double sum = 0.0;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          for (int e = 0; e < 3; ++e)
            for (int f = 0; f < 3; ++f) sum += r[a][i] * r[b][j] * r[e][k] * r[f][l] * c[voigt[a][b]][voigt[e][f]];
      d[I][J] = sum;
    }
  return d;
}

double dMaxAbs(const Matrix6& m) {
  double v = 0.0;
  for (const auto& row : m)
    for (double x : row) v = std::max(v, std::fabs(x));
  return v;
}

}  // namespace

// An isotropic material (2.4e10, 0.38): shear entries G = E / (2(1 + nu)), normal entries
// lambda + 2G and lambda, and the same global D, to 1e-12, for every orientation factor and
// every frame (this fails under tensor-shear compliances, which double the shear stiffness).
TEST(MaterialStiffness, IsotropicMaterialIsInvariantUnderOrientationAndFrame) {
  const std::vector<double> e = {2.4e10, 2.4e10}, nu = {0.38, 0.38}, alpha = {6e-5, 6e-5};
  const KindConstantsResult r = kindConstants({e, nu, alpha}, false, 0.0, FillerProperties{});
  EXPECT_FALSE(r.micromechanics);
  const double E = 2.4e10, v = 0.38, G = E / (2 * (1 + v)), lambda = E * v / ((1 + v) * (1 - 2 * v));
  const Matrix6& C = r.constants.stiffness;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(C[3 + i][3 + i], G, 1e-12 * E);
    EXPECT_NEAR(C[i][i], lambda + 2 * G, 1e-12 * E);
    EXPECT_NEAR(C[i][(i + 1) % 3], lambda, 1e-12 * E);
  }
  std::mt19937 random(11);
  for (double a : {0.0, 0.25, 0.5, 0.9, 1.0}) {
    const Mat3 R = randomFrame(random);
    const OrientedMaterial m = orientedMaterial(r.constants, {a, 1.0 - a, 0.0}, R);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) EXPECT_NEAR(m.stiffness[i][j], C[i][j], 1e-12 * E) << a << " " << i << j;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(m.expansion[i], i < 3 ? 6e-5 : 0.0, 1e-18);
  }
}

// The averaged principal stiffness against the shell wedge's closed forms with shares
// (a, 1 - a, 0): C'11 = Q11 a² + 2(Q12 + 2 Q44) a(1 - a) + Q22 (1 - a)², C'22 the same with
// 1 - a, C'33 = Q22, C'12 = Q12 + H a(1 - a), C'13 = a Q12 + (1 - a) Q23, C'23 = (1 - a) Q12 +
// a Q23, C'44 = Q44, C'55 = a Q44 + (1 - a)(Q22 - Q23)/2, C'66 = (1 - a) Q44 + a (Q22 - Q23)/2.
// a = 1 returns the kind's own stiffness, a = 0.5 makes C'11 = C'22.
TEST(MaterialStiffness, OrientationAverageOfTheShellWedge) {
  const Matrix6 Q = anisotropicKind().stiffness;
  const double q11 = Q[0][0], q12 = Q[0][1], q22 = Q[1][1], q23 = Q[1][2], q44 = Q[3][3];
  const double H = q11 + q22 - 2 * q12 - 4 * q44, tol = 1e-12 * q11;
  for (double a : {0.0, 0.3, 0.5, 0.7, 1.0}) {
    const Matrix6 c = orientationAverage(Q, {a, 1.0 - a, 0.0});
    const double b = 1.0 - a;
    EXPECT_NEAR(c[0][0], q11 * a * a + 2 * (q12 + 2 * q44) * a * b + q22 * b * b, tol);
    EXPECT_NEAR(c[1][1], q11 * b * b + 2 * (q12 + 2 * q44) * a * b + q22 * a * a, tol);
    EXPECT_NEAR(c[2][2], q22, tol);
    EXPECT_NEAR(c[0][1], q12 + H * a * b, tol);
    EXPECT_NEAR(c[0][2], a * q12 + b * q23, tol);
    EXPECT_NEAR(c[1][2], b * q12 + a * q23, tol);
    EXPECT_NEAR(c[3][3], q44, tol);
    EXPECT_NEAR(c[4][4], a * q44 + b * (q22 - q23) / 2, tol);
    EXPECT_NEAR(c[5][5], b * q44 + a * (q22 - q23) / 2, tol);
    const Vector6 x = principalExpansion(2e-5, 7e-5, {a, b, 0.0});
    EXPECT_NEAR(x[0], 7e-5 + a * (2e-5 - 7e-5), 1e-20);
    EXPECT_NEAR(x[2], 7e-5, 1e-20);
  }
  const Matrix6 aligned = orientationAverage(Q, {1.0, 0.0, 0.0});
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(aligned[i][j], Q[i][j], 1e-12 * q11);
  EXPECT_NEAR(aligned[5][5], (q22 - q23) / 2, 1e-12 * q11);
  const Matrix6 half = orientationAverage(Q, {0.5, 0.5, 0.0});
  EXPECT_NEAR(half[0][0], half[1][1], 1e-12 * q11);
}

// Teᵀ C Te equals the rotation of the fourth-order tensor; the expansion rotates as a strain
// (alpha_ab = sum_i alpha_i R_ia R_ib, engineering shears doubled) and the in-mould stress as
// S = sigma1 f fᵀ + sigma2 c cᵀ + sigma3 n nᵀ.
TEST(MaterialStiffness, RotationAgreesWithTheTensorRotation) {
  std::mt19937 random(5);
  const Matrix6 C = orientationAverage(anisotropicKind().stiffness, {0.6, 0.3, 0.1});
  for (int trial = 0; trial < 4; ++trial) {
    const Mat3 R = randomFrame(random);
    const Matrix6 d = rotateStiffness(C, R), t = tensorRotation(C, R);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) EXPECT_NEAR(d[i][j], t[i][j], 1e-12 * dMaxAbs(C));
    const Vector6 g = rotateExpansion({1e-5, 4e-5, 9e-5, 0, 0, 0}, R);
    const Mat3 s = principalStressTensor(R, 1e-5, 4e-5, 9e-5);
    const int pair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(g[i], (i < 3 ? 1.0 : 2.0) * s[pair[i][0]][pair[i][1]], 1e-18);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        double expected = 0.0;
        const double sigma[3] = {1e-5, 4e-5, 9e-5};
        for (int i = 0; i < 3; ++i) expected += sigma[i] * R[i][a] * R[i][b];
        EXPECT_NEAR(s[a][b], expected, 1e-20);
      }
  }
}

// The paths of a kind: micromechanics of an isotropic filled matrix (phi = 0 collapses to the
// matrix); the pairs of an orthotropic or unfilled kind; a table without exactly two values
// takes its mean in both directions and says so.
TEST(KindConstants, MicromechanicsPairsAndTableMeans) {
  FillerProperties filler;
  vApplyFillerDefaults(filler);
  const std::vector<double> iso = {2.4e10, 2.4e10}, nu = {0.38, 0.38}, alpha = {6e-5, 6e-5};
  const KindConstantsResult zero = kindConstants({iso, nu, alpha}, true, 0.0, filler);
  EXPECT_TRUE(zero.micromechanics);
  EXPECT_NEAR(zero.engineering.e1, 2.4e10, 1e-3);
  EXPECT_NEAR(zero.engineering.e2, 2.4e10, 1e-3);
  EXPECT_NEAR(zero.engineering.nu12, 0.38, 1e-15);
  EXPECT_NEAR(zero.engineering.g12, 2.4e10 / 2.76, 1e-3);
  EXPECT_NEAR(zero.constants.longitudinalExpansion, 6e-5, 1e-17);
  EXPECT_NEAR(zero.constants.transverseExpansion, 6e-5, 1e-17);

  const KindConstantsResult filled = kindConstants({iso, nu, alpha}, true, 0.2, filler);
  EXPECT_GT(filled.engineering.e1, filled.engineering.e2);
  EXPECT_LT(filled.constants.longitudinalExpansion, filled.constants.transverseExpansion);
  // Two different expansion values keep their pair even on the micromechanics path.
  const std::vector<double> pair = {2e-5, 7e-5};
  const KindConstantsResult given = kindConstants({iso, nu, pair}, true, 0.2, filler);
  EXPECT_EQ(given.constants.longitudinalExpansion, 2e-5);
  EXPECT_EQ(given.constants.transverseExpansion, 7e-5);

  const std::vector<double> ortho = {9e10, 3.5e10}, onu = {0.33, 0.45};
  const KindConstantsResult direct = kindConstants({ortho, onu, pair}, true, 0.2, filler);
  EXPECT_FALSE(direct.micromechanics);
  EXPECT_EQ(direct.engineering.e1, 9e10);
  EXPECT_EQ(direct.engineering.e2, 3.5e10);
  EXPECT_EQ(direct.engineering.nu23, 0.45);
  EXPECT_DOUBLE_EQ(direct.engineering.g12, 9e10 / 2.66);
  EXPECT_FALSE(direct.modulusTableMean || direct.expansionTableMean);

  const std::vector<double> three = {1e10, 2e10, 3e10}, one = {5e-5};
  const KindConstantsResult mean = kindConstants({three, nu, one}, false, 0.0, filler);
  EXPECT_TRUE(mean.modulusTableMean);
  EXPECT_TRUE(mean.expansionTableMean);
  EXPECT_DOUBLE_EQ(mean.engineering.e1, 2e10);
  EXPECT_DOUBLE_EQ(mean.engineering.e2, 2e10);
  EXPECT_EQ(mean.constants.longitudinalExpansion, 5e-5);
  EXPECT_EQ(mean.constants.transverseExpansion, 5e-5);
}
