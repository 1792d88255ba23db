/*
 * Maps cell shape functions to global derivatives and integration weights at a quadrature point,
 * and builds wedge cells from shell triangles. cellVolume sums the same point weights, but without
 * a substitute determinant, so it reports the geometry as it is.
 */
#include "point_geometry.h"

#include <cmath>

#include "shape_functions.h"

PointGeometry pointGeometry(CellKind kind, const CellNodes& cell, const QuadraturePoint& q,
                            double meanPositiveDeterminant) {
  PointGeometry g;
  double dNdxi[3][kMaxCellNodes] = {};
  vShapeFunctions(kind, q.xi, g.N, dNdxi);
  const int n = cell.count;
  double J[3][3] = {};
  for (int d = 0; d < 3; ++d)
    for (int k = 0; k < n; ++k) {
      // Rows of J are the local directions and columns the global axes.
      J[d][0] += dNdxi[d][k] * cell.x[k].x;
      J[d][1] += dNdxi[d][k] * cell.x[k].y;
      J[d][2] += dNdxi[d][k] * cell.x[k].z;
    }
  const double det = J[0][0] * J[1][1] * J[2][2] + J[0][1] * J[1][2] * J[2][0] + J[0][2] * J[1][0] * J[2][1] -
                     J[0][2] * J[1][1] * J[2][0] - J[0][0] * J[1][2] * J[2][1] - J[0][1] * J[1][0] * J[2][2];
  g.determinant = det;
  double used = det;
  // Only the divisor and the weight are replaced; the cofactors below still come from the cell's
  // own J. Without a positive mean a negative determinant stays in use and makes the weight
  // negative.
  if (det <= 0.0) {
    g.nonPositive = true;
    if (meanPositiveDeterminant > 0.0) used = meanPositiveDeterminant;
  }
  // Reached only when the determinant is zero and no positive mean replaces it; returns before the
  // division.
  if (used == 0.0) {
    g.skipped = true;
    return g;
  }
  // Inverse: the adjugate (transposed cofactors) over the determinant in use.
  double inv[3][3];
  inv[0][0] = (J[1][1] * J[2][2] - J[1][2] * J[2][1]) / used;
  inv[0][1] = (J[0][2] * J[2][1] - J[0][1] * J[2][2]) / used;
  inv[0][2] = (J[0][1] * J[1][2] - J[0][2] * J[1][1]) / used;
  inv[1][0] = (J[1][2] * J[2][0] - J[1][0] * J[2][2]) / used;
  inv[1][1] = (J[0][0] * J[2][2] - J[0][2] * J[2][0]) / used;
  inv[1][2] = (J[0][2] * J[1][0] - J[0][0] * J[1][2]) / used;
  inv[2][0] = (J[1][0] * J[2][1] - J[1][1] * J[2][0]) / used;
  inv[2][1] = (J[0][1] * J[2][0] - J[0][0] * J[2][1]) / used;
  inv[2][2] = (J[0][0] * J[1][1] - J[0][1] * J[1][0]) / used;
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < n; ++k)
      g.dNdx[a][k] = inv[a][0] * dNdxi[0][k] + inv[a][1] * dNdxi[1][k] + inv[a][2] * dNdxi[2][k];
  g.weight = used * q.weight;
  return g;
}

ShellWedge shellWedge(Vec3 p1, Vec3 p2, Vec3 p3, double thickness) {
  Vec3 c = cross(p2 - p1, p3 - p1);
  if (std::fabs(c.x) < 1e-30) c.x = 0.0;
  if (std::fabs(c.y) < 1e-30) c.y = 0.0;
  if (std::fabs(c.z) < 1e-30) c.z = 0.0;
  const double length = norm(c);
  ShellWedge w;
  w.flat = length < 1e-30;
  // c is twice the triangle's area long, so scaling gives half the thickness: c = (0, 0, 6) and
  // thickness 0.4 give 0.4 / 12 * 6 = 0.2. A flat triangle has c = 0 after the clean-up, so its
  // two faces coincide.
  w.halfThickness = w.flat ? thickness * c : (thickness / (2.0 * length)) * c;
  const Vec3 p[3] = {p1, p2, p3};
  w.nodes.count = 6;
  for (int k = 0; k < 3; ++k) {
    // Nodes 0 to 2 lie against the normal given by the order p1, p2, p3, and nodes 3 to 5 along
    // it.
    w.nodes.x[k] = p[k] - w.halfThickness;
    w.nodes.x[k + 3] = p[k] + w.halfThickness;
  }
  return w;
}

CellVolume cellVolume(CellKind kind, const CellNodes& cell, const Rule& rule) {
  CellVolume v;
  for (int p = 0; p < rule.count; ++p) {
    // A mean of 0.0 turns the substitution off, so points with a negative determinant subtract
    // from the volume.
    const PointGeometry g = pointGeometry(kind, cell, rule.points[p], 0.0);
    if (g.nonPositive) v.determinant[v.nonPositiveCount++] = g.determinant;
    v.volume += g.weight;
    v.lastDeterminant = g.determinant;
  }
  return v;
}
