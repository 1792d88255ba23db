// Hele-Shaw flow along a strip of uniform gap: with the melt front at x_f and the flow Q
// entering at x = 0, the pressure falls linearly, p(x) = Q (x_f - x) / (2 W S). S is the
// element fluidity over the half gap; the element coefficients carry the other half, so 2 S
// is the gap's conductance h³/(12 η) for a Newtonian melt. The trapezoid sum over L layers
// gives S = (H³/3)(1 + 1/(2 (L - 1)²)) / η with H = h/2 exactly, and the linear elements
// reproduce a linear pressure exactly.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/pressure_solution.h"
#include "flow_fixture.h"

namespace {

double newtonianStrip(double h, int layers, double eta) {
  const double H = h / 2.0;
  return H * H * H / 3.0 * (1.0 + 1.0 / (2.0 * (layers - 1) * (layers - 1))) / eta;
}

TEST(StripPressure, NewtonianFlowGivesTheLinearHeleShawProfile) {
  const double lx = 10.0, w = 1.0, h = 0.2, eta = 1000.0, q = 2.0;
  const int nx = 10;
  FlowRun f(stripMesh(lx, w, h, nx), {.viscosity = eta, .flowRate = q});
  // Filled up to x = 6 (i <= 6), front at x = 7.
  vPrescribeFillState(f.run, [](int i) { const int col = (i - 1) / 2; return col <= 6 ? 2 : col == 7 ? 1 : -1; });
  f.run.state.controlMode = 1;
  f.run.state.flowRate = q;
  vSolvePressureStep(f.run);
  const double s = newtonianStrip(h, 9, eta);
  const double xf = 7.0;
  for (int i = 1; i <= 2 * (nx + 1); ++i) {
    const double x = f.run.mesh.nodeX[i];
    const double expected = x < xf ? q * (xf - x) / (2.0 * w * s) : 0.0;
    EXPECT_NEAR(f.pressure(i), expected, 1e-9 * q * xf / (w * s)) << "node " << i;
  }
  EXPECT_EQ(f.run.state.converged, 1);
}

}  // namespace
