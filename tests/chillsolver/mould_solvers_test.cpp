// The mould solvers on hand-made systems: BiCGSTAB and Gauss-Seidel against a dense LU solve,
// the iteration limit, the tolerance boundaries, the clamps, the stage switch, the outer test
// with relaxation, and the stops on a zero coefficient.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cgs_solver.h"
#include "mould_solvers.h"
#include "message_capture.h"
#include "mould_fixtures.h"
#include "test_support.h"

namespace {

using Capture = MessageCapture;
using mouldfixtures::luSolve;

MouldSystem denseSystem(int n, const std::vector<double>& A, const std::vector<double>& b) {
  MouldSystem s;
  s.U = n;
  s.kind.assign(static_cast<std::size_t>(n), kPartTriangle);
  for (double v : A) s.matrix.push_back(static_cast<float>(v));
  for (double v : b) s.rightHandSide.push_back(static_cast<float>(v));
  for (int r = 0; r < n; ++r) s.rowPivotColumn.push_back(r);
  return s;
}

// A random non-symmetric diagonally dominant system whose solution lies between 300 and 400 K.
MouldSystem randomSystem(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<double> A(static_cast<std::size_t>(n * n)), x(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    double off = 0;
    for (int c = 0; c < n; ++c)
      if (c != r) off += std::fabs(A[static_cast<std::size_t>(r * n + c)] = unit(random) / n * 3);
    A[static_cast<std::size_t>(r * n + r)] = (off + 0.5) * (r % 3 == 0 ? -1 : 1);
    x[static_cast<std::size_t>(r)] = 350 + 50 * unit(random);
  }
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) b[static_cast<std::size_t>(r)] += A[static_cast<std::size_t>(r * n + c)] * x[static_cast<std::size_t>(c)];
  return denseSystem(n, A, b);
}

MouldSolverSettings settings(int limit, double tolerance) {
  MouldSolverSettings s;
  s.iterationLimit = limit;
  s.tolerance = tolerance;
  s.meltTemperature = 600;
  s.ejectTemperature = 400;
  s.ambientTemperature = 290;
  s.coolantTemperature = 300;
  return s;
}

TEST(MouldSolvers, BothSolversMatchTheDenseSolveOnRandomSystems) {
  for (int n : {10, 23, 50}) {
    const MouldSystem s = randomSystem(n, static_cast<unsigned>(n));
    const std::vector<double> reference = luSolve(s);
    const std::vector<float> start(static_cast<std::size_t>(n), 310.0f);
    Capture capture;
    const MouldSolveResult bicg = vSolveMoldBiCGStab(s, start, settings(200, 1e-7), 3, capture.files);
    int stage = 1;
    MouldSolverSettings gs = settings(2000, 1e-10);
    gs.meltTemperature = gs.ejectTemperature = 1000;
    gs.ambientTemperature = gs.coolantTemperature = 0;
    const MouldSolveResult seidel = vSolveMoldGaussSeidel(s, start, gs, stage, capture.files);
    EXPECT_FALSE(bicg.limitReached);
    EXPECT_FALSE(seidel.limitReached);
    EXPECT_EQ(stage, 1);
    for (int e = 0; e < n; ++e) {
      SCOPED_TRACE("n " + std::to_string(n) + " equation " + std::to_string(e));
      EXPECT_NEAR(bicg.wallTemperature[static_cast<std::size_t>(e)], reference[static_cast<std::size_t>(e)], 4e-4);
      EXPECT_NEAR(seidel.wallTemperature[static_cast<std::size_t>(e)], reference[static_cast<std::size_t>(e)], 4e-4);
    }
  }
}

