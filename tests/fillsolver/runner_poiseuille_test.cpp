// Hagen-Poiseuille flow through a straight runner: the pressure drop of a Newtonian melt
// at flow Q over a pipe of radius R and length L is 8 η L Q / (π R⁴).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "flow/pressure_solution.h"
#include "flow_fixture.h"

namespace {

TEST(RunnerPoiseuille, PressureDropOfAStraightRunner) {
  const double d = 0.5, R = d / 2, length = 6.0, eta = 2000.0, q = 3.0;
  const int segments = 6, layers = 21;
  MeshBuilder b;
  for (int k = 0; k <= segments; ++k) b.node(length * k / segments, 0, 0);
  for (int k = 1; k <= segments; ++k) b.line(k, k + 1, d);
  b.gate(1, 2, 2);
  FlowRun f(b, {.viscosity = eta, .layers = layers, .flowRate = q});
  // Filled up to the last node, which is the melt front.
  vPrescribeFillState(f.run, [&](int i) { return i <= segments ? 2 : 1; });
  f.run.state.controlMode = 1;
  f.run.state.flowRate = q;
  vSolvePressureStep(f.run);
  const double poiseuille = 8.0 * eta * length * q / (std::numbers::pi * R * R * R * R);
  // The trapezoid sum over the radius adds (dr / R)² to the conductance.
  const double dr = R / (layers - 1);
  const double trapezoid = poiseuille / (1.0 + dr * dr / (R * R));
  EXPECT_NEAR(f.pressure(1), trapezoid, 1e-9 * poiseuille);
  EXPECT_NEAR(f.pressure(1), poiseuille, 3e-3 * poiseuille);
  // Linear along the runner.
  for (int k = 0; k <= segments; ++k) {
    EXPECT_NEAR(f.pressure(k + 1), trapezoid * (segments - k) / segments, 1e-9 * poiseuille);
  }
}

}  // namespace
