// Hele-Shaw flow along a strip of uniform gap: with the melt front at x_f and the flow Q
// entering at x = 0, the pressure falls linearly, p(x) = Q (x_f - x) / (2 W S). S is the
// element fluidity over the half gap; the element coefficients carry the other half, so 2 S
// is the gap's conductance h³/(12 η) for a Newtonian melt. The trapezoid sum over L layers
// gives S = (H³/3)(1 + 1/(2 (L - 1)²)) / η with H = h/2 exactly, and the linear elements
// reproduce a linear pressure exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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

// Pressure control: the inlets are held at P0 and their unknowns become the inflow, which
// sums to the analytic 2 S P0 W / x_f. A connector (two-node, type -1) between the two inlets
// carries nothing and must not scale the inflow: each inlet row's diagonal is exactly 1.
TEST(StripPressure, PressureControlledInletsDeliverTwoSP0WOverXf) {
  for (bool connector : {false, true}) {
  const double lx = 10.0, w = 1.0, h = 0.2, eta = 1000.0, p0 = 2e7;
  const int nx = 10;
  MeshBuilder mesh = stripMesh(lx, w, h, nx);
  if (connector) mesh.line(1, 2, 0.3, -1);
  FlowRun f(mesh, {.viscosity = eta});
  vPrescribeFillState(f.run, [](int i) { const int col = (i - 1) / 2; return col <= 4 ? 2 : col == 5 ? 1 : -1; });
  f.run.state.controlMode = 2;
  f.run.state.gatePressure = p0;
  f.run.state.flowRate = 1.0;  // the start of the inflow unknowns
  vSolvePressureStep(f.run);
  const double s = newtonianStrip(h, 9, eta), xf = 5.0;
  EXPECT_NEAR(f.run.state.flowRate, 2.0 * s * p0 * w / xf, 1e-9 * 2.0 * s * p0 * w / xf);
  EXPECT_DOUBLE_EQ(f.pressure(1), p0);
  EXPECT_NEAR(f.pressure(5), p0 * (xf - 2.0) / xf, 1e-9 * p0);
  }
}

// A power-law melt (τ = K γ^n) in a slit of half gap H carries q = 2 (G/K)^(1/n) H^(2+1/n)/(2+1/n)
// per width: the relaxed iteration converges to G = K (q (2 + 1/n) / (2 H^(2+1/n)))^n, to the
// trapezoid error of the gapwise sum.
TEST(StripPressure, PowerLawStripConvergesToTheAnalyticGradient) {
  const double lx = 10.0, w = 1.0, h = 0.2, K = 3e4, n = 0.5, q = 2.0;
  FlowRun f(stripMesh(lx, w, h, 10), {.viscosity = K, .powerLawIndex = n, .layers = 41, .flowRate = q,
                                      .tolerance = 1e-7});
  vPrescribeFillState(f.run, [](int i) { const int col = (i - 1) / 2; return col <= 6 ? 2 : col == 7 ? 1 : -1; });
  f.run.state.controlMode = 1;
  f.run.state.flowRate = q;
  // The start of a step is the pressure of the last one: here a linear guess 5/3 too steep.
  for (int i = 1; i <= 16; ++i) {
    f.run.fields.equationIndex[i] = i;
    f.run.fields.pressure[i] = 1e7 * (7.0 - f.run.mesh.nodeX[i]);
  }
  vSolvePressureStep(f.run);
  EXPECT_EQ(f.run.state.converged, 1);
  const double H = h / 2, m = 1.0 / n;
  const double g = K * std::pow((q / w) * (2.0 + m) / (2.0 * std::pow(H, 2.0 + m)), n);
  EXPECT_NEAR(f.pressure(1) / 7.0, g, 2e-3 * g);
}

// A disc gated at its centre, the front on its rim R_f: p(r) = Q / (4 π S) ln(R_f / r), the
// full-gap form of 6 η Q / (π h³) ln(R_f / r), to the error of the polygonal rings.
TEST(StripPressure, CentreGatedDiscGivesTheLogarithmicProfile) {
  const double radius = 5.0, h = 0.2, eta = 1000.0, q = 2.0;
  const int rings = 10, sectors = 48;
  FlowRun f(discMesh(radius, h, rings, sectors), {.viscosity = eta, .flowRate = q});
  const int rim = 1 + (rings - 1) * sectors;
  vPrescribeFillState(f.run, [&](int i) { return i > rim ? 1 : 2; });
  f.run.state.controlMode = 1;
  f.run.state.flowRate = q;
  vSolvePressureStep(f.run);
  const double s = newtonianStrip(h, 9, eta);
  for (int k = 2; k < rings; ++k) {
    const double r = radius * k / rings;
    const double expected = q / (4.0 * std::numbers::pi * s) * std::log(radius / r);
    EXPECT_NEAR(f.pressure(1 + (k - 1) * sectors + 1), expected, 0.01 * expected) << "ring " << k;
  }
}

}  // namespace
