// Cure of a thermoset coupled to its heat: isothermal cure against the exact recursion of
// the kinetics, adiabatic cure against the heat of reaction, steady cure along a strip
// against the exponential profile of each layer, the bounds of the conversion, the pass and
// iteration counts, the cured test and the link copies.
#include "flow/thermoset_cure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>

#include "flow/conversion_transport.h"
#include "material/material_models.h"
#include "input/settings_input.h"
#include "input_fixture.h"
#include "results_grammar.h"
#include "run/run_control.h"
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
  vConversionSweep(run, transportConstants(run, LayerQuantity::Conversion));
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

// The cure iteration count of one pass: one sweep once everything is filled, 1 when the
// first sweep changes nothing, maxIterations + 1 when the sweeps never settle (a flowing strip
// on its first filling step, where the upstream values travel one node per sweep), and no
// sweep at all below one iteration.
TEST(ThermosetCure, CureIterationCounts) {
  struct Case {
    const char* name;
    bool filling;
    bool curing;
    int maxIterations;
    int count;
  };
  for (const Case& c : {Case{"after the fill", false, true, 50, 1}, Case{"nothing changes", true, false, 50, 1},
                        Case{"never settles", true, true, 3, 4}, Case{"no iterations", true, true, 0, 1}}) {
    SCOPED_TRACE(c.name);
    FillRun run;
    HeatMaterial h;
    h.specificHeat = 1e30;
    vHeatRun(run, transportStrip(), 3, 450.0, 450.0, h);
    vThermoset(run, c.curing ? Kinetics{.A1 = 0.1} : Kinetics{}, 1e4, c.maxIterations);
    vStripFlow(run, 2e6, 0.5);
    run.state.fillStepCount = 0;
    if (!c.filling) run.state.unfilledNodeCount = 0;
    run.fields.layerConversion[1][22] = 0.25f;  // swept away when sweeps run
    vCureIteration(run);
    EXPECT_EQ(run.state.iterationCount, c.count);
    if (c.maxIterations == 0) EXPECT_EQ(run.fields.layerConversion[1][22], 0.25f);
  }
}

// A step makes at most min(5, maxIterations) coupling passes, fewer when the temperature
// settles: with a tolerance of 0 every pass runs (5 and 50 give the same step, 1, 3 and 5
// different ones); with a wide tolerance one pass ends the step whatever maxIterations is.
TEST(ThermosetCure, CouplingPassCounts) {
  auto stepped = [](int maxIterations, double tolerance) {
    FillRun run;
    vRestingRun(run, {.m = 1.0, .n = 1.0, .A1 = 1e6, .E1 = 7000}, 420.0, 2e6, 0.0, maxIterations);
    run.compute.temperatureTolerance = tolerance;
    for (int step = 0; step < 30; ++step) vThermosetHeatCure(run);
    return std::pair{run.fields.layerTemperature[1][1], run.fields.layerConversion[1][1]};
  };
  EXPECT_EQ(stepped(5, 0.0), stepped(50, 0.0));
  EXPECT_NE(stepped(3, 0.0), stepped(5, 0.0));
  EXPECT_NE(stepped(1, 0.0), stepped(3, 0.0));
  EXPECT_EQ(stepped(1, 1e9), stepped(50, 1e9));
  // No pass at all below one iteration: nothing changes.
  EXPECT_EQ(stepped(0, 0.0), (std::pair{420.0f, 0.0f}));
}

