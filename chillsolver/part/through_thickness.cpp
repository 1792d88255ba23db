#include "through_thickness.h"

#include <algorithm>

namespace {

// Rows j = first..n−1 of a_j θ_{j−1} + b_j θ_j + c_j θ_{j+1} = θ_j' with θ_n = T_n moved to the
// right-hand side (and θ_1 = T_1 too when the rows start at 2); the coefficients come from
// `row(j, a, b, c)` (1-based j). Afterwards no value lies below `floor`.
template <class Row>
void vSolveRows(ThroughThicknessProfile& p, double F, int kind, int first, double firstWall, double lastWall,
                double floor, Row row) {
  const int n = p.n();
  std::vector<double>& th = p.theta;
  th[static_cast<std::size_t>(n - 1)] = lastWall;
  if (first == 2) th[0] = firstWall;
  if (n < first + 1) return;
  // Elimination factors m_j = b_j − a_j c'_{j−1}, c'_j = c_j / m_j, once per F and geometry.
  if (p.factorF != F || p.factorKind != kind) {
    double prevC = 0;
    for (int j = first; j <= n - 1; ++j) {
      double a = 0, b = 0, c = 0;
      row(j, a, b, c);
      // The first row's lower neighbour is a known wall value, not an unknown.
      const double inverse = 1 / (b - (j == first ? 0.0 : a * prevC));
      prevC = c * inverse;
      p.c[static_cast<std::size_t>(j - 1)] = prevC;
      p.inverse[static_cast<std::size_t>(j - 1)] = inverse;
      p.lower[static_cast<std::size_t>(j - 1)] = a;
      if (j == n - 1) p.lastUpper = c;
    }
    p.factorF = F;
    p.factorKind = kind;
  }
  // Forward sweep d'_j = (rhs_j − a_j d'_{j−1}) / m_j, the wall terms in the end rows' rhs.
  double prevD = 0;
  for (int j = first; j <= n - 1; ++j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    double rhs = th[i];
    if (j == n - 1) rhs -= p.lastUpper * lastWall;
    if (j == first) rhs -= p.lower[i] * firstWall * (first == 2 ? 1.0 : 0.0);
    else rhs -= p.lower[i] * prevD;
    prevD = rhs * p.inverse[i];
    p.d[i] = prevD;
  }
  // Back substitution θ_j = d'_j − c'_j θ_{j+1} (the last row's c moved to the rhs).
  double next = p.d[static_cast<std::size_t>(n - 2)];
  th[static_cast<std::size_t>(n - 2)] = next;
  for (int j = n - 2; j >= first; --j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    next = p.d[i] - p.c[i] * next;
    th[i] = next;
  }
  for (double& t : th)
    if (t < floor) t = floor;
}

}  // namespace

void vPartTimeStep(ThroughThicknessProfile& p, double F, double wallTemperature) {
  vSolveRows(p, F, 0, 1, 0.0, wallTemperature, wallTemperature, [F](int j, double& a, double& b, double& c) {
    a = j == 1 ? 0.0 : -F;
    b = 1 + 2 * F;
    c = j == 1 ? -2 * F : -F;
  });
}

void vRunnerTimeStep(ThroughThicknessProfile& p, double F, double wallTemperature) {
  vSolveRows(p, F, 1, 1, 0.0, wallTemperature, wallTemperature, [F](int j, double& a, double& b, double& c) {
    if (j == 1) {
      a = 0;
      b = 1 + 4 * F;
      c = -4 * F;
      return;
    }
    const double g = 1.0 / (2.0 * (j - 1));
    a = -(1 - g) * F;
    b = 1 + 2 * F;
    c = -(1 + g) * F;
  });
}

void vFullThicknessTimeStep(ThroughThicknessProfile& p, double F, double firstWall, double lastWall) {
  vSolveRows(p, F, 2, 2, firstWall, lastWall, std::min(firstWall, lastWall), [F](int, double& a, double& b, double& c) {
    a = -F;
    b = 1 + 2 * F;
    c = -F;
  });
}

double dPlateMean(const ThroughThicknessProfile& p) {
  const int n = p.n();
  if (n < 2) return p.theta.empty() ? 0.0 : p.theta[0];
  double sum = (p.theta.front() + p.theta.back()) / 2;
  for (int j = 1; j < n - 1; ++j) sum += p.theta[static_cast<std::size_t>(j)];
  return sum / (n - 1);
}

double dCylinderMean(const ThroughThicknessProfile& p) {
  const int n = p.n();
  if (n < 2) return p.theta.empty() ? 0.0 : p.theta[0];
  // 2 / R² ∫ r θ dr by the trapezoid rule in r: 2 / R² Σ_j w_j (j − 1) Δx² θ_j, w_n = 1/2 at
  // the wall, R = (n − 1) Δx, so the Δx² cancel and a uniform profile has its own value as mean.
  double sum = 0;
  for (int j = 1; j <= n; ++j) sum += (j == n ? 0.5 : 1.0) * (j - 1) * p.theta[static_cast<std::size_t>(j - 1)];
  return 2.0 * sum / (static_cast<double>(n - 1) * (n - 1));
}
