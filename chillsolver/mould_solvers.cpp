/*
 * Two iterative solvers for the dense mould equations, plus the test that links successive solves.
 * Both copy the start vector, iterate on the copy and move it into the result, so the caller's
 * start stays unchanged. BiCGSTAB moves all unknowns together through matrix products and can
 * restart itself; Gauss-Seidel updates one unknown at a time and can change which unknown a row
 * solves for. vMoldMeltConvergence then compares the new temperatures with the relaxed ones and
 * blends them for the next solve.
 */
#include "mould_solvers.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Keeps quotients of two vanished products defined. With a zero residual, rho and (rHat, v) are
// both 1e-50, so alpha is 1 instead of 0/0, and adding alpha times a zero direction changes
// nothing.
constexpr double kDotStart = 1e-50;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Row and column arrive counted from 0 and are printed from 1.
[[noreturn]] void vZeroCoefficient(MessageFiles& files, int row, int column) {
  vLogMessage(files, 1,
              "\n !! Error !!  Mold equation %5d has a zero coefficient for its unknown %5d: the mould system cannot "
              "be solved.\n",
              row + 1, column + 1);
  vStopRun(false, 1);
}


// The length is taken from a, so b must be at least as long. Each product is formed in double to
// keep the digits that single precision would lose.
double dDot(const std::vector<float>& a, const std::vector<float>& b) {
  double sum = kDotStart;
  for (std::size_t i = 0; i < a.size(); ++i) sum += static_cast<double>(a[i]) * b[i];
  return sum;
}

// A BiCGSTAB inner product (a, b) has vanished when it is not finite or no larger than
// kBreakdown |a| |b|: single-precision vectors carry about seven digits.
constexpr double kBreakdown = 1e-7;

bool bVanishes(double product, const std::vector<float>& a, const std::vector<float>& b) {
  // The two squared norms are multiplied before the root: norms 2 and 3 give a limit of 6e-7.
  // Since dDot starts above zero, two zero vectors do not count as vanished (1e-50 against 1e-57),
  // but a zero vector against one of ordinary size does.
  return !std::isfinite(product) || std::fabs(product) <= kBreakdown * std::sqrt(dDot(a, a) * dDot(b, b));
}

// Mean wall temperature of the part elements (part triangles and runners); of every equation
// when the model has none.
double dPartMeanTemperature(const MouldSystem& s, const std::vector<float>& x) {
  double sum = 0;
  int count = 0;
  for (int e = 0; e < s.U; ++e)
    if (s.kind[at(e)] == kPartTriangle || s.kind[at(e)] == kRunner) {
      sum += x[at(e)];
      ++count;
    }
  if (count == 0)
    for (float v : x) {
      sum += v;
      ++count;
    }
  // An empty system gives 0 instead of a division by zero.
  return count == 0 ? 0 : sum / count;
}

}  // namespace

void vPrintIterationLimit(MessageFiles& files, int iteration) {
  vLogMessage(files, 100, " ** Warning C2003 **  Number of mold-iterats. above MaxterT not converge.(iiter %5d) \n",
              iteration);
}

// y must already have U entries and must not be the same vector as x, because rows are written
// while other threads still read x.
void vMouldProduct(const MouldSystem& s, const std::vector<float>& x, std::vector<float>& y, int threads) {
  const int U = s.U;
#pragma omp parallel for schedule(static) num_threads(std::max(1, threads))
  for (int r = 0; r < U; ++r) {
    const float* row = s.row(r);
    double sum = 0;
    for (int c = 0; c < U; ++c) sum += static_cast<double>(row[c]) * x[at(c)];
    y[at(r)] = static_cast<float>(sum);
  }
}

// Called by vSolveMoldGaussSeidel itself; vSolveMoldBiCGStab prints only its element count.
void vPrintSolverHead(const MouldSolverSettings& settings, int degreesOfFreedom, MessageFiles& files) {
  if (settings.coolingControlMode == 1)
    vLogMessage(files, 100, " Eject Temperature Control, Cooling Time     = %-7.2lf sec\n", settings.coolingTime);
  else if (settings.coolingControlMode == 2)
    vLogMessage(files, 100, " Cooling Time Control, Cooling Time          = %-7.2lf sec\n", settings.coolingTime);
  vLogMessage(files, 100, " Equation Solver in Degree of Freedom        = %-5d\n", degreesOfFreedom);
}