// The cured test weighs the nodes by volume on the plain layer mean of the start-of-step
// conversion; it acts only after the fill of a run that ends by conversion.
TEST(ThermosetCure, CuredTest) {
  struct Case {
    const char* name;
    int criterion;
    bool filled;
    double coldVolume;  // volume of the one node below the target, of 100 in all
    bool zeroVolume;
    int reached;        // conversionReached after the step, from a start of 7
  };
  for (const Case& c : {Case{"99 % cured", 1, true, 1.0, false, 1}, Case{"98 % cured", 1, true, 2.0, false, 0},
                        Case{"ends by time", 2, true, 1.0, false, 7}, Case{"still filling", 1, false, 1.0, false, 7},
                        Case{"no node volume", 1, true, 1.0, true, 0}}) {
    SCOPED_TRACE(c.name);
    FillRun run;
    vRestingRun(run, {}, 450.0, 1e30, 2e4, 5, 3);
    run.process.thermosetEndCriterion = c.criterion;
    run.process.conversionTarget = 0.3;
    run.state.conversionReached = 7;
    if (!c.filled) run.state.unfilledNodeCount = 1;
    SolutionFields& f = run.fields;
    const int N = run.mesh.nodeCount;
    for (int i = 1; i <= N; ++i) {
      f.nodeVolume[i] = c.zeroVolume ? 0.0 : (i == 1 ? c.coldVolume : (100.0 - c.coldVolume) / (N - 1));
      // Only the wall layer is cured: plain mean 1/3 passes 0.3, the trapezoid mean 0.25
      // would not.
      f.layerConversion[3][i] = 1.0f;
    }
    f.layerConversion[3][1] = 0.5f;  // plain mean 1/6
    vThermosetHeatCure(run);
    EXPECT_EQ(run.state.conversionReached, c.reached);
    EXPECT_FLOAT_EQ(f.thicknessMean[2], 0.25f);
  }
  // The test reads the start of the step: a step that cures past the target counts next time.
  FillRun run;
  vRestingRun(run, {.A1 = 1.0}, 450.0, 1e30, 2e4, 5, 3);
  run.process.thermosetEndCriterion = 1;
  run.process.conversionTarget = 0.3;
  for (int i = 1; i <= run.mesh.nodeCount; ++i) run.fields.nodeVolume[i] = 1.0;
  vThermosetHeatCure(run);
  EXPECT_GT(run.fields.thicknessMean[1], 0.3f);
  EXPECT_EQ(run.state.conversionReached, 0);
  vThermosetHeatCure(run);
  EXPECT_EQ(run.state.conversionReached, 1);
}

// Links pass the conversion of the earlier-filled node to the later one, in element order
// along a chain; a node that has not filled (fill time below 1e-10) gives nothing.
TEST(ThermosetCure, LinksCopyTheEarlierFilledNode) {
  MeshBuilder b;
  for (int i = 0; i < 5; ++i) b.node(i, 0, 0);
  b.line(1, 2, 0.5, -1);
  b.line(2, 3, 0.5, -1);
  b.line(4, 5, 0.5, -1);
  FillRun run;
  vHeatRun(run, b, 3, 450.0, 450.0);
  vThermoset(run, {}, 1e4);
  SolutionFields& f = run.fields;
  const std::array<float, 6> fillTime = {0, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f};
  for (int i = 1; i <= 5; ++i) {
    f.nodeFillTime[i] = fillTime[i];
    for (int k = 1; k <= 3; ++k) f.layerConversion[k][i] = f.layerConversionIterate[k][i] = 0.1f * i;
  }
  vAverageConversion(run);
  for (int i : {1, 2, 3}) {
    EXPECT_FLOAT_EQ(f.thicknessMean[i], 0.1f) << "node " << i;
    EXPECT_FLOAT_EQ(f.layerConversionIterate[2][i], 0.1f) << "node " << i;
  }
  EXPECT_FLOAT_EQ(f.thicknessMean[4], 0.4f);
  EXPECT_FLOAT_EQ(f.thicknessMean[5], 0.5f);
}

}  // namespace

// The thermoset example job's process and material files in the fixture's job, and the
// install tree with the stand-in programs for the runs that reach the end of filling.
namespace {
void writeThermosetJob(InputRun& t, bool withInstallTree) {
  t.write(".PRC", examplejob::thermosetProcessDataText());
  t.write(".MAL", examplejob::thermosetMaterialDataText());
  if (withInstallTree) examplejob::writeInstallTree(t.run.settings.installDirectory, testsupport::binaryPath("tools"));
}
}  // namespace

// The thermoset example job reads as a reacting material: the cure line selects the cure
// model, the thermoset settings apply, the uncured compound flows like a moulding compound
// at its melt temperature, and at the mould temperature it reaches the job's 90 % target
// within 10 s.
TEST(ThermosetExampleJob, ReadsAsACuringMouldingCompound) {
  InputRun t;
  writeThermosetJob(t, false);
  vReadComputeData(t.run);
  vReadProcessData(t.run);
  vReadMaterialData(t.run);
  vSetAnalysisSwitches(t.run);
  const MaterialData& d = t.run.material;
  const ProcessConditions& p = t.run.process;
  ASSERT_EQ(d.materialKind, 2);
  EXPECT_EQ(d.cureModel[1], 6);
  EXPECT_EQ(d.viscosityModel[1], 5);
  EXPECT_EQ(p.thermosetEndCriterion, 1);
  EXPECT_DOUBLE_EQ(p.conversionTarget, 0.9);
  EXPECT_DOUBLE_EQ(t.run.compute.temperatureRelaxation, 0.8);
  double eta = 0.0, index = 0.0;
  vReactiveViscosity(d, 1, p.meltTemperature[1], 0.0, 0.0, 5, eta, index);
  EXPECT_GT(eta, 1e2);
  EXPECT_LT(eta, 1e4);
  const CureKinetics k = selectedCureKinetics(d, 6);
  double X = 0.0, time = 0.0;
  for (; X < p.conversionTarget && time < 10.0; time += 1e-3) X += 1e-3 * dCureRate(k, X, p.mouldTemperature);
  EXPECT_GE(X, 0.9);
  EXPECT_LT(dCureRate(k, 0.0, p.meltTemperature[1]) * 2.0, 1e-3);  // hardly any cure in a 2 s fill at the melt temperature
}

