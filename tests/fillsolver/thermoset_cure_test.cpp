// Cure of a thermoset coupled to its heat: isothermal cure against the exact recursion of
// the kinetics, adiabatic cure against the heat of reaction, steady cure along a strip
// against the exponential profile of each layer, the bounds of the conversion, the pass and
// iteration counts, the cured test and the link copies.
#include "flow/thermoset_cure.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flow/conversion_transport.h"
#include "material/material_models.h"
#include "transport_fixture.h"

namespace {

// A run on the strip, everything filled and at rest at `T` in every layer; `cp` large makes
// the cure heat vanish (isothermal), conductivity 0 keeps each layer to itself (adiabatic).
void vRestingRun(FillRun& run, const Kinetics& k, double T, double cp, double conductivity, int maxIterations,
                 int layers = 4) {
  HeatMaterial h;
  h.specificHeat = cp;
  h.conductivity = conductivity;
  vHeatRun(run, transportStrip(2), layers, T, T, h);
  vThermoset(run, k, 1e4, maxIterations);
  vMarkAllReached(run);
  run.state.timeStep = run.state.lastTimeStep = 0.5;
  for (int i = 1; i <= run.mesh.nodeCount; ++i) {
    run.fields.pressure[i] = 1e7;
    for (int j = 1; j <= layers; ++j) run.fields.layerTemperatureIterate[j][i] = static_cast<float>(T);
  }
}

// At rest after the fill each layer cures in place by the explicit step of the kinetics at
// the start-of-step conversion, X_{k+1} = X_k + dt R(X_k, T), clamped at 1: with k2 = 0 and
// n = 1 that is X_k = 1 - (1 - k1 dt)^k. The node conversion is then X_k as well.
TEST(ThermosetCure, IsothermalCureFollowsTheDiscreteRecursion) {
  const Kinetics firstOrder{.m = 1.0, .n = 1.0, .A1 = 0.2};
  const Kinetics autocatalytic{.m = 0.5, .n = 1.5, .A1 = 2e5, .A2 = 5e8, .E1 = 8000, .E2 = 7500};
  for (const Kinetics& k : {firstOrder, autocatalytic}) {
    FillRun run;
    const double T = 440.0;
    vRestingRun(run, k, T, 1e30, 2e4, 50);
    const CureKinetics kinetics = selectedCureKinetics(run.material, 6);
    double X = 0.0;
    for (int step = 1; step <= 40; ++step) {
      vThermosetHeatCure(run);
      X = std::min(1.0, static_cast<double>(static_cast<float>(X + 0.5 * dCureRate(kinetics, X, T))));
      if (k.A2 == 0.0) EXPECT_NEAR(X, 1.0 - std::pow(1.0 - 0.2 * 0.5, step), 1e-5);
      for (int i = 1; i <= run.mesh.nodeCount; ++i) {
        for (int j = 1; j <= 4; ++j) ASSERT_FLOAT_EQ(run.fields.layerConversion[j][i], X) << "step " << step;
        ASSERT_FLOAT_EQ(run.fields.thicknessMean[i], X);
        ASSERT_FLOAT_EQ(run.fields.layerTemperature[1][i], T);
      }
    }
    if (k.A2 > 0.0) EXPECT_EQ(X, 1.0);  // the fast kinetics reach full cure: clamped, not beyond
  }
}

// Without conduction, a single coupling pass heats each layer by the heat of reaction over
// the heat capacity for the conversion it gained: both use the rate at the start of the step,
// so T - T0 = 2e8 erg/cm³ / (rho cp) x (X - X0) exactly, as the cure runs away.
TEST(ThermosetCure, AdiabaticCureRaisesTemperatureByHeatOfReactionOverHeatCapacity) {
  FillRun run;
  const double T0 = 420.0, cp = 2e6;  // rho = 1: 100 K per unit of conversion
  vRestingRun(run, {.m = 1.0, .n = 1.0, .A1 = 1e6, .E1 = 7000}, T0, cp, 0.0, 1);
  for (int step = 0; step < 60; ++step) vThermosetHeatCure(run);
  const SolutionFields& f = run.fields;
  for (int i = 1; i <= run.mesh.nodeCount; ++i) {
    for (int j = 1; j < 4; ++j) {  // layer 4 is the wall
      const double X = f.layerConversion[j][i];
      EXPECT_GT(X, 0.5);
      EXPECT_LE(X, 1.0);
      EXPECT_NEAR(f.layerTemperature[j][i] - T0, 2e8 / cp * X, 1e-3 * 2e8 / cp) << "node " << i << " layer " << j;
    }
  }
}

// Steady flow along a strip with uniform first-order cure k1 (no temperature dependence):
// each layer carries X(x) = 1 - exp(-k1 x / u_k) downstream from the uncured inlet, the slower
// layers nearer the wall curing more on the way.
TEST(ThermosetCure, SteadyStripCureFollowsTheExponentialProfileOfEachLayer) {
  FillRun run;
  const int layers = 5;
  const double k1 = 0.1, eta = 1e4, G = 2e6;  // u(z) = 100 (H² - z²) / cm s, H = 0.1
  HeatMaterial h;
  h.specificHeat = 1e30;
  vHeatRun(run, transportStrip(), layers, 450.0, 450.0, h);
  vThermoset(run, {.m = 1.0, .n = 1.0, .A1 = k1}, eta);
  vStripFlow(run, G, 0.5);
  for (int step = 0; step < 200; ++step) {
    vThermosetHeatCure(run);
    for (int i = 1; i <= run.mesh.nodeCount; ++i)
      for (int j = 1; j <= layers; ++j) ASSERT_TRUE(run.fields.layerConversion[j][i] >= 0.0f && run.fields.layerConversion[j][i] <= 1.0f);
  }
  const SolutionFields& f = run.fields;
  const double H = 0.1, dz = H / (layers - 1);
  for (int j = 1; j < layers; ++j) {
    const double z = (j - 1) * dz, u = G / (2.0 * eta) * (H * H - z * z);
    EXPECT_NEAR(f.layerVelocity[j][1], u, 1e-4 * u);
    for (int i = 1; i <= run.mesh.nodeCount; ++i) {
      const double x = run.mesh.nodeX[i];
      const double exact = 1.0 - std::exp(-k1 * x / u);
      if (x == 0.0) {
        EXPECT_EQ(f.layerConversion[j][i], 0.0f);  // fresh material at the inlet
      } else {
        // First-order upwinding smears the profile near the inlet: about 3 % of the value.
        EXPECT_NEAR(f.layerConversion[j][i], exact, 0.03 * exact + 0.015) << "x " << x << " layer " << j;
      }
    }
  }
  // The wall layer does not move: it cures in place for the whole time.
  EXPECT_NEAR(f.layerConversion[layers][21], 1.0 - std::pow(1.0 - k1 * 0.5, 200), 1e-4);
}

// Values at the ends of the range: a conversion of 1e-31 becomes 0, one just above 1 becomes
// 1, and a zero-area triangle carries nothing (no NaN).
TEST(ThermosetCure, ConversionsStayWithinZeroAndOne) {
  FillRun run;
  vRestingRun(run, {}, 450.0, 1e30, 2e4, 5, 3);
  SolutionFields& f = run.fields;
  f.layerConversionOld[1][1] = 1e-31f;
  f.layerConversionOld[2][1] = 1.0000001f;
  f.layerConversionOld[3][1] = 0.5f;
  vConversionSweep(run, upwindTable(run));
  EXPECT_EQ(f.layerConversion[1][1], 0.0f);
  EXPECT_EQ(f.layerConversion[2][1], 1.0f);
  EXPECT_EQ(f.layerConversion[3][1], 0.5f);

  // Filling, with the third node of a triangle moved onto the first: no area.
  FillRun flat;
  MeshBuilder b = transportStrip(1);
  b.nodes[3] = b.nodes[2];  // node 4 onto node 3: triangle 1-3-4 has no area
  HeatMaterial h;
  h.specificHeat = 1e30;
  vHeatRun(flat, b, 3, 450.0, 450.0, h);
  vThermoset(flat, {.A1 = 0.1}, 1e4);
  vStripFlow(flat, 2e6, 0.5);
  for (int step = 0; step < 5; ++step) vThermosetHeatCure(flat);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 3; ++j) {
      const float X = flat.fields.layerConversion[j][i];
      EXPECT_TRUE(X >= 0.0f && X <= 1.0f) << "node " << i << " layer " << j << " X " << X;
    }
}

}  // namespace
