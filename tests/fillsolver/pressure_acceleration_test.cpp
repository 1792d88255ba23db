// The Anderson-accelerated pressure iteration: the converged pressure of the plain relaxed
// iteration, reached in fewer iterations, and the plain step wherever the accelerated one made
// the change larger.
#include "flow/pressure_acceleration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "flow/element_fluidity.h"
#include "flow/pressure_assembly.h"
#include "flow/pressure_solution.h"
#include "flow_fixture.h"
#include "samg.h"

namespace {

struct Converged {
  std::vector<double> pressure;  // by equation number
  int iterations = 0;
  bool converged = false;
};

// The pressure iteration of one step, as the solver runs it, with or without acceleration.
Converged iterate(FillRun& run, PressureAcceleration* acceleration) {
  SolutionFields& f = run.fields;
  PressureMatrix matrix;
  vStripPressureStart(run, 1e7, 41, matrix);
  const int n = f.equationCount;
  Converged out;
  for (run.state.iterationNumber = 1; run.state.iterationNumber <= run.compute.maxIterations;
       ++run.state.iterationNumber) {
    EXPECT_EQ(iSolvePressureSystem(run, matrix), 0);
    vRelaxedPressureUpdate(run, acceleration);
    out.iterations = run.state.iterationNumber;
    if (run.state.converged == 1) {
      out.converged = true;
      break;
    }
  }
  out.pressure.assign(f.pressure.begin() + 1, f.pressure.begin() + n + 1);
  return out;
}

// A strip filled to column 40 of 60 under a given flow rate, of a Cross-WLF melt that is
// Newtonian near the mid-plane and shear-thinning towards the walls, relaxed by its power-law
// index as the solver holds it: there the plain iteration converges only geometrically.
TEST(PressureAcceleration, ReachesThePlainIterationsPressureInFewerIterations) {
  for (double index : {0.28, 0.5}) {
    const double tolerance = 1e-6;
    auto run = [&](bool accelerated) {
      FlowRun f(stripMesh(12.0, 1.0, 0.2, 60),
                {.tolerance = tolerance, .relaxation = index, .maxIterations = 200}, [&](FillRun& r) {
                  r.material.viscosityModel[1] = 7;
                  const double D[] = {4.9e11, 373.15, 0.0, 26.9, 51.6, 3e4, index};
                  for (int k = 0; k < 7; ++k) r.material.viscosityCoef[1][k + 1] = D[k];
                });
      vPrescribeFillState(f.run, [](int i) {
        const int col = (i - 1) / 2;
        return col <= 40 ? 2 : col == 41 ? 1 : -1;
      });
      f.run.state.controlMode = 1;
      f.run.state.flowRate = 2.0;
      PressureAcceleration acceleration;
      return iterate(f.run, accelerated ? &acceleration : nullptr);
    };
    const Converged plain = run(false), fast = run(true);
    ASSERT_TRUE(plain.converged) << index;
    ASSERT_TRUE(fast.converged) << index;
    EXPECT_LT(fast.iterations, plain.iterations) << index;
    ASSERT_EQ(fast.pressure.size(), plain.pressure.size());
    for (size_t k = 0; k < plain.pressure.size(); ++k) {
      EXPECT_NEAR(fast.pressure[k], plain.pressure[k], 10 * tolerance * std::fabs(plain.pressure[k]))
          << "index " << index << ", equation " << k + 1;
    }
  }
}

// The accelerated step of a history with one difference is the secant step; a change larger
// than the one before undoes it: the next pressure is the plain relaxed step from the iterate
// before the accelerated one.
TEST(PressureAcceleration, UndoesAnAcceleratedStepThatMadeTheChangeLarger) {
  const double omega = 0.5;
  PressureAcceleration a(2);
  std::vector<double> p = {0.0, 10.0, 20.0};
  const std::vector<char> moved = {0, 1, 1};
  // Iteration 1: no history, the plain step.
  std::vector<double> s = {0.0, 14.0, 22.0};
  EXPECT_FALSE(a.bStep(p, s, moved, omega, 0.3));
  EXPECT_DOUBLE_EQ(p[1], 12.0);
  EXPECT_DOUBLE_EQ(p[2], 21.0);
  // Iteration 2: accelerated (the residual shrank linearly: f = 0.5 * previous f).
  const std::vector<double> before = p;
  s = {0.0, 14.0, 22.0};  // the fixed point: residuals 2 and 1, half the first ones
  EXPECT_TRUE(a.bStep(p, s, moved, omega, 0.15));
  // The secant through (10, 4) and (12, 2) of each entry meets zero at the fixed point.
  EXPECT_NEAR(p[1], 14.0, 1e-9);
  EXPECT_NEAR(p[2], 22.0, 1e-9);
  // Iteration 3: the change grew (a map that is not what the secant saw): undone.
  s = {0.0, 30.0, 40.0};
  EXPECT_FALSE(a.bStep(p, s, moved, omega, 0.4));
  EXPECT_DOUBLE_EQ(p[1], before[1] + omega * (14.0 - before[1]));
  EXPECT_DOUBLE_EQ(p[2], before[2] + omega * (22.0 - before[2]));
  // Entries not moved keep their value.
  EXPECT_EQ(p[0], 0.0);
}

}  // namespace
