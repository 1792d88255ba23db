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

}  // namespace

MouldSolveResult vSolveMoldConjugateGradientSquared(const MouldSystem& s, const std::vector<float>& start,
                                                    const MouldSolverSettings& settings, int meanEquations,
                                                    int threads, MessageFiles& files) {
  const int U = s.U;
  const double low = std::min(settings.ambientTemperature, settings.coolantTemperature);
  const double high = (settings.ejectTemperature + settings.meltTemperature) / 2;
  vPrintSolverHead(settings, U - s.mouldExteriorCount, files);
  std::vector<float> x = start, previous(at(U)), r(at(U)), Ap(at(U)), q(at(U)), uq(at(U)), Auq(at(U));
  vMouldProduct(s, x, Ap, threads);
  for (int j = 0; j < U; ++j)
    r[at(j)] = static_cast<float>(static_cast<double>(s.rightHandSide[at(j)]) - Ap[at(j)]);
  const std::vector<float> shadow = r;
  std::vector<float> u = r, p = r;
  MouldSolveResult result;
  int n = 0;
  double change = 0;
  for (;;) {
    previous = x;
    const double rho = dDot(shadow, r);
    vMouldProduct(s, p, Ap, threads);
    const double sigma = dDot(shadow, Ap);
    if (sigma == 0 || rho == 0) break;  // exact solution or breakdown: keep the iterate
    const double alpha = rho / sigma;
    for (int j = 0; j < U; ++j) {
      q[at(j)] = static_cast<float>(u[at(j)] - alpha * Ap[at(j)]);
      uq[at(j)] = u[at(j)] + q[at(j)];
    }
    const double rhoOld = dDot(shadow, r);
    vMouldProduct(s, uq, Auq, threads);
    for (int j = 0; j < U; ++j) {
      x[at(j)] = static_cast<float>(x[at(j)] + alpha * uq[at(j)]);
      r[at(j)] = static_cast<float>(r[at(j)] - alpha * Auq[at(j)]);
    }
    const double rhoNew = dDot(shadow, r);
    const double beta = rhoNew / rhoOld;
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
    if (n % 20 == 0) vPrintStep(files, n, change);
    bool limit = false;
    if (n > settings.iterationLimit) {
      vPrintIterationLimit(files, n);
      result.limitReached = limit = true;
    }
    if (largestRelative <= 0.001)
      for (float& v : x) {
        if (v <= low) v = static_cast<float>(low);
        if (v >= high) v = static_cast<float>(high);
      }
    if (converged || limit) break;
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
