#include "cgs_solver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

double dDot(const std::vector<float>& a, const std::vector<float>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += static_cast<double>(a[i]) * b[i];
  return sum;
}

void vPrintStep(MessageFiles& files, int step, double change) {
  vLogMessage(files, 100, " Mold Iteration No. %3d, Convergence Factor  = %-5.2le\n", step, change);
}

// Steps between two replacements of the recursive residual by the true one.
constexpr int kResidualReplacementSteps = 25;
// σ or ρ below this fraction of the product of its vectors' norms is a breakdown.
constexpr double kBreakdown = FLT_EPSILON;

}  // namespace

double dMouldTrueResidual(const MouldSystem& s, const std::vector<float>& x, std::vector<float>& residual,
                          int threads) {
  const int U = s.U;
  std::vector<double> rows(at(U));
#pragma omp parallel for schedule(static) num_threads(std::max(1, threads))
  for (int r = 0; r < U; ++r) {
    const float* row = s.row(r);
    double sum = s.rightHandSide[at(r)];
    for (int c = 0; c < U; ++c) sum -= static_cast<double>(row[c]) * x[at(c)];
    rows[at(r)] = sum;
  }
  residual.resize(at(U));
  double norm = 0;
  for (int r = 0; r < U; ++r) {
    residual[at(r)] = static_cast<float>(rows[at(r)]);
    norm += rows[at(r)] * rows[at(r)];
  }
  return std::sqrt(norm);
}

MouldSolveResult vSolveMoldConjugateGradientSquared(const MouldSystem& s, const std::vector<float>& start,
                                                    const MouldSolverSettings& settings, int meanEquations,
                                                    int threads, MessageFiles& files) {
  const int U = s.U;
  const double low = std::min(settings.ambientTemperature, settings.coolantTemperature);
  const double high = (settings.ejectTemperature + settings.meltTemperature) / 2;
  vPrintSolverHead(settings, U - s.mouldExteriorCount, files);
  std::vector<float> x = start, previous(at(U)), r(at(U)), Ap(at(U)), q(at(U)), uq(at(U)), Auq(at(U)), trueR(at(U));
  // The first residual from the single-precision product, as the recursion keeps it (an exact
  // start gives zero); the start's true residual in double is the first best.
  vMouldProduct(s, x, Ap, threads);
  for (int j = 0; j < U; ++j)
    r[at(j)] = static_cast<float>(static_cast<double>(s.rightHandSide[at(j)]) - Ap[at(j)]);
  double trueNorm = dMouldTrueResidual(s, x, trueR, threads);
  // The best iterate seen, by its true residual: the start to begin with.
  std::vector<float> best = x;
  double bestNorm = trueNorm;
  std::vector<float> shadow, u, p;
  // Restart of the directions from the iterate whose residual `r` now holds.
  auto restart = [&] {
    shadow = r;
    u = r;
    p = r;
  };
  restart();
  MouldSolveResult result;
  int n = 0, sinceRestart = 0;
  double change = 0;
  for (;;) {
    const double rho = dDot(shadow, r);
    vMouldProduct(s, p, Ap, threads);
    const double sigma = dDot(shadow, Ap);
    const double shadowNorm = std::sqrt(dDot(shadow, shadow));
    const bool breakdown = std::fabs(rho) <= kBreakdown * shadowNorm * std::sqrt(dDot(r, r)) ||
                           std::fabs(sigma) <= kBreakdown * shadowNorm * std::sqrt(dDot(Ap, Ap));
    if (breakdown) {
      // An exact iterate, or a breakdown right after a restart: keep the iterate. Otherwise
      // start the directions afresh from the true residual of the current iterate.
      if (rho == 0 || sigma == 0 || sinceRestart == 0) {
        if (n > 0 && dMouldTrueResidual(s, x, trueR, threads) > bestNorm) x = best;
        break;
      }
      trueNorm = dMouldTrueResidual(s, x, r, threads);
      if (trueNorm < bestNorm) best = x, bestNorm = trueNorm;
      restart();
      sinceRestart = 0;
      continue;
    }
    previous = x;
    const double alpha = rho / sigma;
    for (int j = 0; j < U; ++j) {
      q[at(j)] = static_cast<float>(u[at(j)] - alpha * Ap[at(j)]);
      uq[at(j)] = u[at(j)] + q[at(j)];
    }
    vMouldProduct(s, uq, Auq, threads);
    for (int j = 0; j < U; ++j) {
      x[at(j)] = static_cast<float>(x[at(j)] + alpha * uq[at(j)]);
      r[at(j)] = static_cast<float>(r[at(j)] - alpha * Auq[at(j)]);
    }
    const double beta = dDot(shadow, r) / rho;
    for (int j = 0; j < U; ++j) {
      u[at(j)] = static_cast<float>(r[at(j)] + beta * q[at(j)]);
      p[at(j)] = static_cast<float>(u[at(j)] + beta * (q[at(j)] + beta * p[at(j)]));
    }
    change = 0;
    double resolution = 0;  // Σ (ε |x_j|)²: the iterate's own single-precision resolution, K²
    double largestRelative = 0;
    for (int j = 0; j < U; ++j) {
      const double d = static_cast<double>(previous[at(j)]) - x[at(j)];
      const double ulp = static_cast<double>(FLT_EPSILON) * std::fabs(x[at(j)]);
      change += d * d;
      resolution += ulp * ulp;
      const double relative = std::fabs(d / previous[at(j)]);
      if (relative > largestRelative || std::isnan(relative)) largestRelative = relative;
    }
    const bool converged = change < std::max(settings.tolerance, resolution);
    ++n;
    ++sinceRestart;
    if (n % 20 == 0) vPrintStep(files, n, change);
    bool limit = false;
    if (n > settings.iterationLimit) {
      vPrintIterationLimit(files, n);
      result.limitReached = limit = true;
    }
    const bool last = converged || limit;
    // Never an iterate worse than the best one seen (the clamps then hold on what is kept).
    if (last && dMouldTrueResidual(s, x, trueR, threads) > bestNorm) x = best;
    if (largestRelative <= 0.001)
      for (float& v : x) {
        if (v <= low) v = static_cast<float>(low);
        if (v >= high) v = static_cast<float>(high);
      }
    if (last) break;
    if (n % kResidualReplacementSteps != 0) continue;
    // Residual replacement: the true residual b - A x in double takes the place of the
    // recursive one (whose rounding in float accumulates), the directions start afresh from
    // the current iterate, and the best iterate so far is kept.
    trueNorm = dMouldTrueResidual(s, x, r, threads);
    if (trueNorm < bestNorm) best = x, bestNorm = trueNorm;
    restart();
    sinceRestart = 0;
  }
  vPrintStep(files, n, change);
  const int count = std::clamp(meanEquations, 0, U);
  double sum = 0;
  for (int j = 0; j < count; ++j) sum += x[at(j)];
  vLogMessage(files, 100, " Mold Iteration Convergence Temp.            = %-6.2lf oC\n",
              (count > 0 ? sum / count : 0.0) - 273.15);
  result.wallTemperature = std::move(x);
  result.iterations = n;
  result.factor = change;
  return result;
}
