// Cell stiffness and loads of every kind: symmetry, the six rigid modes and nothing else at
// zero energy, exact strains of linear fields, the loads of free thermal shrinkage and of the
// released in-mould stress reproduced exactly, and the fixed-node frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "cell_matrix.h"
#include "cells.h"
#include "frames.h"

namespace {

// Eigenvalues of a symmetric matrix (cyclic Jacobi), ascending.
std::vector<double> eigenvalues(std::vector<double> a, int n) {
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) off += a[p * n + q] * a[p * n + q];
    if (off < 1e-300) break;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double apq = a[p * n + q];
        if (apq == 0.0) continue;
        const double theta = (a[q * n + q] - a[p * n + p]) / (2.0 * apq);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < n; ++k) {
          const double akp = a[k * n + p], akq = a[k * n + q];
          a[k * n + p] = c * akp - s * akq;
          a[k * n + q] = s * akp + c * akq;
        }
        for (int k = 0; k < n; ++k) {
          const double apk = a[p * n + k], aqk = a[q * n + k];
          a[p * n + k] = c * apk - s * aqk;
          a[q * n + k] = s * apk + c * aqk;
        }
      }
  }
  std::vector<double> d(n);
  for (int i = 0; i < n; ++i) d[i] = a[i * n + i];
  std::sort(d.begin(), d.end());
  return d;
}

// Nodal values of the displacement u(x) = A x + b.
std::vector<double> linearField(const CellNodes& cell, const Mat3& A, Vec3 b) {
  std::vector<double> u(3 * cell.count);
  for (int k = 0; k < cell.count; ++k) {
    const Vec3 x = cell.x[k];
    for (int r = 0; r < 3; ++r) u[3 * k + r] = A[r][0] * x.x + A[r][1] * x.y + A[r][2] * x.z + component(b, r);
  }
  return u;
}

// Engineering strain xx, yy, zz, xy, xz, yz of the nodal field u at one point.
Vector6 strainAt(const PointGeometry& g, int n, const std::vector<double>& u) {
  double grad[3][3] = {};  // grad[r][a] = du_r/dx_a
  for (int k = 0; k < n; ++k)
    for (int r = 0; r < 3; ++r)
      for (int a = 0; a < 3; ++a) grad[r][a] += u[3 * k + r] * g.dNdx[a][k];
  return {grad[0][0], grad[1][1], grad[2][2], grad[0][1] + grad[1][0], grad[0][2] + grad[2][0],
          grad[1][2] + grad[2][1]};
}

std::vector<double> multiply(const std::vector<double>& K, const std::vector<double>& u) {
  const int n = static_cast<int>(u.size());
  std::vector<double> f(n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) f[i] += K[i * n + j] * u[j];
  return f;
}

// The cells of the closed-form table, a tilted shell wedge and, of each, a copy with every node
// moved at random by up to 10 % of the cell size.
std::vector<std::pair<CellKind, CellNodes>> testCells() {
  std::vector<std::pair<CellKind, CellNodes>> cells;
  for (const CellCase& c : kCells) cells.push_back({c.kind, cellOf(c.nodes)});
  cells.push_back({CellKind::wedge6, shellWedge({0.2, 0.1, 0.3}, {1.4, 0.5, -0.2}, {0.3, 1.1, 0.9}, 0.2).nodes});
  std::mt19937 random(3);
  std::uniform_real_distribution<double> d(-0.05, 0.05);
  const std::size_t regular = cells.size();
  for (std::size_t i = 0; i < regular; ++i) {
    auto moved = cells[i];
    for (int k = 0; k < moved.second.count; ++k) moved.second.x[k] = moved.second.x[k] + Vec3{d(random), d(random), d(random)};
    cells.push_back(moved);
  }
  return cells;
}

CellInput materialInput(CellKind kind, const CellNodes& nodes, std::mt19937& random) {
  KindConstants k;
  k.stiffness = transverselyIsotropicStiffness({9.0e10, 3.5e10, 0.33, 0.45, 1.4e10});
  k.longitudinalExpansion = 2.0e-5;
  k.transverseExpansion = 7.0e-5;
  const Mat3 R = randomFrame(random);
  const OrientedMaterial m = orientedMaterial(k, {0.7, 0.3, 0.0}, R);
  CellInput in;
  in.kind = kind;
  in.nodes = nodes;
  in.stiffness = m.stiffness;
  in.thermalStress = m.thermalStress;
  in.inMouldStress = principalStressTensor(R, 3e6, -1e6, 0.0);
  in.referenceTemperature = 400.0;
  for (int k2 = 0; k2 < nodes.count; ++k2) in.nodeTemperature[k2] = 450.0;
  return in;
}

// The global expansion as a strain tensor (engineering shear halved).
Mat3 strainTensor(const Vector6& e) {
  return {{{e[0], e[3] / 2, e[4] / 2}, {e[3] / 2, e[1], e[5] / 2}, {e[4] / 2, e[5] / 2, e[2]}}};
}

}  // namespace