MouldSolveResult vSolveMoldBiCGStab(const MouldSystem& s, const std::vector<float>& start,
                                    const MouldSolverSettings& settings, int threads, MessageFiles& files) {
  const int U = s.U;
  vLogMessage(files, 100, "   Total surface elements                      = %-6d\n", U - s.mouldExteriorCount);
  std::vector<float> x = start, diag(at(U)), r(at(U)), rHat, p, pHat(at(U)), v(at(U)), sv(at(U)), sHat(at(U)),
                     t(at(U)), xNew(at(U));
  for (int e = 0; e < U; ++e) {
    diag[at(e)] = s.at(e, e);
    // Checked once before the loop, since each iteration divides by this diagonal twice.
    if (diag[at(e)] == 0) vZeroCoefficient(files, e, e);
  }
  // (Re)start from the current iterate: r = b − A x, each row one double sum; rHat = p = r.
  double rho = 0;
  // Computes the residual from the equations themselves, which also discards the rounding error
  // that the updated residual has gathered. x must hold the iterate to continue from.
  auto restart = [&] {
#pragma omp parallel for schedule(static) num_threads(std::max(1, threads))
    for (int e = 0; e < U; ++e) {
      const float* row = s.row(e);
      double sum = s.rightHandSide[at(e)];
      for (int c = 0; c < U; ++c) sum -= static_cast<double>(row[c]) * x[at(c)];
      r[at(e)] = static_cast<float>(sum);
    }
    rHat = r;
    p = r;
    rho = dDot(r, r);
  };
  restart();
  // BiCGSTAB's residual is not monotone: the iterate of the smallest residual so far is the one
  // handed back when the limit is reached.
  std::vector<float> best = x;
  // Residuals are compared as squared norms, so no root is needed.
  double bestResidual = rho;
  MouldSolveResult result;
  int l = 0;
  double factor = 0;
  bool converged = false;
  for (;;) {
    // Dividing by the diagonal is the preconditioning; p itself is kept for the update of the
    // direction.
    for (int e = 0; e < U; ++e) pHat[at(e)] = p[at(e)] / diag[at(e)];
    vMouldProduct(s, pHat, v, threads);
    const double rHatV = dDot(rHat, v);
    // A breakdown leaves the iterate as it is and restarts from it: (rHat, v) or (t, t)
    // vanished, or omega is zero or not finite. A zero residual is no breakdown: the iterate
    // is the solution and the step below leaves it unchanged.
    const bool residualLeft = dDot(r, r) > kDotStart;
    bool breakdown = residualLeft && bVanishes(rHatV, rHat, v);
    double alpha = 0, omega = 0;
    if (!breakdown) {
      // Step length along p̂; the part of the residual left after this half step goes into sv.
      alpha = rho / rHatV;
      for (int e = 0; e < U; ++e) {
        sv[at(e)] = static_cast<float>(r[at(e)] - alpha * v[at(e)]);
        sHat[at(e)] = sv[at(e)] / diag[at(e)];
      }
      vMouldProduct(s, sHat, t, threads);
      const double tt = dDot(t, t);
      omega = dDot(t, sv) / tt;
      // s = 0: x + alpha p̂ is the solution and the original step takes it (omega = 1).
      const bool halfStepLeft = dDot(sv, sv) > kDotStart;
      // The negated comparison lets a NaN in tt count as a breakdown as well.
      breakdown = residualLeft && halfStepLeft && (!(tt > kDotStart) || !std::isfinite(omega) || omega == 0);
    }
    if (!breakdown) {
      for (int e = 0; e < U; ++e) {
        r[at(e)] = static_cast<float>(sv[at(e)] - omega * t[at(e)]);
        xNew[at(e)] = static_cast<float>(x[at(e)] + alpha * pHat[at(e)] + omega * sHat[at(e)]);
      }
      const double rhoNew = dDot(r, rHat);
      // Needs rho of the previous step, which is why rho is replaced only after the new direction
      // has been built.
      const double beta = (rhoNew / rho) * (alpha / omega);
      for (int e = 0; e < U; ++e)
        p[at(e)] = static_cast<float>(r[at(e)] + beta * (p[at(e)] - omega * v[at(e)]));
      // Assumed true until one unknown fails the test, so a single unsettled temperature keeps the
      // iteration going.
      converged = true;
      factor = 0;
      for (int e = 0; e < U; ++e) {
        const double change =
            std::fabs((static_cast<double>(xNew[at(e)]) - static_cast<double>(x[at(e)])) / xNew[at(e)]);
        // Written as a negation so that a NaN change, such as 0/0 for an unknown that stays zero,
        // counts as not converged. A move from 350 to 350.35 is a change of about 0.001.
        if (!(change < settings.tolerance)) converged = false;
        if (change > factor || std::isnan(change)) factor = change;
        x[at(e)] = xNew[at(e)];
      }
      const double residual = dDot(r, r);
      if (residual < bestResidual) {
        bestResidual = residual;
        best = x;
      }
      // A restart just below overwrites this with (r, r), so the assignment has to come before it.
      rho = rhoNew;
      // The shadow residual has turned orthogonal to the residual: the next direction would be
      // meaningless.
      if (!converged && dDot(r, r) > kDotStart && bVanishes(rhoNew, r, rHat)) restart();
    } else {
      restart();
    }
    // A breakdown counts as an iteration too, so repeated restarts still end at the limit.
    ++l;
    if (l % 20 == 0) vLogMessage(files, 100, "   Mold Iteration No. %3d, Convergence Factor  = %-5.2le\n", l, factor);
    // With a limit of 100 this triggers at iteration 101, and it is tested before convergence, so
    // that iteration hands back the best iterate in either case.
    if (l > settings.iterationLimit) {
      vPrintIterationLimit(files, l);
      result.limitReached = true;
      x = best;
      break;
    }
    if (converged) break;
  }
  // The factor belongs to the last completed step, even when an earlier iterate was put into x.
  vLogMessage(files, 100, "   Mold Iteration No. %3d, Convergence Factor  = %-5.2le\n", l, factor);
  vLogMessage(files, 100, "   Mold Iteration Convergence Temp.            = %-6.2lf oC\n",
              dPartMeanTemperature(s, x) - 273.15);
  if (settings.coolingControlMode == 1)
    vLogMessage(files, 100, "   Cooling Time(Eject Temperature Control)     = %-6.2lf sec\n", settings.coolingTime);
  else if (settings.coolingControlMode == 2)
    vLogMessage(files, 100, "   Cooling Time(Cooling Time Control)          = %-6.2lf sec\n", settings.coolingTime);
  result.wallTemperature = std::move(x);
  result.iterations = l;
  result.factor = factor;
  return result;
}