// The iteration limit: C2003 with the first count above the limit, then the closing lines;
// the result is the last iterate (Gauss-Seidel) or the best one (BiCGSTAB).
TEST(MouldSolvers, IterationLimitPrintsC2003WithItsCount) {
  const MouldSystem s = randomSystem(50, 7);
  const std::vector<float> start(50, 310.0f);
  struct Case {
    bool biCGStab;
    int limit;
    const char* warning;
  };
  const Case cases[] = {
      {true, 1, " ** Warning C2003 **  Number of mold-iterats. above MaxterT not converge.(iiter     2) \n"},
      {false, 3, " ** Warning C2003 **  Number of mold-iterats. above MaxterT not converge.(iiter     4) \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.biCGStab ? "BiCGSTAB" : "Gauss-Seidel");
    Capture capture;
    int stage = 2;  // no stage switch in the way of the count
    const MouldSolveResult r = c.biCGStab
                                   ? vSolveMoldBiCGStab(s, start, settings(c.limit, 1e-12), 1, capture.files)
                                   : vSolveMoldGaussSeidel(s, start, settings(c.limit, 1e-20), stage, capture.files);
    EXPECT_TRUE(r.limitReached);
    EXPECT_EQ(r.iterations, c.limit + 1);
    const std::string out = capture.console();
    const std::size_t warning = out.find(c.warning);
    ASSERT_NE(warning, std::string::npos) << out;
    EXPECT_NE(out.find("Mold Iteration Convergence Temp.", warning), std::string::npos);
  }
}

double residualNorm(const MouldSystem& s, const std::vector<float>& x) {
  double sum = 0;
  for (int r = 0; r < s.U; ++r) {
    double q = s.rightHandSide[static_cast<std::size_t>(r)];
    for (int c = 0; c < s.U; ++c) q -= static_cast<double>(s.at(r, c)) * x[static_cast<std::size_t>(c)];
    sum += q * q;
  }
  return std::sqrt(sum);
}

// BiCGSTAB breaking down: on [[1, 2], [0, 1]] x = (1, −1) from 0 the first residual is
// orthogonal to its image, (r, A r) = (r1 + r2)² = 0, so the step length is undefined. The
// solver restarts instead of dividing by zero, stops at the limit with C2003 and hands back
// a finite iterate no worse than the start. A mould system that is neither symmetric nor
// diagonally dominant (negative diagonal, heavy couplings) near such breakdowns: the result
// at the limit is the best iterate, its residual no larger than the start's.
TEST(MouldSolvers, BiCGStabBreakdownRestartsAndKeepsTheBestIterate) {
  {
    const MouldSystem s = denseSystem(2, {1, 2, 0, 1}, {1, -1});
    Capture capture;
    const MouldSolveResult r = vSolveMoldBiCGStab(s, {0.0f, 0.0f}, settings(5, 1e-6), 1, capture.files);
    EXPECT_TRUE(r.limitReached);
    EXPECT_EQ(r.wallTemperature, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_NE(capture.console().find(" ** Warning C2003 **  Number of mold-iterats. above MaxterT not converge.(iiter     6) \n"),
              std::string::npos);
  }
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    const int n = 60;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<double> A(static_cast<std::size_t>(n * n)), b(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) A[static_cast<std::size_t>(r * n + c)] = unit(random);
      A[static_cast<std::size_t>(r * n + r)] = -0.05 - 0.1 * std::fabs(unit(random));
      b[static_cast<std::size_t>(r)] = 300 * unit(random);
    }
    const MouldSystem s = denseSystem(n, A, b);
    const std::vector<float> start(static_cast<std::size_t>(n), 310.0f);
    Capture capture;
    const MouldSolveResult r = vSolveMoldBiCGStab(s, start, settings(150, 1e-6), 1, capture.files);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (float v : r.wallTemperature) ASSERT_TRUE(std::isfinite(v));
    EXPECT_LE(residualNorm(s, r.wallTemperature), residualNorm(s, start));
  }
}

// One equation 1 · x = 1 from 0.75 (the factor in the e-form of the log, three exponent digits): the first BiCGSTAB step lands on 1 with a change of 0.25
// exactly. A tolerance of 0.25 does not accept it (a second step is needed); a larger one does.
TEST(MouldSolvers, BiCGStabChangeOfExactlyTheToleranceDoesNotConverge) {
  const MouldSystem s = denseSystem(1, {1.0}, {1.0});
  struct Case {
    double tolerance;
    int iterations;
  };
  for (const Case c : {Case{0.25, 2}, Case{0.2500001, 1}}) {
    Capture capture;
    const MouldSolveResult r = vSolveMoldBiCGStab(s, {0.75f}, settings(10, c.tolerance), 1, capture.files);
    EXPECT_EQ(r.iterations, c.iterations) << c.tolerance;
    EXPECT_EQ(r.wallTemperature[0], 1.0f);
    EXPECT_EQ(capture.console(), "   Total surface elements                      = 1     \n"
                                 "   Mold Iteration No.   " + std::to_string(c.iterations) +
                                     ", Convergence Factor  = " + (c.iterations == 1 ? "2.50e-001" : "0.00e+000") +
                                     "\n   Mold Iteration Convergence Temp.            = -272.15 oC\n");
  }
}

