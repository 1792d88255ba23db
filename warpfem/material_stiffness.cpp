/*
 * Turns engineering constants into a stiffness, averages it over the fibre orientation and rotates
 * the result into global axes. orientedMaterial runs the last two steps for stiffness and
 * expansion alike, then multiplies the two global results into the thermal stress. The averaging
 * works in the principal frame, so it has to precede the rotation.
 */
#include "material_stiffness.h"

#include <cmath>

Matrix6 transverselyIsotropicStiffness(const EngineeringConstants& c) {
  Matrix6 s = transverselyIsotropicCompliance(c);
  vInvertMatrix6(s);
  return s;
}

// Divides by e1, e2 and g12, so the caller must make sure that none of them is zero.
Matrix6 transverselyIsotropicCompliance(const EngineeringConstants& c) {
  Matrix6 s{};
  s[0][0] = 1.0 / c.e1;
  s[0][1] = s[0][2] = s[1][0] = s[2][0] = -c.nu12 / c.e1;
  s[1][1] = s[2][2] = 1.0 / c.e2;
  s[1][2] = s[2][1] = -c.nu23 / c.e2;
  s[3][3] = s[4][4] = 1.0 / c.g12;
  s[5][5] = 2.0 * (1.0 + c.nu23) / c.e2;
  return s;
}

// Eliminates on a copy so that each pivot can be compared with its original diagonal entry. For E
// = 1 and an isotropic ratio of 0.5 the normal pivots are 1, 0.75 and 0, and the third fails.
bool bCompliancePivotsSound(const Matrix6& s, double relative) {
  Matrix6 a = s;
  for (int k = 0; k < 6; ++k) {
    const double pivot = a[k][k];
    // Written as a negated comparison so that a NaN pivot is rejected as well.
    if (!(std::fabs(pivot) > relative * std::fabs(s[k][k])) || s[k][k] == 0.0) return false;
    for (int i = k + 1; i < 6; ++i) {
      const double factor = a[i][k] / pivot;
      for (int j = k; j < 6; ++j) a[i][j] -= factor * a[k][j];
    }
  }
  return true;
}

Matrix6 orientationAverage(const Matrix6& c, const OrientationShares& a) {
  const double c11 = c[0][0], c12 = c[0][1], c22 = c[1][1], c23 = c[1][2], c44 = c[3][3];
  // Only five entries of c are read, so c must be transversely isotropic about axis 1. With shares
  // (1, 0, 0) the sums collapse to the input: p11 = c11, p12 = c12, p23 = c23, p44 = c44.
  const double b1 = c11 + c22 - 2.0 * c12 - 4.0 * c44, b2 = c12 - c23, b3 = c44 + (c23 - c22) / 2.0, b4 = c23,
               b5 = (c22 - c23) / 2.0;
  Matrix6 p{};
  for (int i = 0; i < 3; ++i) {
    p[i][i] = b1 * a[i] * a[i] + 2.0 * b2 * a[i] + 4.0 * b3 * a[i] + b4 + 2.0 * b5;
    for (int j = i + 1; j < 3; ++j) p[i][j] = p[j][i] = b1 * a[i] * a[j] + b2 * (a[i] + a[j]) + b4;
  }
  p[3][3] = b3 * (a[0] + a[1]) + b5;
  p[4][4] = b3 * (a[0] + a[2]) + b5;
  p[5][5] = b3 * (a[1] + a[2]) + b5;
  return p;
}

Vector6 principalExpansion(double alphaL, double alphaT, const OrientationShares& a) {
  return {alphaT + a[0] * (alphaL - alphaT), alphaT + a[1] * (alphaL - alphaT), alphaT + a[2] * (alphaL - alphaT),
          0.0, 0.0, 0.0};
}

namespace {

// Index pairs of the six components: normals (0,0) (1,1) (2,2), shears (0,1) (0,2) (1,2).
constexpr int kPair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};

}  // namespace

Matrix6 strainRotation(const Mat3& r) {
  Matrix6 t{};
  for (int row = 0; row < 6; ++row) {
    const int p = kPair[row][0], q = kPair[row][1];
    for (int col = 0; col < 6; ++col) {
      const int a = kPair[col][0], b = kPair[col][1];
      // The strain component ab enters eps_pq with R_pa R_qb (+ R_pb R_qa for a shear column,
      // whose engineering strain holds both halves); a principal shear row doubles.
      double v = a == b ? r[p][a] * r[q][a] : r[p][a] * r[q][b] + r[p][b] * r[q][a];
      if (p != q && a == b) v *= 2.0;
      // A normal row needs a single product for a shear column, but the sum above counted it
      // twice: row xx, column xy gives 2 R00 R01 / 2 = R00 R01.
      if (p == q && a != b) v /= 2.0;
      t[row][col] = v;
    }
  }
  return t;
}

// Forms C' Te first, then multiplies by Te transposed, which is why the second loop reads t[k][i].
// With engineering shears the transposed strain rotation carries stresses back, so no inverse is
// needed.
Matrix6 rotateStiffness(const Matrix6& c, const Mat3& r) {
  const Matrix6 t = strainRotation(r);
  Matrix6 ct{}, d{};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 6; ++k) ct[i][j] += c[i][k] * t[k][j];
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 6; ++k) d[i][j] += t[k][i] * ct[k][j];
  return d;
}

Vector6 rotateExpansion(const Vector6& alpha, const Mat3& r) {
  Vector6 g{};
  for (int col = 0; col < 6; ++col) {
    const int a = kPair[col][0], b = kPair[col][1];
    // Only the three normal expansions are read; principalExpansion sets the shear ones to zero.
    for (int i = 0; i < 3; ++i) g[col] += alpha[i] * r[i][a] * r[i][b];
    if (a != b) g[col] *= 2.0;
  }
  return g;
}

Mat3 principalStressTensor(const Mat3& r, double s1, double s2, double s3) {
  const double s[3] = {s1, s2, s3};
  Mat3 t{};
  // Directions are the rows of r, so the sum runs over the first index.
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int i = 0; i < 3; ++i) t[a][b] += r[i][a] * s[i] * r[i][b];
  return t;
}

OrientedMaterial orientedMaterial(const KindConstants& kind, const OrientationShares& a, const Mat3& r) {
  OrientedMaterial m;
  m.stiffness = rotateStiffness(orientationAverage(kind.stiffness, a), r);
  m.expansion = rotateExpansion(principalExpansion(kind.longitudinalExpansion, kind.transverseExpansion, a), r);
  // The shear expansions are already engineering strains, so the plain product needs no extra
  // factor.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) m.thermalStress[i] += m.stiffness[i][j] * m.expansion[j];
  return m;
}
