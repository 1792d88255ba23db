#include "cell_matrix.h"

#include <algorithm>

namespace {

// Strain rows and values of the three columns of B of one node: column c has its entries
// value[c][t] in strain rows row[c][t].
constexpr int kRow[3][3] = {{0, 3, 4}, {1, 3, 5}, {2, 4, 5}};

}  // namespace

CellReport vCellMatrix(const CellInput& cell, const Rule& rule, double* Ke, double* fe) {
  const int n = cell.nodes.count, dofs = 3 * n;
  std::fill(Ke, Ke + dofs * dofs, 0.0);
  std::fill(fe, fe + dofs, 0.0);
  CellReport report;
  const Matrix6& D = cell.stiffness;
  const Vector6& s = cell.thermalStress;
  const Mat3& S = cell.inMouldStress;
  for (int p = 0; p < rule.count; ++p) {
    const PointGeometry g = pointGeometry(cell.kind, cell.nodes, rule.points[p], cell.meanPositiveDeterminant);
    if (g.nonPositive) report.determinant[report.nonPositiveCount++] = g.determinant;
    if (g.skipped) {
      ++report.skippedCount;
      continue;
    }
    const double w = g.weight;
    report.volume += w;
    double T = 0.0;
    for (int k = 0; k < n; ++k) T += g.N[k] * cell.nodeTemperature[k];
    const double dT = cell.thermalLoad ? std::min(0.0, cell.referenceTemperature - T) : 0.0;

    double value[kMaxCellNodes][3][3];  // B entries of node k, column c
    for (int k = 0; k < n; ++k) {
      const double gx = g.dNdx[0][k], gy = g.dNdx[1][k], gz = g.dNdx[2][k];
      const double v[3][3] = {{gx, gy, gz}, {gy, gx, gz}, {gz, gx, gy}};
      std::copy(&v[0][0], &v[0][0] + 9, &value[k][0][0]);
      // Load: Bᵀ (s dT - S): the traction of the stresses on the node's derivative vector.
      fe[3 * k + 0] += (gx * s[0] + gy * s[3] + gz * s[4]) * dT * w - (gx * S[0][0] + gy * S[0][1] + gz * S[0][2]) * w;
      fe[3 * k + 1] += (gx * s[3] + gy * s[1] + gz * s[5]) * dT * w - (gx * S[1][0] + gy * S[1][1] + gz * S[1][2]) * w;
      fe[3 * k + 2] += (gx * s[4] + gy * s[5] + gz * s[2]) * dT * w - (gx * S[2][0] + gy * S[2][1] + gz * S[2][2]) * w;
    }
    // D B column by column (6 x 3n), then the upper triangle of Bᵀ (D B) w.
    double DB[kMaxCellDofs][6];
    for (int j = 0; j < dofs; ++j) {
      const int k = j / 3, c = j % 3;
      for (int r = 0; r < 6; ++r)
        DB[j][r] = D[r][kRow[c][0]] * value[k][c][0] + D[r][kRow[c][1]] * value[k][c][1] +
                   D[r][kRow[c][2]] * value[k][c][2];
    }
    for (int i = 0; i < dofs; ++i) {
      const int k = i / 3, c = i % 3;
      const double b0 = value[k][c][0] * w, b1 = value[k][c][1] * w, b2 = value[k][c][2] * w;
      const int r0 = kRow[c][0], r1 = kRow[c][1], r2 = kRow[c][2];
      double* row = Ke + i * dofs;
      for (int j = i; j < dofs; ++j) row[j] += b0 * DB[j][r0] + b1 * DB[j][r1] + b2 * DB[j][r2];
    }
  }
  for (int i = 0; i < dofs; ++i)
    for (int j = 0; j < i; ++j) Ke[i * dofs + j] = Ke[j * dofs + i];
  return report;
}

void vFrameTransform(int n, const bool* framed, const SupportFrame& f, double* Ke, double* fe) {
  const int dofs = 3 * n;
  const Vec3 axis[3] = {f.axis1, f.axis2, f.axis3};
  // B[r][c] = component r of axis c: global = B local.
  double B[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) B[r][c] = component(axis[c], r);
  for (int k = 0; k < n; ++k) {
    if (!framed[k]) continue;
    // Columns: Ke := Ke Tf on the node's block of columns.
    for (int i = 0; i < dofs; ++i) {
      double* row = Ke + i * dofs + 3 * k;
      const double g[3] = {row[0], row[1], row[2]};
      for (int c = 0; c < 3; ++c) row[c] = g[0] * B[0][c] + g[1] * B[1][c] + g[2] * B[2][c];
    }
    // Rows: Ke := Tfᵀ Ke and fe := Tfᵀ fe on the node's block of rows.
    for (int j = 0; j < dofs; ++j) {
      const double g[3] = {Ke[(3 * k) * dofs + j], Ke[(3 * k + 1) * dofs + j], Ke[(3 * k + 2) * dofs + j]};
      for (int c = 0; c < 3; ++c) Ke[(3 * k + c) * dofs + j] = B[0][c] * g[0] + B[1][c] * g[1] + B[2][c] * g[2];
    }
    const double g[3] = {fe[3 * k], fe[3 * k + 1], fe[3 * k + 2]};
    for (int c = 0; c < 3; ++c) fe[3 * k + c] = B[0][c] * g[0] + B[1][c] * g[1] + B[2][c] * g[2];
  }
}