// Gauss-Seidel on one equation: the update is clamped to (melt + eject)/2 from above and to
// the colder of coolant and ambient from below, then relaxed.
TEST(MouldSolvers, GaussSeidelClampsThenRelaxes) {
  struct Case {
    double solution, relaxation, start, expected;
  };
  const Case cases[] = {
      {1000, 1, 350, 500},    // above (600 + 400)/2
      {1000, 0.5, 350, 425},  // clamped first, then half the change: 350 + (500 - 350)/2
      {100, 1, 350, 290},     // below the ambient air, the colder fluid
      {450, 1, 350, 450},
  };
  for (const Case& c : cases) {
    const MouldSystem s = denseSystem(1, {2.0}, {2 * c.solution});
    MouldSolverSettings gs = settings(1, 1e300);  // one sweep
    gs.gaussSeidelRelaxation = c.relaxation;
    int stage = 1;
    Capture capture;
    const MouldSolveResult r = vSolveMoldGaussSeidel(s, {static_cast<float>(c.start)}, gs, stage, capture.files);
    EXPECT_EQ(r.iterations, 1);
    EXPECT_EQ(r.wallTemperature[0], static_cast<float>(c.expected)) << c.solution << " " << c.relaxation;
  }
}

// Two sweeps before the limit a sweep that still moves by more than 1e-4 switches to the
// pivot columns for good with a fresh sweep budget; the next solve starts in stage 2.
TEST(MouldSolvers, GaussSeidelStageSwitchGetsAFreshBudgetAndIsKept) {
  // Slow stage-1 convergence (ratio 0.98 per sweep); pivots on the own columns, so that the
  // switched run equals a stage-2 run of all its sweeps.
  const MouldSystem s = denseSystem(2, {1, 0.99, 0.99, 1}, {1.99 * 350, 1.99 * 350});
  const std::vector<float> start = {340, 360};
  int stage = 1;
  Capture capture;
  const MouldSolveResult switched = vSolveMoldGaussSeidel(s, start, settings(10, 1e-20), stage, capture.files);
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(switched.iterations, 11);  // C2003 after the fresh budget
  EXPECT_TRUE(switched.limitReached);
  // Seven sweeps of stage 1, the switch in sweep 8 (sweep 1 of stage 2) and ten more: 18.
  int fromStage2 = 2;
  const MouldSolveResult all = vSolveMoldGaussSeidel(s, start, settings(17, 1e-20), fromStage2, capture.files);
  EXPECT_EQ(all.iterations, 18);
  EXPECT_EQ(switched.wallTemperature, all.wallTemperature);
  // Kept: the next solve starts in stage 2 and does not switch again.
  const MouldSolveResult next = vSolveMoldGaussSeidel(s, start, settings(10, 1e-20), stage, capture.files);
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(next.iterations, 11);
  // A fast solve stays in stage 1.
  const MouldSystem easy = denseSystem(2, {1, 0.1, 0.1, 1}, {1.1 * 350, 1.1 * 350});
  int easyStage = 1;
  const MouldSolveResult quick = vSolveMoldGaussSeidel(easy, start, settings(10, 1e-8), easyStage, capture.files);
  EXPECT_EQ(easyStage, 1);
  EXPECT_FALSE(quick.limitReached);
  EXPECT_NEAR(quick.wallTemperature[0], 350, 1e-3);
}

