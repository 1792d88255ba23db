#include "flow/pressure_acceleration.h"

#include <algorithm>
#include <cmath>

#include "dense_solve.h"

namespace {

// The largest relative change at which a step is accelerated.
constexpr double kAccelerationBelow = 0.5;

}  // namespace

void PressureAcceleration::vForget() {
  dp_.clear();
  df_.clear();
}

bool PressureAcceleration::bStep(std::span<double> p, std::span<const double> s, std::span<const char> moved,
                                 double omega, double change) {
  const size_t n = p.size();
  if (lastAccelerated_ && change > lastChange_ && lastP_.size() == n) {
    // The accelerated step made the change larger: it is undone, and the plain relaxed step
    // from the iterate before it taken instead.
    for (size_t k = 1; k < n; ++k) {
      if (moved[k]) p[k] = lastP_[k] + omega * lastF_[k];
    }
    vForget();
    lastAccelerated_ = false;
    return false;
  }
  std::vector<double> f(n, 0.0), w(n, 0.0);
  for (size_t k = 1; k < n; ++k) {
    if (!moved[k]) continue;
    f[k] = s[k] - p[k];
    w[k] = 1.0 / std::fabs(s[k]);
  }
  if (lastP_.size() != n) {
    vForget();
  } else {
    std::vector<double> dp(n), df(n);
    bool moving = false;
    for (size_t k = 1; k < n; ++k) {
      dp[k] = p[k] - lastP_[k];
      df[k] = f[k] - lastF_[k];
      moving = moving || dp[k] != 0.0;
    }
    // A failed solve leaves the pressures where they were: nothing to learn from.
    if (moving) {
      dp_.push_back(std::move(dp));
      df_.push_back(std::move(df));
      if (static_cast<int>(dp_.size()) > depth_) {
        dp_.erase(dp_.begin());
        df_.erase(df_.begin());
      }
    }
  }
  lastP_.assign(p.begin(), p.end());
  lastF_ = f;
  lastChange_ = change;

  // γ from the normal equations of min || W (f - ΔF γ) ||, each column scaled to unit length
  // so that the system stays well conditioned. Far from the solution (a change of the order
  // of the pressure itself) the residual is no near-linear function of the pressure and the
  // mixture no better guess: the plain step is taken there.
  const int m = static_cast<int>(df_.size());
  std::vector<double> gamma;
  bool accelerated = false;
  if (m > 0 && change < kAccelerationBelow) {
    std::vector<double> scale(m, 0.0), G(m * m, 0.0), b(m, 0.0);
    for (int i = 0; i < m; ++i) {
      double sum = 0.0;
      for (size_t k = 1; k < n; ++k) sum += (w[k] * df_[i][k]) * (w[k] * df_[i][k]);
      scale[i] = sum > 0.0 ? 1.0 / std::sqrt(sum) : 0.0;
    }
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j <= i; ++j) {
        double sum = 0.0;
        for (size_t k = 1; k < n; ++k) sum += (w[k] * df_[i][k]) * (w[k] * df_[j][k]);
        G[i * m + j] = G[j * m + i] = sum * scale[i] * scale[j];
      }
      G[i * m + i] += 1e-12;  // a tiny ridge: nearly parallel differences stay solvable
      double sum = 0.0;
      for (size_t k = 1; k < n; ++k) sum += (w[k] * df_[i][k]) * (w[k] * f[k]);
      b[i] = sum * scale[i];
    }
    accelerated = std::all_of(scale.begin(), scale.end(), [](double v) { return v > 0.0; }) &&
                  linsolve::bSolveDense(m, G, b);
    gamma = b;
    if (accelerated) {
      for (int i = 0; i < m; ++i) gamma[i] *= scale[i];
    } else {
      vForget();
    }
  }
  for (size_t k = 1; k < n; ++k) {
    if (!moved[k]) continue;
    double next = p[k] + omega * f[k];
    if (accelerated) {
      for (int i = 0; i < m; ++i) next -= gamma[i] * (dp_[i][k] + omega * df_[i][k]);
    }
    p[k] = next;
  }
  lastAccelerated_ = accelerated;
  return accelerated;
}
