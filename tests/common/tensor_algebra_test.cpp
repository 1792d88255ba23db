#include "tensor_algebra.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A freshly reset gate tensor points across the flow; an isotropic tensor has no spread and
// falls back to axis 2.
TEST(TensorAlgebra, PrincipalDirectionOfResetAndIsotropicTensors) {
  struct Case {
    double a, b, c, x, y, spread;
  };
  const Case cases[] = {
      {0.0, 0.0, 1.0, 0.0, 1.0, 2.0},
      {0.5, 0.0, 0.5, 0.0, 1.0, 2e-15},
      {1.0, 0.0, 0.0, 1.0, 0.0, 2.0},
  };
  for (const Case& c : cases) {
    const PrincipalDirection d = vEigen2x2(c.a, c.b, c.c);
    EXPECT_NEAR(d.eigenX, c.x, 1e-12) << c.a << " " << c.c;
    EXPECT_NEAR(d.eigenY, c.y, 1e-12) << c.a << " " << c.c;
    EXPECT_NEAR(d.eigenSpread, c.spread, 1e-12 * c.spread) << c.a << " " << c.c;
  }
}

Matrix6 product(const Matrix6& a, const Matrix6& b) {
  Matrix6 p{};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 6; ++k) p[i][j] += a[i][k] * b[k][j];
  return p;
}

// The compliance of an orthotropic solid (full coupling of the normal block, diagonal shears)
// and a dense symmetric positive definite matrix: their inverse times the matrix is the unit
// matrix. The isotropic compliance inverts to the Lamé stiffness.
TEST(TensorAlgebra, InvertMatrix6GivesTheInverse) {
  const double e = 2e10, nu = 0.35, g = e / (2 * (1 + nu));
  Matrix6 iso{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) iso[i][j] = i == j ? 1 / e : -nu / e;
  for (int i = 3; i < 6; ++i) iso[i][i] = 0.5 / g;
  Matrix6 dense{};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) dense[i][j] = (i == j ? 10.0 : 0.0) + 1.0 / (1 + i + j);
  for (const Matrix6& a : {iso, dense}) {
    Matrix6 inv = a;
    vInvertMatrix6(inv);
    const Matrix6 p = product(a, inv);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) EXPECT_NEAR(p[i][j], i == j ? 1.0 : 0.0, 1e-12) << i << " " << j;
  }
  Matrix6 stiff = iso;
  vInvertMatrix6(stiff);
  const double lambda = e * nu / ((1 + nu) * (1 - 2 * nu));
  EXPECT_NEAR(stiff[0][0], lambda + 2 * g, 1e-6 * e);
  EXPECT_NEAR(stiff[0][1], lambda, 1e-6 * e);
  EXPECT_NEAR(stiff[3][3], 2 * g, 1e-6 * e);  // tensor shear strain
}

// A zero pivot is replaced by 1e-30: large but finite entries, no division by zero.
TEST(TensorAlgebra, InvertMatrix6KeepsASingularMatrixFinite) {
  Matrix6 a{};
  for (int i = 1; i < 6; ++i) a[i][i] = 2.0;
  vInvertMatrix6(a);
  EXPECT_DOUBLE_EQ(a[0][0], 1e30);
  EXPECT_DOUBLE_EQ(a[5][5], 0.5);
  for (const auto& row : a)
    for (double v : row) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