// Ke symmetric, positive semi-definite with exactly six zero eigenvalues; the three
// translations and three rotations give zero strain at every point and Ke r = 0; u = A x
// gives the strain sym(A) at every point.
TEST(CellMatrix, RigidModesAndLinearFieldsOnEveryKind) {
  std::mt19937 random(17);
  for (const auto& [kind, nodes] : testCells()) {
    const CellInput in = materialInput(kind, nodes, random);
    const int dofs = 3 * nodes.count;
    std::vector<double> K(dofs * dofs), f(dofs);
    const Rule rule = makeRule(kind);
    const CellReport report = vCellMatrix(in, rule, K.data(), f.data());
    EXPECT_EQ(report.nonPositiveCount, 0);
    double scale = 0.0;
    for (int i = 0; i < dofs; ++i) scale = std::max(scale, K[i * dofs + i]);
    for (int i = 0; i < dofs; ++i)
      for (int j = 0; j < dofs; ++j) EXPECT_EQ(K[i * dofs + j], K[j * dofs + i]);
    const std::vector<double> lambda = eigenvalues(K, dofs);
    for (int i = 0; i < dofs; ++i) {
      if (i < 6)
        EXPECT_LT(std::fabs(lambda[i]), 1e-9 * scale) << static_cast<int>(kind) << " eigenvalue " << i;
      else
        EXPECT_GT(lambda[i], 1e-6 * scale) << static_cast<int>(kind) << " eigenvalue " << i;
    }
    std::vector<std::vector<double>> rigid;
    for (int a = 0; a < 3; ++a) rigid.push_back(linearField(nodes, Mat3{}, Vec3{a == 0 ? 1.0 : 0, a == 1 ? 1.0 : 0, a == 2 ? 1.0 : 0}));
    rigid.push_back(linearField(nodes, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 0}}}, {}));
    rigid.push_back(linearField(nodes, {{{0, 0, 1}, {0, 0, 0}, {-1, 0, 0}}}, {}));
    rigid.push_back(linearField(nodes, {{{0, 0, 0}, {0, 0, -1}, {0, 1, 0}}}, {}));
    const Mat3 A = {{{0.3, -0.2, 0.5}, {0.1, 0.7, -0.4}, {0.6, 0.2, -0.3}}};
    const std::vector<double> linear = linearField(nodes, A, {0.1, 0.2, 0.3});
    const Vector6 expected = {A[0][0], A[1][1], A[2][2], A[0][1] + A[1][0], A[0][2] + A[2][0], A[1][2] + A[2][1]};
    for (int p = 0; p < rule.count; ++p) {
      const PointGeometry g = pointGeometry(kind, nodes, rule.points[p], 0.0);
      for (const auto& r : rigid) {
        const Vector6 e = strainAt(g, nodes.count, r);
        for (double v : e) EXPECT_NEAR(v, 0.0, 1e-13);
      }
      const Vector6 e = strainAt(g, nodes.count, linear);
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(e[i], expected[i], 1e-12);
    }
    for (const auto& r : rigid)
      for (double v : multiply(K, r)) EXPECT_NEAR(v, 0.0, 1e-9 * scale);
  }
}

// At a uniform temperature above the reference the free cell shrinks by the thermal strain
// alpha dT and the released stress S strains it by -D^-1 S: the displacement
// u = (alpha dT - D^-1 S) x solves Ke u = fe exactly. The loads of a free cell balance.
TEST(CellMatrix, LoadsOfFreeShrinkageAndStressReleaseAreReproducedExactly) {
  std::mt19937 random(23);
  for (const auto& [kind, nodes] : testCells()) {
    const CellInput in = materialInput(kind, nodes, random);
    const int dofs = 3 * nodes.count;
    std::vector<double> K(dofs * dofs), f(dofs);
    vCellMatrix(in, makeRule(kind), K.data(), f.data());
    Matrix6 compliance = in.stiffness;
    vInvertMatrix6(compliance);
    const Mat3& S = in.inMouldStress;
    const Vector6 sVoigt = {S[0][0], S[1][1], S[2][2], S[0][1], S[0][2], S[1][2]};
    Vector6 released{};
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) released[i] -= compliance[i][j] * sVoigt[j];
    Matrix6 D = in.stiffness;
    Vector6 expansion{};
    Matrix6 inverse = D;
    vInvertMatrix6(inverse);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) expansion[i] += inverse[i][j] * in.thermalStress[j];
    const double dT = in.referenceTemperature - in.nodeTemperature[0];
    Vector6 strain{};
    for (int i = 0; i < 6; ++i) strain[i] = expansion[i] * dT + released[i];
    const std::vector<double> u = linearField(nodes, strainTensor(strain), {});
    const std::vector<double> Ku = multiply(K, u);
    double scale = 0.0;
    for (double v : f) scale = std::max(scale, std::fabs(v));
    ASSERT_GT(scale, 0.0);
    for (int i = 0; i < dofs; ++i) EXPECT_NEAR(Ku[i], f[i], 1e-9 * scale) << static_cast<int>(kind) << " dof " << i;
    for (int c = 0; c < 3; ++c) {
      double sum = 0.0;
      for (int k = 0; k < nodes.count; ++k) sum += f[3 * k + c];
      EXPECT_NEAR(sum, 0.0, 1e-12 * scale);
    }
  }
}

