/*
 * Tabulates integration points and weights for each cell kind. makeRule appends them in loop order
 * and returns the rule by value; for a wedge it multiplies out the triangle and thickness factors
 * from wedgeRuleFactors.
 */
#include "quadrature.h"

#include <cmath>

WedgeRuleFactors wedgeRuleFactors() {
  const double q = std::sqrt(15.0);
  const double a = (6.0 + q) / 21.0, b = (6.0 - q) / 21.0;
  const double wa = (155.0 + q) / 2400.0, wb = (155.0 - q) / 2400.0;
  WedgeRuleFactors f;
  // Entries 1-3 and 4-6 permute (a, a, 1 - 2a) and (b, b, 1 - 2b), so r, s and w must stay aligned
  // by index.
  f.r = {1.0 / 3.0, a, 1.0 - 2.0 * a, a, b, 1.0 - 2.0 * b, b};
  f.s = {1.0 / 3.0, a, a, 1.0 - 2.0 * a, b, b, 1.0 - 2.0 * b};
  f.w = {0.1125, wa, wa, wa, wb, wb, wb};
  const double g = std::sqrt(0.6);
  f.t = {-g, 0.0, g};
  f.g = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
  return f;
}

Rule makeRule(CellKind kind) {
  Rule rule;
  rule.kind = kind;
  // The wedge's 7 x 3 points fill all 21 slots; a larger rule needs kMaxRulePoints raised first.
  auto add = [&rule](double x, double y, double z, double w) { rule.points[rule.count++] = {{x, y, z}, w}; };
  switch (kind) {
    case CellKind::tet4:
      add(0.25, 0.25, 0.25, -2.0 / 15.0);
      add(1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0, 0.075);
      add(1.0 / 6.0, 1.0 / 6.0, 0.5, 0.075);
      add(1.0 / 6.0, 0.5, 1.0 / 6.0, 0.075);
      add(0.5, 1.0 / 6.0, 1.0 / 6.0, 0.075);
      break;
    case CellKind::pyramid5:
    case CellKind::hex8: {
      const double a[2] = {-1.0 / std::sqrt(3.0), 1.0 / std::sqrt(3.0)};
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
          for (int k = 0; k < 2; ++k) add(a[i], a[j], a[k], 1.0);
      break;
    }
    case CellKind::wedge6: {
      const WedgeRuleFactors f = wedgeRuleFactors();
      for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 3; ++j) add(f.r[i], f.s[i], f.t[j], f.w[i] * f.g[j]);
      break;
    }
  }
  return rule;
}
