#pragma once
// Heat conduction through the half thickness of a part triangle (a plate cooled on both faces,
// symmetric about its mid-plane) or the radius of a runner (a cylinder), against a wall held at
// T_w:  dθ/dt = α ∇²θ, α = k / (c ρ) (cm²/s). n grid points from the mid-plane (or axis, node 1)
// to the wall (node n) at spacing Δx; backward Euler with F = Δt α / Δx², the tridiagonal system
// solved by the Thomas algorithm. The profile never falls below the wall temperature.
#include <cstddef>
#include <vector>

// Steps after which a transient run to a temperature or a time gives up (with a warning).
inline constexpr long kTransientStepBound = 10000000;

struct ThroughThicknessProfile {
  std::vector<double> theta;  // θ_1..θ_n (index 0..n-1), K
  // Thomas scratch: the elimination factors c'_j and 1 / m_j depend on F and the geometry only,
  // so they are kept for the next step of the same F; d'_j is per step.
  std::vector<double> c, inverse, lower, d;
  double lastUpper = 0;  // c_{n−1}, the wall's coefficient in the last row
  double factorF = -1;
  int factorKind = -1;  // 0 plate, 1 cylinder, 2 full thickness
  explicit ThroughThicknessProfile(int n, double start)
      : theta(static_cast<std::size_t>(n), start), c(theta), inverse(theta), lower(theta), d(theta) {}
  int n() const { return static_cast<int>(theta.size()); }
};

// One plate step: (1 + 2F) θ_1 − 2F θ_2 = θ_1' at the mid-plane, −F θ_{j−1} + (1 + 2F) θ_j −
// F θ_{j+1} = θ_j' inside, θ_n = T_w.
void vPartTimeStep(ThroughThicknessProfile& p, double F, double wallTemperature);

// One cylinder step: (1 + 4F) θ_1 − 4F θ_2 = θ_1' on the axis, −(1 − g) F θ_{j−1} + (1 + 2F) θ_j −
// (1 + g) F θ_{j+1} = θ_j' with g = 1 / (2 (j − 1)), θ_n = T_w.
void vRunnerTimeStep(ThroughThicknessProfile& p, double F, double wallTemperature);

// One step through the full thickness of a mid-plane part triangle between two mould faces:
// θ_1 = T_1 and θ_n = T_n, −F θ_{j−1} + (1 + 2F) θ_j − F θ_{j+1} = θ_j' for j = 2..n−1; the
// interior is then raised to min(T_1, T_n). Needs n ≥ 3.
void vFullThicknessTimeStep(ThroughThicknessProfile& p, double F, double firstWall, double lastWall);

// Mean over the half thickness (or, for a full-thickness profile, over the whole) by the trapezoid rule (weights 1/2 at both ends).
double dPlateMean(const ThroughThicknessProfile& p);

// Mean over the cross-section: 2 / R² Σ_j w_j (j − 1) Δx² θ_j (R = (n − 1) Δx), the trapezoid
// rule in r with w = 1/2 at the wall and 1 elsewhere.
double dCylinderMean(const ThroughThicknessProfile& p);