// Points colder than the reference carry no thermal load; in the in-mould pass (thermalLoad
// off) only the released stress loads the cell.
TEST(CellMatrix, ThermalLoadOnlyFromCoolingAboveTheReference) {
  std::mt19937 random(29);
  const CellNodes nodes = cellOf(kCells[3].nodes);
  CellInput in = materialInput(CellKind::wedge6, nodes, random);
  in.inMouldStress = Mat3{};
  std::vector<double> K(324), f(18);
  const Rule rule = makeRule(CellKind::wedge6);
  for (int k = 0; k < 6; ++k) in.nodeTemperature[k] = k < 3 ? 380.0 : 395.0;
  vCellMatrix(in, rule, K.data(), f.data());
  for (double v : f) EXPECT_EQ(v, 0.0);
  for (int k = 0; k < 6; ++k) in.nodeTemperature[k] = 470.0;
  in.thermalLoad = false;
  vCellMatrix(in, rule, K.data(), f.data());
  for (double v : f) EXPECT_EQ(v, 0.0);
  in.thermalLoad = true;
  vCellMatrix(in, rule, K.data(), f.data());
  double size = 0.0;
  for (double v : f) size += std::fabs(v);
  EXPECT_GT(size, 0.0);
}

// Tfᵀ Ke Tf at the nodes in the frame equals the dense product, stays symmetric, and keeps
// the energy: uᵀ Ke u = vᵀ (Tfᵀ Ke Tf) v for u = Tf v.
TEST(CellMatrix, FixedNodeFrameTransform) {
  std::mt19937 random(31);
  const CellNodes nodes = cellOf(kCells[3].nodes);
  const CellInput in = materialInput(CellKind::wedge6, nodes, random);
  std::vector<double> K(324), f(18);
  vCellMatrix(in, makeRule(CellKind::wedge6), K.data(), f.data());
  const Mat3 R = randomFrame(random);
  const SupportFrame frame{{R[0][0], R[0][1], R[0][2]}, {R[1][0], R[1][1], R[1][2]}, {R[2][0], R[2][1], R[2][2]}};
  const bool framed[6] = {false, true, false, false, false, true};
  std::vector<double> T(324, 0.0);
  for (int i = 0; i < 18; ++i) T[i * 18 + i] = 1.0;
  for (int k : {1, 5})
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) T[(3 * k + r) * 18 + 3 * k + c] = R[c][r];
  std::vector<double> Kt = K, ft = f;
  vFrameTransform(6, framed, frame, Kt.data(), ft.data());
  double scale = 0.0;
  for (double v : K) scale = std::max(scale, std::fabs(v));
  for (int i = 0; i < 18; ++i) {
    double fi = 0.0;
    for (int r = 0; r < 18; ++r) fi += T[r * 18 + i] * f[r];
    EXPECT_NEAR(ft[i], fi, 1e-12 * std::fabs(fi) + 1e-300);
    for (int j = 0; j < 18; ++j) {
      double kij = 0.0;
      for (int r = 0; r < 18; ++r)
        for (int s = 0; s < 18; ++s) kij += T[r * 18 + i] * K[r * 18 + s] * T[s * 18 + j];
      EXPECT_NEAR(Kt[i * 18 + j], kij, 1e-12 * scale);
      EXPECT_NEAR(Kt[i * 18 + j], Kt[j * 18 + i], 1e-12 * scale);
    }
  }
  std::vector<double> v(18), u(18, 0.0);
  for (int i = 0; i < 18; ++i) v[i] = std::sin(1.0 + i);
  for (int r = 0; r < 18; ++r)
    for (int c = 0; c < 18; ++c) u[r] += T[r * 18 + c] * v[c];
  double eu = 0.0, ev = 0.0;
  const std::vector<double> Ku = multiply(K, u), Kv = multiply(Kt, v);
  for (int i = 0; i < 18; ++i) eu += u[i] * Ku[i], ev += v[i] * Kv[i];
  EXPECT_NEAR(eu, ev, 1e-12 * std::fabs(eu));
}

// An inverted wedge reports every one of its 21 points; with the mean determinant in use
// its volume is that mean (the natural wedge volume is 1).
TEST(CellMatrix, InvertedWedgeReportsEveryPointAndTakesTheMean) {
  std::mt19937 random(37);
  const CellNodes inverted = cellOf({{0, 0, 0.3}, {1, 0, 0.3}, {0, 1, 0.3}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  CellInput in = materialInput(CellKind::wedge6, inverted, random);
  in.meanPositiveDeterminant = 0.2;
  std::vector<double> K(324), f(18);
  const CellReport report = vCellMatrix(in, makeRule(CellKind::wedge6), K.data(), f.data());
  EXPECT_EQ(report.nonPositiveCount, 21);
  EXPECT_EQ(report.skippedCount, 0);
  EXPECT_NEAR(report.determinant[20], -0.15, 1e-15);
  EXPECT_NEAR(report.volume, 0.2, 1e-15);
}