TEST(MouldSolvers, OuterTestAndRelaxation) {
  struct Case {
    const char* name;
    float T, P;
    double tolerance, relaxation;
    bool converged;
    float relaxed;
  };
  const Case cases[] = {
      {"a change of exactly the tolerance converges", 1.0f, 0.75f, 0.25, 1, true, 1.0f},
      {"a change above it does not", 1.0f, 0.75f, 0.2499, 1, false, 1.0f},
      {"relaxation 0.5 takes the mean", 400.0f, 300.0f, 0.01, 0.5, false, 350.0f},
      {"|T| below 1e-5 is left out but relaxed", 1e-6f, 5.0f, 0.01, 0.5, true, static_cast<float>((5 + 1e-6) / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> P = {c.P, 300.0f};
    Capture capture;
    const OuterTest t = vMoldMeltConvergence({c.T, 300.0f}, P, c.tolerance, c.relaxation, capture.files);
    EXPECT_EQ(t.converged, c.converged);
    EXPECT_EQ(P[0], c.relaxed);
    EXPECT_EQ(P[1], 300.0f);
  }
  std::vector<float> P = {0.75f};
  Capture capture;
  vMoldMeltConvergence({1.0f}, P, 0.1, 1, capture.files);
  EXPECT_EQ(capture.console(), "   Mold/Melt Iteration Convergence Factor      = 0.250000\n");
}

TEST(MouldSolvers, ZeroCoefficientStopsWithStatusOne) {
  const MouldSystem s = denseSystem(2, {1, 1, 1, 0}, {1, 1});
  Capture capture;
  try {
    vSolveMoldBiCGStab(s, {1, 1}, settings(10, 1e-6), 1, capture.files);
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  int stage = 1;
  try {
    vSolveMoldGaussSeidel(s, {1, 1}, settings(10, 1e-6), stage, capture.files);
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  const std::string out = capture.console();
  EXPECT_NE(out.find("Mold equation     2 has a zero coefficient for its unknown     2"), std::string::npos) << out;
}

// Conjugate gradient squared: the dense solve on non-symmetric systems (to the digits its
// single-precision vectors and recursive residual keep), the same bits on any thread count.
TEST(MouldSolvers, ConjugateGradientSquaredMatchesTheDenseSolve) {
  for (int n : {10, 23, 50}) {
    const MouldSystem s = randomSystem(n, static_cast<unsigned>(n) + 100);
    const std::vector<double> reference = luSolve(s);
    const std::vector<float> start(static_cast<std::size_t>(n), 340.0f);
    MouldSolverSettings wide = settings(500, 1e-9);
    wide.meltTemperature = wide.ejectTemperature = 1000;
    wide.ambientTemperature = wide.coolantTemperature = 0;
    Capture capture;
    const MouldSolveResult one = vSolveMoldConjugateGradientSquared(s, start, wide, n, 1, capture.files);
    const MouldSolveResult four = vSolveMoldConjugateGradientSquared(s, start, wide, n, 4, capture.files);
    EXPECT_FALSE(one.limitReached);
    EXPECT_EQ(one.wallTemperature, four.wallTemperature);
    for (int e = 0; e < n; ++e)
      EXPECT_NEAR(one.wallTemperature[static_cast<std::size_t>(e)], reference[static_cast<std::size_t>(e)], 1e-2)
          << "n " << n << " equation " << e;
  }
}

// MaxterT = 0 runs one step and warns with its count; an exact start ends at once on the
// start without a NaN; a step whose summed squared change is at or above the tolerance does
// not end the solve.
TEST(MouldSolvers, ConjugateGradientSquaredLimitExactStartAndTolerance) {
  const MouldSystem s = randomSystem(23, 5);
  const std::vector<float> start(23, 340.0f);
  MouldSolverSettings wide = settings(0, 1e-12);
  wide.meltTemperature = wide.ejectTemperature = 1000;
  wide.ambientTemperature = wide.coolantTemperature = 0;
  {
    Capture capture;
    const MouldSolveResult r = vSolveMoldConjugateGradientSquared(s, start, wide, 23, 1, capture.files);
    EXPECT_TRUE(r.limitReached);
    EXPECT_EQ(r.iterations, 1);
    EXPECT_NE(capture.console().find(" ** Warning C2003 **  Number of mold-iterats. above MaxterT not converge.(iiter "
                                     "    1) \n Mold Iteration No.   1, Convergence Factor  = "),
              std::string::npos)
        << capture.console();
  }
  {
    // b = A x for x = 340 in every equation: the start is the solution.
    MouldSystem exact = s;
    for (int r = 0; r < 23; ++r) {
      double sum = 0;
      for (int c = 0; c < 23; ++c) sum += static_cast<double>(exact.at(r, c)) * 340.0f;
      exact.rightHandSide[static_cast<std::size_t>(r)] = static_cast<float>(sum);
    }
    std::vector<float> product(23);
    vMouldProduct(exact, start, product, 1);
    exact.rightHandSide = product;
    Capture capture;
    const MouldSolveResult r = vSolveMoldConjugateGradientSquared(exact, start, settings(10, 1e-6), 23, 1,
                                                                  capture.files);
    EXPECT_EQ(r.wallTemperature, start);
    EXPECT_EQ(r.iterations, 0);
    EXPECT_EQ(capture.console().find("nan"), std::string::npos) << capture.console();
  }
  {
    // Ten equations of distinct diagonals 1..10 started 1e-3 K (times 1..10 / 10) from 350 K:
    // the first step's summed squared change lies between 1e-6 and 1e-4.
    std::vector<double> A(100, 0.0), b(10);
    std::vector<float> near(10);
    for (int e = 0; e < 10; ++e) {
      A[static_cast<std::size_t>(e * 11)] = e + 1;
      b[static_cast<std::size_t>(e)] = (e + 1) * 350.0;
      near[static_cast<std::size_t>(e)] = static_cast<float>(350.0 - 1e-3 * (e + 1) / 10 * 3);
    }
    const MouldSystem diagonal = denseSystem(10, A, b);
    Capture capture;
    const MouldSolveResult first = vSolveMoldConjugateGradientSquared(diagonal, near, settings(0, 1e-6), 10, 1,
                                                                      capture.files);
    ASSERT_GT(first.factor, 1e-6);
    ASSERT_LT(first.factor, 1e-4);
    const MouldSolveResult tight = vSolveMoldConjugateGradientSquared(diagonal, near, settings(50, 1e-6), 10, 1,
                                                                      capture.files);
    EXPECT_GE(tight.iterations, 2);
    EXPECT_FALSE(tight.limitReached);
    const MouldSolveResult loose = vSolveMoldConjugateGradientSquared(diagonal, near, settings(50, 1e-4), 10, 1,
                                                                      capture.files);
    EXPECT_EQ(loose.iterations, 1);
  }
}

// Once a step changes every entry by at most 0.1 % of its value the iterate is held between
// the colder of coolant (290 K) and ambient (300 K) and (eject 400 + melt 600)/2 = 500 K.
TEST(MouldSolvers, ConjugateGradientSquaredClampsOnceTheChangeIsSmall) {
  struct Case {
    double solution, start, expected;
  };
  const Case cases[] = {
      {250, 250.1, 290},  // 0.04 % change: raised to the coolant
      {600, 600.5, 500},  // lowered to the mid of eject and melt
      {250, 260, 250},    // 3.8 % change: no clamp
      {350, 350.2, 350},
  };
  for (const Case& c : cases) {
    const MouldSystem s = denseSystem(1, {2.0}, {2 * c.solution});
    MouldSolverSettings cgs = settings(5, 1e300);
    cgs.ambientTemperature = 300;
    cgs.coolantTemperature = 290;
    Capture capture;
    const MouldSolveResult r =
        vSolveMoldConjugateGradientSquared(s, {static_cast<float>(c.start)}, cgs, 1, 1, capture.files);
    EXPECT_EQ(r.iterations, 1);
    EXPECT_EQ(r.wallTemperature[0], static_cast<float>(c.expected)) << c.solution << " from " << c.start;
  }
  // The lines of one solve under eject-temperature control; the mean over the first
  // equations only (here one of two).
  const MouldSystem s = denseSystem(2, {1, 0, 0, 1}, {300, 400});
  MouldSolverSettings cgs = settings(5, 1e300);
  cgs.coolingControlMode = 1;
  cgs.coolingTime = 12.5;
  Capture capture;
  vSolveMoldConjugateGradientSquared(s, {299.9f, 399.9f}, cgs, 1, 1, capture.files);
  EXPECT_EQ(capture.console(), " Eject Temperature Control, Cooling Time     = 12.50   sec\n"
                               " Equation Solver in Degree of Freedom        = 2    \n"
                               " Mold Iteration No.   1, Convergence Factor  = 2.00e-002\n"
                               " Mold Iteration Convergence Temp.            = 26.85  oC\n");
}

}  // namespace