MouldSolveResult vSolveMoldGaussSeidel(const MouldSystem& s, const std::vector<float>& start,
                                       const MouldSolverSettings& settings, int& stage, MessageFiles& files) {
  const int U = s.U;
  // The bounds need temperatures in kelvin. Coolant at 298.15 and ambient at 303.15 give a lower
  // bound of 298.15; melt at 503.15 and ejection at 363.15 give an upper bound of 433.15.
  const double low = std::min(settings.coolantTemperature, settings.ambientTemperature);
  const double high = (settings.meltTemperature + settings.ejectTemperature) / 2;
  vPrintSolverHead(settings, U - s.mouldExteriorCount, files);
  std::vector<float> x = start;
  MouldSolveResult result;
  int j = 0;
  double factor = 0;
  for (;;) {
    ++j;
    factor = 0;
    double w = 0;
    for (int k = 0; k < U; ++k) {
      // With a limit of 100, from sweep 98 on, a relative change above 1e-4 among the rows already
      // done switches to stage 2. The switch happens in the middle of the sweep: row k and those
      // after it already use their pivot columns, and the sweep count starts again at 1, giving
      // stage 2 its own budget.
      if (stage == 1 && j >= settings.iterationLimit - 2 && w > 1e-4) {
        stage = 2;
        j = 1;
      }
      // Row k stays the equation being used; d is the unknown it is solved for and the one that
      // gets updated.
      const int d = stage == 1 ? k : s.rowPivotColumn[at(k)];
      const float* row = s.row(k);
      if (row[d] == 0) vZeroCoefficient(files, k, d);
      double sum = s.rightHandSide[at(k)];
      for (int c = 0; c < U; ++c)
        if (c != d) sum -= static_cast<double>(row[c]) * x[at(c)];
      float value = static_cast<float>(sum / row[d]);
      if (value >= high) value = static_cast<float>(high);
      if (value <= low) value = static_cast<float>(low);
      const float old = x[at(d)];
      // Measured after the clamp and before relaxation, so the relaxation factor does not scale
      // the convergence measures directly.
      const double change = static_cast<double>(value) - old;
      w = std::max(w, std::fabs(change / value));
      factor += change * change;
      // From 300 towards 310, a relaxation of 0.5 stores 305. The clamp applies to the target, not
      // to this relaxed result.
      x[at(d)] = static_cast<float>(old + settings.gaussSeidelRelaxation * change);
    }
    if (j % 50 == 0) vLogMessage(files, 100, " Mold Iteration No. %3d, Convergence Factor  = %-5.2le\n", j, factor);
    if (j > settings.iterationLimit) {
      vPrintIterationLimit(files, j);
      result.limitReached = true;
      break;
    }
    if (factor < settings.tolerance) break;
  }
  vLogMessage(files, 100, " Mold Iteration No. %3d, Convergence Factor  = %-5.2le\n", j, factor);
  // Reports the unknown at index 1, or index 0 when there is only one equation; at least one is
  // required.
  vLogMessage(files, 100, " Mold Iteration Convergence Temp.            = %-6.2lf oC\n",
              x[at(std::min(1, U - 1))] - 273.15);
  result.wallTemperature = std::move(x);
  result.iterations = j;
  result.factor = factor;
  return result;
}

OuterTest vMoldMeltConvergence(const std::vector<float>& T, std::vector<float>& P, double outerTolerance,
                               double outerRelaxation, MessageFiles& files) {
  OuterTest test;
  for (std::size_t e = 0; e < T.size(); ++e) {
    // Skipping values near zero avoids dividing by them; their relaxed temperature is still
    // updated below.
    if (std::fabs(T[e]) >= 1e-5f) {
      const float change = std::fabs((T[e] - P[e]) / T[e]);
      if (change > outerTolerance) test.converged = false;
      test.largestChange = std::max(test.largestChange, static_cast<double>(change));
    }
    // Must follow the comparison, which needs the old P. With P = 300, T = 310 and a relaxation of
    // 0.5, the change is 10/310, about 0.032, and P becomes 305.
    P[e] = static_cast<float>(P[e] * (1 - outerRelaxation) + T[e] * outerRelaxation);
  }
  vLogMessage(files, 100, "   Mold/Melt Iteration Convergence Factor      = %lf\n", test.largestChange);
  return test;
}