// The thermoset example job filled from its inputs to the end of filling (the job asks for no
// packing): every node filled, the conversion within [0, 1] and low after a cold fill, the
// temperatures finite.
TEST(ThermosetExampleJob, FillsToTheEndOfFilling) {
  InputRun t;
  writeThermosetJob(t, true);
  ASSERT_FALSE(t.stops([](FillRun& r) {
    vReadInputData(r);
    r.process.packingRequested = 0;  // the run ends with its filling
    vCheckAndSetup(r);
    vRunTimeSteps(r);
  })) << t.consoleText();
  const FillRun& run = t.run;
  EXPECT_EQ(run.state.unfilledNodeCount, 0);
  EXPECT_EQ(run.state.stopRequested, 1);
  double largest = 0.0, lowestT = 1e9, highestT = 0.0;
  for (int i = 1; i <= run.mesh.modelNodeCount; ++i) {
    for (int k = 1; k <= run.compute.layerCount; ++k) {
      const float X = run.fields.layerConversion[k][i], T = run.fields.layerTemperature[k][i];
      ASSERT_TRUE(X >= 0.0f && X <= 1.0f) << "node " << i << " layer " << k << " X " << X;
      ASSERT_TRUE(std::isfinite(T));
      largest = std::max(largest, static_cast<double>(X));
      lowestT = std::min(lowestT, static_cast<double>(T));
      highestT = std::max(highestT, static_cast<double>(T));
    }
    EXPECT_TRUE(run.fields.thicknessMean[i] >= 0.0f && run.fields.thicknessMean[i] <= 1.0f);
  }
  EXPECT_GT(largest, 0.0);
  EXPECT_LT(largest, 0.5);
}

// The thermoset example job with its packing: after the fill the run packs under pressure
// control until the 90 % conversion target is reached (the total packing time raised from
// the example's 1 s to 60 s, which ends the run otherwise), and its filling, packing and
// stress files pass the grammar of the results files.
TEST(ThermosetExampleJob, PacksUntilTheConversionTarget) {
  InputRun t;
  writeThermosetJob(t, true);
  std::string prc = examplejob::thermosetProcessDataText();
  const size_t item = prc.find("= 31009"), value = prc.find("value = ", item) + 8;
  t.write(".PRC", prc.replace(value, prc.find('\n', value) - value, "60"));
  ASSERT_FALSE(t.stops([](FillRun& r) {
    vReadInputData(r);
    vCheckAndSetup(r);
    vRunTimeSteps(r);
  })) << t.consoleText();
  const FillRun& run = t.run;
  ASSERT_EQ(run.process.thermosetEndCriterion, 1);
  EXPECT_EQ(run.state.stopRequested, 1);
  EXPECT_EQ(run.state.conversionReached, 1);
  EXPECT_EQ(run.state.controlMode, 2);
  EXPECT_GT(run.state.packingStepCount, 0);
  GrammarCheckOptions thermoset;
  thermoset.emptyLinesAfterStyle = 2;
  for (const std::string& path : {run.settings.fillResultsPath, run.settings.packResultsPath}) {
    const CheckedGrammarFile f = checkResultsGrammar(testsupport::readFile(path), thermoset);
    EXPECT_TRUE(f.ok()) << path << ": " << (f.faults.empty() ? "" : f.faults.front());
  }
  EXPECT_TRUE(testsupport::fileExists(run.settings.residualStressPath));
  EXPECT_NE(t.consoleText().find("  I Time(s) P(Mpa) MinC Qrate(c/s) Fvol(%)  UF "), std::string::npos);
}
