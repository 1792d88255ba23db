#pragma once
// Cell kinds of the warpage solvers and their integration rules in natural coordinates.
// A cell kind is data: every kernel switches on it, the shell wedge and the solid wedge are
// one code.
#include <array>

#include "vec3.h"

// tet4: xi, eta, zeta >= 0, xi + eta + zeta <= 1. pyramid5: the cube [-1, 1]^3 with its top
// face collapsed into the apex. wedge6: the triangle xi, eta >= 0, xi + eta <= 1 times zeta in
// [-1, 1]. hex8: the cube [-1, 1]^3.
enum class CellKind { tet4, pyramid5, wedge6, hex8 };

inline constexpr int kMaxCellNodes = 8;
inline constexpr int kMaxRulePoints = 21;

struct QuadraturePoint {
  Vec3 xi;        // natural coordinates (xi, eta, zeta)
  double weight;  // natural-volume weight
};

struct Rule {
  CellKind kind = CellKind::wedge6;
  int count = 0;
  std::array<QuadraturePoint, kMaxRulePoints> points{};
};

// tet4: 5 points, centre weight -2/15 and four at 0.075 (degree 3; the weights sum to 1/6).
// pyramid5 and hex8: 2 x 2 x 2 Gauss, zeta fastest, weights 1 (sum 8; for the pyramid over the
// collapsed cube). wedge6: the 7-point degree-5 triangle rule times 3-point Gauss in zeta, the
// thickness index fastest: point 3i + j holds triangle point i and zeta point j (sum 1).
Rule makeRule(CellKind kind);

// The two factors of the wedge rule: triangle points (r, s) with weights summing to 1/2, and
// thickness points t with weights summing to 2.
struct WedgeRuleFactors {
  std::array<double, 7> r, s, w;
  std::array<double, 3> t, g;
};
WedgeRuleFactors wedgeRuleFactors();
