// Packing a filled strip under the packing profile: the melt the gate delivers is the mass the
// equation of state gives for the pressure rise, the profile is read on the time since the
// switch, the holding and the packing last their times, and the steps meet the tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "material_records.h"
#include "results_grammar.h"
#include "step/injection_control.h"
#include "test_support.h"

namespace {

constexpr double kMelt = 500.0;  // K, isothermal

// The two-domain Tait form of an amorphous melt (cm³/g, dyn/cm², K).
const TaitCoefficients kAmorphous = {13,      0.97,   5.8e-4, 1.7e9, 4.5e-3, 0.97, 2.2e-4,
                                     2.3e9,   3.0e-3, 378.15, 2.5e-8, 0,     0,    0};

double density(double p) {
  double rho = 0.0, drho = 0.0, tt = 0.0;
  vTaitDensity(kAmorphous, std::max(p, 1e6), kMelt, kAmorphous.model, FibreMixing{}, rho, drho, tt);
  return rho;
}

// A part filled at the ram's flow and packed under the profile (time as a share of the holding
// time, pressure as a share of pmax).
void vPacked(FillRun& r, double pmax, double holding, double total, std::vector<double> time,
                  std::vector<double> pressure) {
  r.material.tait[1] = r.material.tait[2] = kAmorphous;
  ProcessConditions& p = r.process;
  p.packingRequested = 1;
  p.holdingTime = holding;
  p.totalPackingTime = total;
  p.maxInjectionPressure = pmax;
  p.pressureProfileMode = 1;
  p.pressureProfileCount = static_cast<int>(time.size());
  time.insert(time.begin(), 0.0);
  pressure.insert(pressure.begin(), 0.0);
  p.profileTime = time;
  p.profilePressure = pressure;
}

// One record per step after the end of the fill.
struct PackingStep {
  double since = 0.0, packingTime = 0.0, timeStep = 0.0, gatePressure = 0.0, massFlow = 0.0, time = 0.0;
  bool holdingOver = false;
  std::vector<double> start, end;  // node pressures at the start and the end of the step
};

std::vector<PackingStep> vPackingSteps(FillRun& run) {
  std::vector<PackingStep> steps;
  vRunSteps(run, 10000, [&](const FillRun& r) {
    if (r.history.fillEnded != 1) return;
    const InjectionState& st = r.state;
    PackingStep s;
    s.packingTime = st.packingTime;
    s.timeStep = st.timeStep;
    s.since = st.packingTime - st.timeStep;
    s.gatePressure = st.gatePressure;
    s.massFlow = st.massFlowRate;
    s.time = st.time;
    s.holdingOver = bHoldingOver(r);
    for (int i = 1; i <= r.mesh.modelNodeCount; ++i) {
      const size_t k = static_cast<size_t>(r.fields.equationIndex[i]);
      s.start.push_back(r.fields.stepStartPressure[k]);
      s.end.push_back(r.fields.pressure[k]);
    }
    steps.push_back(s);
  });
  return steps;
}

// The melt the gate delivers while the profile raises the pressure of the full strip from its
// end-of-fill field to the packing pressure, at once or along a ramp: Σ ṁ Δt = Σ_i V_i (ρ(p_i) −
// ρ(p_i,0)) over the nodes the gate feeds through the elements (the inlets' own volumes are
// fed by the machine), from the Tait data at the melt temperature.
TEST(Packing, ClosedStripTakesTheMassOfTheEquationOfState) {
  struct Case {
    double target;
    bool ramp;  // a linear rise from 10 % over the first half of the holding time, else a step
  };
  for (const Case& c : {Case{1e8, true}, Case{8e8, true}, Case{1.6e9, true}, Case{1e8, false}, Case{8e8, false},
                        Case{1.6e9, false}}) {
    SCOPED_TRACE(testing::Message() << c.target / 1e7 << " MPa" << (c.ramp ? ", ramp" : ", step"));
    const FlowSettings settings = {.viscosity = 1000.0, .tolerance = 1e-6, .meltTemperature = kMelt};
    FlowRun f(stripMesh(10.0, 1.0, 0.2, 20), settings, [&](FillRun& r) {
      if (c.ramp) vPacked(r, c.target, 1.0, 1.0, {0.0, 0.5, 1.0}, {0.1, 1.0, 1.0});
      else vPacked(r, c.target, 1.0, 1.0, {0.0, 1.0}, {1.0, 1.0});
    });
    const std::vector<PackingStep> steps = vPackingSteps(f.run);
    ASSERT_GE(steps.size(), 10u);
    // Once a step has brought the strip to the gate pressure, the inflow that is left is some
    // 1e-7 of the filling's, and its relative change (which the tolerance test reads at the
    // inlets) stays at the solver's accuracy: a step or two then end at the limit.
    if (c.ramp) EXPECT_EQ(f.run.state.unconvergedStepCount, 0);
    const PackingStep& first = steps.front();
    const PackingStep& last = steps.back();
    double delivered = 0.0;
    for (const PackingStep& s : steps) delivered += s.massFlow * s.timeStep;
    double stored = 0.0;
    for (int i = 3; i <= f.run.mesh.modelNodeCount; ++i) {
      const size_t n = static_cast<size_t>(i - 1);
      stored += f.run.fields.nodeVolume[i] * (density(last.end[n]) - density(first.start[n]));
    }
    EXPECT_NEAR(last.end[10], c.target, 1e-3 * c.target);  // the strip stands at the packing pressure
    EXPECT_NEAR(delivered, stored, 5e-3 * stored) << "delivered " << delivered << " g, stored " << stored << " g";
  }
}

// The gate follows a falling profile (0.8 to 0.4 of 50 MPa over the holding time) read at the
// time since the switch at the start of each step, on the analysis clock: the first packing
// step at time 0. The step that reaches the holding time ends on it, the next one releases
// the gate, and the last step ends on the total packing time; the hold-end copies are those of
// the step that ends the holding.
TEST(Packing, HoldingAndPackingLastTheirTimes) {
  struct Case {
    double holding, total;
  };
  for (const Case& c : {Case{0.2, 0.5}, Case{1.0, 2.0}}) {
    SCOPED_TRACE(c.holding);
    const double pmax = 5e7;
    FlowRun f(stripMesh(10.0, 1.0, 0.2, 20), {.viscosity = 1000.0, .meltTemperature = kMelt},
              [&](FillRun& r) { vPacked(r, pmax, c.holding, c.total, {0.0, 1.0}, {0.8, 0.4}); });
    const std::vector<PackingStep> steps = vPackingSteps(f.run);
    ASSERT_GE(steps.size(), 10u);
    const double switchTime = steps.front().time - steps.front().timeStep;
    EXPECT_EQ(steps.front().since, 0.0);
    const PackingStep* lastHeld = nullptr;
    for (size_t k = 0; k < steps.size(); ++k) {
      const PackingStep& s = steps[k];
      EXPECT_NEAR(s.time - switchTime, s.packingTime, 1e-9) << k;  // one clock
      if (k > 0) EXPECT_NEAR(s.since, steps[k - 1].packingTime, 1e-12) << k;
      if (!s.holdingOver) {
        EXPECT_NEAR(s.gatePressure, pmax * (0.8 - 0.4 * s.since / c.holding), 1e-9 * pmax) << k;
        lastHeld = &s;
        continue;
      }
      for (size_t i = 2; i < s.end.size(); ++i) EXPECT_EQ(s.end[i], 0.0) << k << " node " << i + 1;
    }
    ASSERT_NE(lastHeld, nullptr);
    EXPECT_NEAR(lastHeld->packingTime, c.holding, 1e-9);
    ASSERT_LT(lastHeld + 1, steps.data() + steps.size());
    EXPECT_TRUE(lastHeld[1].holdingOver);
    EXPECT_NEAR(steps.back().packingTime, c.total, 1e-9);
    EXPECT_EQ(f.run.state.unconvergedStepCount, 0);
    for (int i = 3; i <= f.run.mesh.modelNodeCount; ++i) {
      EXPECT_EQ(f.run.history.holdEndPressure[static_cast<size_t>(f.run.fields.equationIndex[i])],
                lastHeld->end[static_cast<size_t>(i - 1)])
          << "node " << i;
    }
  }
}

// A melt whose viscosity follows the WLF law of the example material without shear thinning
// (Cross-WLF with n = 1): 1.7e12 P at 373.15 K, some 10^8 times its viscosity at 500 K.
void vWlfMelt(FillRun& r) {
  MaterialData& m = r.material;
  m.viscosityModel[1] = m.viscosityModel[2] = 7;
  const double d[8] = {0, 3.49e12, 373.15, 0, 28.36, 51.6, 3.8e5, 1.0};
  for (int k = 1; k <= 7; ++k) m.viscosityCoef[1][k] = m.viscosityCoef[2][k] = d[k];
}

// The mould wall and the gate column freeze as packing starts, and the sealed strip cools at
// 20 K/s: the melt shrinks and parts from the wall instead of pulling on it; no pressure in the
// packing results, the global history or the node histories falls below 0 (without the clamp
// the strip falls to -29 MPa).
TEST(Packing, SealedStripCoolingShowsNoTension) {
  FlowRun f(stripMesh(10.0, 1.0, 0.2, 20), {.tolerance = 1e-4, .meltTemperature = kMelt}, [&](FillRun& r) {
    vPacked(r, 1e8, 1.0, 2.0, {0.0, 1.0}, {0.5, 0.5});
    vWlfMelt(r);
  });
  int cooled = 0;
  vRunSteps(f.run, 10000, nullptr, [&](FillRun& r) {
    if (r.history.fillEnded != 1) return;
    ++cooled;
    for (int e = 1; e <= r.mesh.elementCount; ++e) {
      r.mesh.wallTemperatureA[e] = r.mesh.wallTemperatureB[e] = 373.15f;
    }
    SolutionFields& s = r.fields;
    for (int l = 1; l <= r.compute.layerCount; ++l) {
      for (int i = 1; i <= r.mesh.modelNodeCount; ++i) {
        s.layerTemperatureOld[l][i] = s.layerTemperature[l][i];
        const double cooler = s.layerTemperature[l][i] - 20.0 * r.state.timeStep;
        s.layerTemperature[l][i] = s.layerTemperatureIterate[l][i] = static_cast<float>(i <= 4 ? 373.15 : cooler);
      }
    }
  });
  ASSERT_GE(cooled, 10);
  const RunSettings& rs = f.run.settings;
  const struct {
    std::string path;
    GrammarCheckOptions options;
    const char* block;
    std::vector<size_t> columns;  // pressures and pressure-weighted sums; empty: every value
  } files[] = {
      {rs.packResultsPath, {}, "Pack_ResultsStr", {0}},
      {rs.globalHistoryPath, {.head = HeadForm::GlobalHistory}, "Fhld_Globl_XYData", {1, 3, 4, 5}},
      {rs.nodeHistoryPath, {.head = HeadForm::History}, "Fhld_Pnode_XYData", {}},
  };
  for (const auto& file : files) {
    const CheckedGrammarFile g = checkResultsGrammar(testsupport::readFile(file.path), file.options);
    ASSERT_TRUE(g.ok()) << file.path << ": " << g.faults.front();
    const CheckedBlock* b = g.block(file.block);
    ASSERT_NE(b, nullptr) << file.path;
    ASSERT_GE(b->values.size(), 2u) << file.path;
    int negative = 0;
    std::string first;
    for (size_t row = 0; row < b->values.size(); ++row) {
      const std::vector<double>& v = b->values[row];
      for (size_t c = 0; c < v.size(); ++c) {
        const auto& cols = file.columns;
        const bool pressure = cols.empty() || std::find(cols.begin(), cols.end(), c) != cols.end();
        if (!pressure || v[c] >= 0.0) continue;
        if (negative++ == 0) first = "row " + std::to_string(row + 1) + " value " + std::to_string(c + 1);
      }
    }
    EXPECT_EQ(negative, 0) << file.path << ", first at " << first;
  }
}

// Packing on 1, 2, 4 and 8 threads: the secant capacity terms and the clamp change no bit of
// the pressures (600 triangles: the loops take up to 8 threads).
TEST(Packing, PressuresAreBitIdenticalForEveryThreadCount) {
  std::vector<double> reference;
  for (int threads : {1, 2, 4, 8}) {
    const FlowSettings settings = {.flowRate = 20.0, .tolerance = 1e-6, .meltTemperature = kMelt, .threads = threads};
    FlowRun f(discMesh(5.0, 0.2, 8, 40), settings,
              [](FillRun& r) { vPacked(r, 1e9, 0.1, 0.2, {0.0, 1.0}, {0.2, 1.0}); });
    std::vector<double> trace;
    vRunSteps(f.run, 10000, [&](const FillRun& r) {
      if (r.history.fillEnded != 1) return;
      for (int k = 1; k <= r.fields.equationCount; ++k) trace.push_back(r.fields.pressure[static_cast<size_t>(k)]);
    });
    EXPECT_NEAR(f.run.state.packingTime, 0.2, 1e-9);
    ASSERT_FALSE(trace.empty());
    if (reference.empty()) reference = trace;
    ASSERT_EQ(trace.size(), reference.size()) << threads << " threads";
    EXPECT_EQ(std::memcmp(trace.data(), reference.data(), trace.size() * sizeof(double)), 0) << threads << " threads";
  }
}

}  // namespace
