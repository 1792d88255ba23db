#pragma once
// Geometry of one cell at one integration point: J[d][a] = sum_k dN_k/dxi_d x_k,a (rows the
// natural directions, columns x, y, z), det J by the rule of Sarrus, dN/dx = J^-1 dN/dxi with
// J^-1 = adj(J) / det, and the weight det x w (cm³). Pure; the state of a point is the
// return value.
#include <array>

#include "quadrature.h"

struct CellNodes {
  int count = 0;                            // 4, 5, 6 or 8
  std::array<Vec3, kMaxCellNodes> x{};      // positions, cm, in the kind's local node order
};

struct PointGeometry {
  double N[kMaxCellNodes] = {};
  double dNdx[3][kMaxCellNodes] = {};  // rows x, y, z
  double determinant = 0.0;            // det J as computed
  double weight = 0.0;                 // determinant in use x rule weight; 0 at a skipped point
  // det J <= 0 (an inverted or flat cell): the caller writes D5016 with `determinant`. The
  // determinant in use is then `meanPositiveDeterminant` when that is positive, else the
  // computed one (so a volume pass integrates an inverted cell with its own negative value).
  bool nonPositive = false;
  // det J = 0 with no positive mean: J has no inverse, the point contributes nothing
  // (derivatives and weight 0).
  bool skipped = false;
};

PointGeometry pointGeometry(CellKind kind, const CellNodes& cell, const QuadraturePoint& q,
                            double meanPositiveDeterminant);

// The shell solver's wall wedge over a part triangle P1 P2 P3 of wall `thickness` (cm): with
// c = (P2 - P1) x (P3 - P1), its components below 1e-30 in magnitude set to 0, the half-
// thickness vector h = c t / (2 |c|) along the normal of the node order 1-2-3; the bottom
// nodes are P_k - h, the top nodes P_k + h. |c| < 1e-30 is a degenerate triangle (D5015 for
// the caller): h = c t, practically zero, a flat wedge.
struct ShellWedge {
  CellNodes nodes;
  Vec3 halfThickness;
  bool flat = false;
};
ShellWedge shellWedge(Vec3 p1, Vec3 p2, Vec3 p3, double thickness);

// The volume pass over one cell (no replacement determinant yet): the volume sum_q det J w,
// which an inverted cell makes negative, the determinant at the rule's last point (whose
// positive values over the mesh form the mean that replaces non-positive determinants in the
// element passes), and the non-positive determinants in rule order for the caller's D5016
// lines (a zero determinant is skipped after its line).
struct CellVolume {
  double volume = 0.0;
  double lastDeterminant = 0.0;
  int nonPositiveCount = 0;
  double determinant[kMaxRulePoints] = {};
};
CellVolume cellVolume(CellKind kind, const CellNodes& cell, const Rule& rule);
