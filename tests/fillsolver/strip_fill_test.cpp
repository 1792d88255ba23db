// The time-step loop filling a strip: at a constant flow rate Q the filled volume grows as
// Q t, fill times increase along the strip and the inlet pressure grows linearly with the
// front position, p_in = Q x_f / (2 W S); at a constant gate pressure P0 the front follows the
// square-root law x_f² = 4 S P0 t / h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "message.h"

namespace {

constexpr double kLength = 10.0, kWidth = 1.0, kGap = 0.2, kEta = 1000.0;

double stripFluidity(int layers = 9) {
  const double H = kGap / 2.0;
  return H * H * H / 3.0 * (1.0 + 1.0 / (2.0 * (layers - 1) * (layers - 1))) / kEta;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(StripFill, ConstantFlowRateFillsVolumeOverFlowRate) {
  const double q = 2.0;
  const int nx = 20;
  FlowRun f(stripMesh(kLength, kWidth, kGap, nx), {.viscosity = kEta, .flowRate = q});
  const auto steps = vRunSteps(f.run);
  ASSERT_GE(steps.size(), 5u);
  EXPECT_EQ(f.run.state.stopRequested, 1);
  const double s = stripFluidity();
  int straightFronts = 0;
  for (const StepRecord& r : steps) {
    EXPECT_EQ(r.controlMode, 1);
    EXPECT_NEAR(r.time, r.filledVolume / q, 1e-12 * r.filledVolume / q);
    if (r.frontColumn < 1) continue;  // the front is not one column of the strip
    ++straightFronts;
    const double xf = kLength * r.frontColumn / nx;
    EXPECT_NEAR(r.inletPressure, q * xf / (2.0 * kWidth * s), 1e-6 * q * xf / (2.0 * kWidth * s))
        << "front column " << r.frontColumn << ", " << r.unfilled << " unfilled";
  }
  EXPECT_GE(straightFronts, nx / 2);
  // The fill ends when the melt has filled the cavity, at V / Q; the last column fills by its
  // inflow like the others and takes its real fill time.
  const double cavity = f.run.state.cavityVolume;
  EXPECT_NEAR(steps.back().filledVolume, cavity, 1e-9 * cavity);
  EXPECT_NEAR(steps.back().time, cavity / q, 1e-9 * cavity / q);
  for (int c = 1; c <= nx; ++c) {
    EXPECT_LT(f.run.fields.nodeFillTime[1 + 2 * (c - 1)], f.run.fields.nodeFillTime[1 + 2 * c]) << "column " << c;
  }
  EXPECT_LE(std::max(f.run.fields.nodeFillTime[2 * nx + 1], f.run.fields.nodeFillTime[2 * nx + 2]),
            static_cast<float>(cavity / q));
}

// The steps of a run that must not stop: a stop fails the test and shows the console.
std::vector<StepRecord> vStepsWithoutStop(FlowRun& f) {
  try {
    return vRunSteps(f.run);
  } catch (const RunStop&) {
    ADD_FAILURE() << f.console();
    return {};
  }
}

// Pressure control through the whole fill: a switch-over fraction of 0 puts the gate on the
// packing profile from the first step on, here the maximum pressure p0 (the first step's too)
// over a holding time longer than the fill.
void vGateAtConstantPressure(FillRun& r, double p0) {
  r.process.ramSpeedMode = 0;
  r.process.switchOverFraction = 0.0;
  r.process.maxInjectionPressure = p0;
  r.process.maxFlowRate = 1e6;
  r.process.profilePressure = {0.0, 1.0, 1.0};
  r.process.holdingTime = 100.0;
}

TEST(StripFill, ConstantGatePressureFollowsTheSquareRootLaw) {
  const double p0 = 2e7;
  const int nx = 40;
  FlowRun f(stripMesh(kLength, kWidth, kGap, nx), {.viscosity = kEta}, [&](FillRun& r) {
    vGateAtConstantPressure(r, p0);
    // The first solution's front lies one element from the gate: its flow is no reference.
    r.compute.shortShotFraction = 0.0;
  });
  const std::vector<StepRecord> steps = vStepsWithoutStop(f);
  ASSERT_GE(steps.size(), 20u);
  EXPECT_EQ(f.run.state.stopRequested, 1);
  EXPECT_EQ(f.console().find("C2005"), std::string::npos);
  const double s = stripFluidity();
  for (const StepRecord& r : steps) {
    EXPECT_EQ(r.controlMode, 2);
    if (r.frontColumn < 10) continue;
    const double xf = kLength * r.frontColumn / nx;
    // The gate delivers 2 S P0 W / x_f, and the filled length grows by it.
    EXPECT_NEAR(r.flowRate, 2.0 * s * p0 * kWidth / xf, 1e-6 * 2.0 * s * p0 * kWidth / xf)
        << "front column " << r.frontColumn << ", " << r.unfilled << " unfilled";
    const double filledLength = r.filledVolume / (kWidth * kGap);
    EXPECT_NEAR(filledLength * filledLength, 4.0 * s * p0 * r.time / kGap, 0.05 * filledLength * filledLength);
  }
}

// A switch-over fraction of 0 with a packing profile that rises from a quarter to the whole
// of p0 over the holding time: from the first step on the gate pressure is the profile at the
// time since the switch, through the fill and the packing; the gate delivers 2 S P W / x_f
// at every step, so the front follows x_f² = 4 S / h ∫P dt, the square-root law of a rising
// pressure, and the strip fills in the time the profile needs; every step meets the tolerance.
TEST(StripFill, RisingProfileDrivesTheFillFromTheFirstStep) {
  const double p0 = 2e7, holding = 2.0;
  const int nx = 40;
  FlowRun f(stripMesh(kLength, kWidth, kGap, nx), {.viscosity = kEta, .tolerance = 1e-6}, [&](FillRun& r) {
    r.process.switchOverFraction = 0.0;
    r.process.maxInjectionPressure = p0;
    r.process.maxFlowRate = 1e6;  // the machine does not limit the flow
    r.process.profilePressure = {0.0, 0.25, 1.0};
    r.process.holdingTime = holding;
    r.process.packingRequested = 1;
    r.process.totalPackingTime = 2.5;
    r.compute.shortShotFraction = 0.0;
  });
  const auto profile = [&](double since) { return p0 * (0.25 + 0.75 * since / holding); };
  const std::vector<StepRecord> steps = vStepsWithoutStop(f);
  ASSERT_GE(steps.size(), 20u);
  const double switchTime = steps[0].time;  // the first step is the flow-rate start step
  const double s = stripFluidity();
  int packing = 0, straightFronts = 0;
  for (size_t k = 1; k < steps.size(); ++k) {
    const StepRecord& r = steps[k];
    EXPECT_EQ(r.controlMode, 2) << k;
    const double since = steps[k - 1].time - switchTime;
    if (since < holding - 1e-9) EXPECT_NEAR(r.gatePressure, profile(since), 1e-9 * p0) << "step " << k + 1;
    if (r.unfilled == 0) {
      ++packing;
      continue;
    }
    if (r.frontColumn < 10) continue;
    ++straightFronts;
    const double xf = kLength * r.frontColumn / nx;
    EXPECT_NEAR(r.flowRate, 2.0 * s * r.gatePressure * kWidth / xf, 1e-6 * r.flowRate) << "step " << k + 1;
    // The filled length against the pressures the gate applied, each over the step it drove.
    const double filledLength = r.filledVolume / (kWidth * kGap);
    double applied = 0.0;
    for (size_t j = 1; j <= k; ++j) applied += steps[j - 1].gatePressure * (steps[j].time - steps[j - 1].time);
    EXPECT_NEAR(filledLength * filledLength, 4.0 * s * applied / kGap, 0.01 * filledLength * filledLength)
        << "step " << k + 1;
    // The time the profile needs to fill that length, 1e6 dyn/cm² in the start step and then
    // ∫P = p0 H (u / 4 + 3 u² / 8), u the time since the switch over H: within two steps, as
    // the front moves on the pressure solved one step earlier at the profile of its start.
    const double needed = filledLength * filledLength * kGap / (4.0 * s) - 1e6 * switchTime;
    const double u = (-0.25 + std::sqrt(0.0625 + 1.5 * needed / (p0 * holding))) / 0.75;
    EXPECT_NEAR(r.time, switchTime + u * holding, 2.0 * (r.time - steps[k - 1].time)) << "step " << k + 1;
  }
  EXPECT_GE(straightFronts, nx / 2);
  EXPECT_GE(packing, 5);
  EXPECT_EQ(f.run.state.unconvergedStepCount, 0);
}

TEST(StripFill, SwitchOverToPressureControlAtTheGivenFraction) {
  const double q = 2.0;
  FlowRun f(stripMesh(kLength, kWidth, kGap, 20), {.viscosity = kEta, .flowRate = q}, [](FillRun& r) {
    r.process.switchOverFraction = 0.5;
    r.process.holdingTime = 100.0;
    r.process.maxInjectionPressure = 1e8;
  });
  const auto steps = vRunSteps(f.run);
  size_t first = 0;
  while (first < steps.size() && steps[first].fillFraction < 0.5) ++first;
  ASSERT_LT(first, steps.size());
  ASSERT_GT(first, 0u);
  EXPECT_EQ(steps[first - 1].controlMode, 1);
  // The pass that crosses the fraction is followed in the same step by a pressure pass at the
  // packing profile (half the maximum pressure).
  EXPECT_EQ(steps[first].controlMode, 2);
  EXPECT_DOUBLE_EQ(f.run.state.gatePressure, 0.5e8);
}

// The melt reaches the maximum injection pressure under flow-rate control: warning C1002
// once, then pressure control at that pressure.
TEST(StripFill, MaximumPressureWarnsOnceAndHoldsThePressure) {
  const double q = 2.0, pmax = 5e6;
  FlowRun f(stripMesh(kLength, kWidth, kGap, 20), {.viscosity = kEta, .flowRate = q}, [&](FillRun& r) {
    r.process.maxInjectionPressure = pmax;
    r.compute.shortShotFraction = 0.0;
  });
  const auto steps = vRunSteps(f.run);
  const std::string text = "\n ** Warning C1002 **  Pressure has reached the max. inject pressure   0.5 Mpa\n";
  EXPECT_EQ(count(f.console(), text), 1) << f.console();
  int held = 0;
  for (const StepRecord& r : steps) {
    if (r.controlMode != 2 || r.unfilled == 0) continue;
    EXPECT_DOUBLE_EQ(r.gatePressure, pmax);
    ++held;
  }
  EXPECT_GE(held, 1);
}

TEST(StripFill, ShortShotWhenTheFlowFallsToTheFraction) {
  const double p0 = 2e6;
  FlowRun f(stripMesh(kLength, kWidth, kGap, 20), {.viscosity = kEta}, [&](FillRun& r) {
    vGateAtConstantPressure(r, p0);
    r.compute.shortShotFraction = 0.5;
  });
  try {
    vRunSteps(f.run);
    FAIL() << "no short shot";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
    EXPECT_FALSE(stop.waitForKey);
  }
  const std::string console = f.console();
  EXPECT_NE(console.find("\n !! Error C2005 !!  A Short-Shot has occurred during the Flow Process\n"
                         " The flow rate is less than 0.500000 of initial flow rate.\n"
                         " Inlet Gate Pres.= 0.20 Mpa Is too Small\n"
                         "\n ** CPU Time     **  : "),
            std::string::npos)
      << console;
  // The flow has halved: the front has passed twice its position of the first solution.
  EXPECT_LE(f.run.state.flowRate, 0.5 * f.run.state.initialFlowRate);
}

TEST(StripFill, UnreachableRegionEndsWithItsMessage) {
  MeshBuilder mesh = stripMesh(kLength, kWidth, kGap, 10);
  const int a = mesh.node(20, 0, 0), b = mesh.node(21, 0, 0), c = mesh.node(20, 1, 0);
  mesh.triangle(a, b, c, kGap);
  FlowRun f(mesh, {.viscosity = kEta});
  EXPECT_THROW(vRunSteps(f.run), RunStop);
  EXPECT_NE(f.console().find("\n !! Error !!  No melt front is left while 3 nodes are unfilled: part of the model is "
                             "not connected to an inlet gate\n"),
            std::string::npos)
      << f.console();
}

// Two inlets whose control volumes differ twentyfold: the small one fills in the first pass,
// the large one stays a front node without filled neighbours; nothing becomes NaN.
TEST(StripFill, GatesOfUnequalVolumeFillWithoutNaN) {
  const int nx = 10;
  MeshBuilder mesh = stripMesh(kLength, kWidth, kGap, nx);
  mesh.gates = {{1, 2, 2}, {2 * nx + 2, 2, 2}};
  mesh.elements.back().thickness = 20 * kGap;
  FlowRun f(mesh, {.viscosity = kEta});
  bool finite = true;
  vRunSteps(f.run, 10000, [&](const FillRun& r) {
    for (int i = 1; i <= r.mesh.modelNodeCount; ++i) {
      finite = finite && std::isfinite(r.fields.pressure[static_cast<size_t>(r.fields.equationIndex[i])]);
      for (int l = 1; l <= r.compute.layerCount; ++l) finite = finite && std::isfinite(r.fields.layerTemperature[l][i]);
    }
    finite = finite && std::isfinite(r.state.time) && std::isfinite(r.state.flowRate);
  });
  EXPECT_TRUE(finite);
  EXPECT_EQ(f.run.state.stopRequested, 1);
}

// QuickFill: a filling step takes one pressure iteration on the consistency at the elements'
// shear-rate estimates, and the fill still takes volume over flow rate. The step that fills
// the last nodes keeps the pressures of the last front and solves nothing.
TEST(StripFill, QuickFillSolvesOncePerStep) {
  const double q = 2.0;
  FlowRun f(stripMesh(kLength, kWidth, kGap, 10), {.viscosity = 3e4, .powerLawIndex = 0.5, .flowRate = q},
            [](FillRun& r) {
              r.compute.quickFill = 1;
              r.compute.zeroShearFluidity = 1;
              r.compute.quickFillActive = 1;
              r.compute.quickFillPowerLawIndex = 0.5;
              r.compute.pressureRelaxation = 0.8;
            });
  bool finite = true;
  const auto steps = vRunSteps(f.run, 10000, [&](const FillRun& r) {
    EXPECT_EQ(r.state.iterationNumber, r.state.unfilledNodeCount > 0 ? 1 : 0);
    for (int k = 1; k <= r.fields.equationCount; ++k) finite = finite && std::isfinite(r.fields.pressure[k]);
  });
  EXPECT_TRUE(finite);
  EXPECT_EQ(f.run.state.stopRequested, 1);
  ASSERT_GE(steps.size(), 3u);
  for (const StepRecord& r : steps) EXPECT_NEAR(r.time, r.filledVolume / q, 1e-12 * r.filledVolume / q);
  EXPECT_GT(f.run.fields.elementShearRate[1], 0.0);
}

// The same run on 1, 2, 4 and 8 threads: the parallel fluidity and assembly loops change no
// bit of the pressures.
TEST(StripFill, PressuresAreBitIdenticalForEveryThreadCount) {
  std::vector<double> reference;
  for (int threads : {1, 2, 4, 8}) {
    // 600 triangles: the loops take up to 8 threads once 512 elements are active.
    FlowRun f(discMesh(5.0, kGap, 8, 40), {.flowRate = 20.0, .tolerance = 1e-4, .threads = threads}, vExampleCrossWlf);
    std::vector<double> trace;
    int iterations = 0;
    vRunSteps(f.run, 10000, [&](const FillRun& r) {
      for (int k = 1; k <= r.fields.equationCount; ++k) trace.push_back(r.fields.pressure[static_cast<size_t>(k)]);
      iterations += r.state.iterationNumber;
    });
    EXPECT_EQ(f.run.state.stopRequested, 1);
    EXPECT_GT(iterations, static_cast<int>(2 * f.run.state.stepCount));  // the viscosity follows the pressure
    if (reference.empty()) reference = trace;
    ASSERT_EQ(trace.size(), reference.size()) << threads << " threads";
    EXPECT_EQ(std::memcmp(trace.data(), reference.data(), trace.size() * sizeof(double)), 0) << threads << " threads";
  }
}

}  // namespace

// A second gate in the middle of the strip opens at 40 % of the fill under pressure control
// (x = 5 cm, still unreached then): it fills at its opening and leaves the unfilled count with
// its fill time, so the count is the number of unfilled nodes in every step and the fill ends
// with every node filled and the cavity volume injected.
TEST(StripFill, AGateOpeningUnderPressureControlIsCountedAsFilled) {
  const int nx = 20;
  MeshBuilder mesh = stripMesh(kLength, kWidth, kGap, nx);
  const int mid[2] = {1 + nx, 2 + nx};  // the two nodes at x = 5 cm
  for (int node : mid) mesh.gate(node, 2, 2);
  FlowRun f(mesh, {.viscosity = kEta}, [&](FillRun& r) {
    vGateAtConstantPressure(r, 2e7);
    r.compute.shortShotFraction = 0.0;
    for (int node : mid) {
      r.mesh.gateWindowStart1[node] = r.mesh.gateWindowStart2[node] = 40;
      r.mesh.gateWindowEnd2[node] = 100;
    }
  });
  double openedAt = -1.0;
  const auto steps = vRunSteps(f.run, 10000, [&](const FillRun& r) {
    int unfilled = 0;
    for (int i = 1; i <= r.mesh.modelNodeCount; ++i) unfilled += r.fields.nodeState[i] != 2 ? 1 : 0;
    EXPECT_EQ(r.state.unfilledNodeCount, unfilled) << "t " << r.state.time;
    if (openedAt < 0.0 && r.fields.nodeState[mid[0]] == 2) openedAt = r.state.time;
  });
  ASSERT_GT(openedAt, 0.0);
  EXPECT_EQ(f.run.history.fillEnded, 1);
  EXPECT_NEAR(steps.back().filledVolume, f.run.state.cavityVolume, 1e-9 * f.run.state.cavityVolume);
  for (int node : mid) {
    EXPECT_GT(f.run.fields.nodeFillTime[node], 0.0f);
    EXPECT_LT(f.run.fields.nodeFillTime[node], openedAt);
  }
}
