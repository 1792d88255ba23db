#pragma once
// Anderson acceleration of the relaxed pressure iteration. The iteration is a fixed point of
// p -> s(p), the solution of the pressure equation whose fluidities follow p; the relaxed step
// p + ω (s - p) contracts slowly (the error of a shear-thinning melt falls by a near-constant
// factor per iteration). The accelerated step mixes the last few iterates so that the
// weighted residual s - p of the mixture is least: p' = p + ω f - Σ γ_j (Δp_j + ω Δf_j), with
// f = s - p and γ the least-squares coefficients over the differences of the last `depth`
// residuals. The weights are 1 / |s|, the scale of the iteration's relative stop test.
//
// When the largest relative change of an iteration is larger than that of the iteration
// before and that iteration took an accelerated step, the accelerated step is undone: the
// pressure becomes the plain relaxed step from the iterate before it, and the history is
// dropped. Far from the solution (relative changes of one half or more) the plain step is
// taken.
#include <span>
#include <vector>

class PressureAcceleration {
 public:
  explicit PressureAcceleration(int depth = 2) : depth_(depth) {}

  // Moves pressure[1..n] to the next iterate from the solution[1..n] of this iteration; only
  // the entries with `moved` set take part (the others keep their pressure). `change` is the
  // largest relative change |(p - s) / s| of this iteration (the stop test's). Returns whether
  // the step taken was accelerated.
  bool bStep(std::span<double> pressure, std::span<const double> solution, std::span<const char> moved,
             double omega, double change);

 private:
  int depth_;
  std::vector<std::vector<double>> dp_, df_;  // newest last
  std::vector<double> lastP_, lastF_;
  double lastChange_ = 0.0;
  bool lastAccelerated_ = false;
  void vForget();
};
