// The relaxed pressure iteration: its relaxation rules, the solver's return code, the rigid
// cavity and the end of holding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flow/element_fluidity.h"
#include "flow/pressure_assembly.h"
#include "flow/pressure_solution.h"
#include "samg.h"
#include "flow_fixture.h"
#include "message.h"
#include "format.h"
#include "run/report_frame.h"
#include "test_support.h"

namespace {

// A strip filled to column 6, front at column 7.
int halfFilled(int i) {
  const int col = (i - 1) / 2;
  return col <= 6 ? 2 : col == 7 ? 1 : -1;
}

TEST(PressureIteration, RelaxationFactorRules) {
  struct Case {
    double relaxation, cap;
    double after;  // the factor once the step is solved
  };
  // A factor above the melt's power-law index is held at the index; an unconverged iteration
  // raises a factor of 0.1 or less to 0.1, unless the index itself is below 0.1.
  for (const Case& c : {Case{1.0, 1.0, 1.0}, Case{1.0, 0.4, 0.4}, Case{0.05, 1.0, 0.1}, Case{0.05, 0.05, 0.05}}) {
    FlowRun f(stripMesh(10.0, 1.0, 0.2, 10), {.relaxation = c.relaxation, .maxIterations = 3});
    f.run.compute.relaxationCap = c.cap;
    vPrescribeFillState(f.run, halfFilled);
    f.run.state.controlMode = 1;
    f.run.state.flowRate = 2.0;
    vSolvePressureStep(f.run);
    EXPECT_DOUBLE_EQ(f.run.compute.pressureRelaxation, c.after) << c.relaxation << " capped at " << c.cap;
  }
}

// A viscosity that the model cannot give (an unknown model: 0 P) makes the fluidity infinite:
// the solver refuses the system, the pressures are not moved toward it, and the run stops.
TEST(PressureIteration, RefusedSystemStopsTheRunWithItsMessage) {
  FlowRun f(stripMesh(10.0, 1.0, 0.2, 10));
  f.run.material.viscosityModel[1] = 2;
  vPrescribeFillState(f.run, halfFilled);
  f.run.state.controlMode = 1;
  f.run.state.flowRate = 2.0;
  EXPECT_THROW(vSolvePressureStep(f.run), RunStop);
  const std::string console = f.console();
  EXPECT_NE(console.find("\n !! Error !!  The pressure equation cannot be solved (solver code 3, 14 equations)\n"),
            std::string::npos)
      << console;
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(f.pressure(i), 1e-10) << "node " << i;
}

// The matrices of one step's iterations share their pattern and differ in the fluidity of a
// shear-thinning melt: solved on the hierarchy of the step's first matrix they give the
// solutions of fresh set-ups, to the solve tolerance.
TEST(PressureIteration, KeptHierarchySolvesTheMatricesOfAStepAsFreshSetUpsDo) {
  FlowRun f(stripMesh(30.0, 1.0, 0.2, 300), {.viscosity = 2e4, .powerLawIndex = 0.3, .relaxation = 0.3});
  FillRun& run = f.run;
  vPrescribeFillState(run, [](int i) {
    const int col = (i - 1) / 2;
    return col <= 200 ? 2 : col == 201 ? 1 : -1;
  });
  run.state.controlMode = 1;
  run.state.flowRate = 2.0;
  SolutionFields& fields = run.fields;
  PressureMatrix matrix;
  vStripPressureStart(run, 2e7, 201, matrix);
  const int n = fields.equationCount;
  int cycles = 0;
  auto solved = [&](long key, bool& reused) {
    EXPECT_EQ(iSolvePressureSystem(run, matrix, key), 0);
    reused = samgLastSolveReport().reusedHierarchy;
    cycles = samgLastSolveReport().iterations;
    return std::vector<double>(fields.previousPressure.begin() + 1, fields.previousPressure.begin() + n + 1);
  };
  // The first matrix builds the hierarchy; the next ones reuse it, unless a solve on it took
  // more than 1.5 times the cycles of the one that built it (here the second, whose fluidities
  // follow the first real solution rather than the guessed start): then the next builds anew.
  int built = 0, reusedCount = 0;
  bool rebuildDue = true;
  for (int iteration = 1; iteration <= 8; ++iteration) {
    bool reused = false, freshReused = true;
    const std::vector<double> kept = solved(99, reused);
    const int keptCycles = cycles;
    const std::vector<double> fresh = solved(0, freshReused);
    EXPECT_EQ(reused, !rebuildDue) << "iteration " << iteration;
    EXPECT_FALSE(freshReused);
    if (!reused) built = keptCycles;
    rebuildDue = reused && 2 * keptCycles > 3 * built;
    reusedCount += reused;
    const double top = *std::max_element(fresh.begin(), fresh.end());
    for (int k = 0; k < n; ++k) {
      ASSERT_NEAR(kept[k], fresh[k], 1e-7 * top) << "iteration " << iteration << ", equation " << k + 1;
    }
    vRelaxedPressureUpdate(run);  // the next iteration's fluidities follow the relaxed pressure
  }
  EXPECT_GE(reusedCount, 5);
  vReleaseSamgHierarchy();
}

// The nodes a filling step filled start the iteration at the mean of their neighbours (the
// front at 0) instead of at the 0 they had as the front: every step of the shear-thinning fill
// of a centre-gated disc converges to the pressures of the start at 0, within the stop
// tolerance, in fewer iterations over the fill. The start at 0 is the same step with the
// marks of the newly filled nodes cleared, solved on a copy of the run taken just before the
// real solution.
TEST(PressureIteration, NewlyFilledNodesStartNearTheirConvergedPressure) {
  const double tolerance = 1e-5;
  FlowRun f(discMesh(5.0, 0.2, 24, 24), {.tolerance = tolerance, .maxIterations = 200}, vExampleCrossWlf);
  FillRun& run = f.run;
  const int nodes = run.mesh.modelNodeCount;
  std::vector<double> fromZero;
  int startedIterations = 0, zeroIterations = 0, compared = 0;
  auto byNode = [&](const FillRun& r) {
    std::vector<double> p(static_cast<size_t>(nodes) + 1, 0.0);
    for (int i = 1; i <= nodes; ++i)
      if (r.fields.nodeState[i] == 2) p[i] = r.fields.pressure[static_cast<size_t>(r.fields.equationIndex[i])];
    return p;
  };
  vRunSteps(
      run, 10000,
      [&](const FillRun& r) {
        if (fromZero.empty()) return;
        startedIterations += r.state.iterationNumber;
        const std::vector<double> started = byNode(r);
        for (int i = 1; i <= nodes; ++i)
          EXPECT_NEAR(started[i], fromZero[i], 10 * tolerance * std::fabs(fromZero[i]))
              << "step " << r.state.stepCount << ", node " << i;
        ++compared;
        fromZero.clear();
      },
      [&](FillRun& r) {
        if (r.state.unfilledNodeCount <= 0 || r.state.controlMode != 1) return;
        FillRun copy = r;
        std::fill(copy.fields.filledLastStep.begin(), copy.fields.filledLastStep.end(), 0);
        vSolvePressureStep(copy);
        ASSERT_EQ(copy.state.converged, 1);
        zeroIterations += copy.state.iterationNumber;
        fromZero = byNode(copy);
      });
  EXPECT_GE(compared, 20);
  EXPECT_LT(startedIterations, zeroIterations);
}

// At the switch to pressure control the gate pressure (here three times the switch-over
// pressure) replaces the inlet pressure the last step ended at, and the filled region starts
// scaled by their ratio: the step converges to the pressures of the unscaled start (the same
// step with the inlet already standing at the gate pressure, which leaves the ratio at 1)
// within the stop tolerance, in fewer iterations.
TEST(PressureIteration, SwitchToPressureControlStartsFromTheScaledPressures) {
  const double tolerance = 1e-5;
  FlowRun f(discMesh(5.0, 0.2, 16, 16), {.tolerance = tolerance, .maxIterations = 200}, [](FillRun& r) {
    vExampleCrossWlf(r);
    r.process.switchOverFraction = 0.4;
    r.process.pressureProfileMode = 2;
    r.process.profilePressure = {0.0, 3.0, 3.0};
    r.process.holdingTime = 100.0;
  });
  FillRun& run = f.run;
  const int nodes = run.mesh.modelNodeCount;
  std::vector<double> unscaled;
  int scaledIterations = 0, unscaledIterations = 0, compared = 0;
  auto byNode = [&](const FillRun& r) {
    std::vector<double> p(static_cast<size_t>(nodes) + 1, 0.0);
    for (int i = 1; i <= nodes; ++i)
      if (r.fields.nodeState[i] == 2) p[i] = r.fields.pressure[static_cast<size_t>(r.fields.equationIndex[i])];
    return p;
  };
  auto inletNode = [&](const FillRun& r) {
    for (int i = 1; i <= nodes; ++i)
      if (r.mesh.gateNodeCode[i] > 0) return i;
    return 0;
  };
  vRunSteps(
      run, 10000,
      [&](const FillRun& r) {
        if (unscaled.empty()) return;
        scaledIterations += r.state.iterationNumber;
        const std::vector<double> scaled = byNode(r);
        for (int i = 1; i <= nodes; ++i) {
          if (r.mesh.gateNodeCode[i] > 0) continue;  // the inlet entry holds its inflow
          EXPECT_NEAR(scaled[i], unscaled[i], 10 * tolerance * std::fabs(unscaled[i])) << "node " << i;
        }
        ++compared;
        unscaled.clear();
      },
      [&](FillRun& r) {
        const int gate = inletNode(r);
        if (r.state.unfilledNodeCount <= 0 || r.state.controlMode != 2 || gate == 0) return;
        double& inlet = r.fields.pressure[static_cast<size_t>(r.fields.equationIndex[gate])];
        if (std::fabs(inlet - r.state.gatePressure) < 1e-3 * r.state.gatePressure) return;
        EXPECT_NEAR(r.state.gatePressure / inlet, 3.0, 0.3);
        FillRun copy = r;
        copy.fields.pressure[static_cast<size_t>(copy.fields.equationIndex[gate])] = copy.state.gatePressure;
        vSolvePressureStep(copy);
        ASSERT_EQ(copy.state.converged, 1);
        unscaledIterations += copy.state.iterationNumber;
        unscaled = byNode(copy);
      });
  EXPECT_EQ(compared, 1);
  EXPECT_LT(scaledIterations, unscaledIterations);
}

TEST(PressureIteration, RigidMaterialStandsAtTheGatePressureOnceFull) {
  FlowRun f(stripMesh(10.0, 1.0, 0.2, 10));
  vPrescribeFillState(f.run, [](int) { return 2; });
  f.run.state.unfilledNodeCount = 0;
  f.run.state.controlMode = 2;
  f.run.state.gatePressure = 3e7;
  vSolvePressureStep(f.run);
  for (int k = 1; k <= 22; ++k) EXPECT_EQ(f.run.fields.pressure[k], 3e7);
  EXPECT_EQ(f.run.state.flowRate, 0.0);
}

TEST(PressureIteration, AfterTheHoldingTimeThePressureIsZero) {
  FlowRun f(stripMesh(10.0, 1.0, 0.2, 10), {}, [](FillRun& r) {
    r.material.tait[1] = {13, 0.97, 5.8e-4, 1.7e9, 4.5e-3, 0.97, 2.2e-4, 2.3e9, 3.0e-3, 378.15, 2.5e-8, 0, 0, 0};
    r.process.packingRequested = 1;
    r.process.holdingTime = 1.0;
  });
  vPrescribeFillState(f.run, [](int) { return 2; });
  InjectionState& st = f.run.state;
  st.unfilledNodeCount = 0;
  st.controlMode = 2;
  st.timeStep = 0.1;
  st.packingTime = 1.11;
  st.packingMassFlow = 0.0;
  vSolvePressureStep(f.run);
  for (int k = 1; k <= 22; ++k) EXPECT_EQ(f.run.fields.pressure[k], 0.0);
  EXPECT_EQ(st.flowRate, 1e-10);
  EXPECT_EQ(st.massFlowRate, 1e-10);
  EXPECT_EQ(st.flowChange, 1e-5);
}

// A shear-thinning melt allowed two iterations per step: the steps that end at the limit
// without meeting the tolerance are counted; the first is told at once with its change, and
// the end of the run tells the count on the console and in the report. The run goes on.
TEST(PressureIteration, StepsEndingAtTheIterationLimitAreCountedAndTold) {
  FlowRun f(stripMesh(10.0, 1.0, 0.2, 10), {.viscosity = 3e4, .powerLawIndex = 0.5, .maxIterations = 2});
  int limited = 0, firstStep = 0;
  double firstChange = 0.0;
  vRunSteps(f.run, 10000, [&](const FillRun& r) {
    if (r.state.converged == 1 || r.state.iterationNumber <= 2) return;  // met, or not iterated
    if (limited++ == 0) {
      firstStep = r.state.stepCount + 1;
      firstChange = r.state.largestPressureChange;
    }
  });
  EXPECT_EQ(f.run.state.stopRequested, 1);
  ASSERT_GE(limited, 2);
  EXPECT_EQ(f.run.state.unconvergedStepCount, limited);
  vWriteEndOfRun(f.run);
  const std::string console = f.console();
  EXPECT_NE(console.find(strFormat("\n ** Warning **  The pressure iteration of step %d ended at its limit of 2 "
                                             "iterations with a relative change of %.2le\n",
                                             firstStep, firstChange)),
            std::string::npos)
      << console;
  const std::string summary = strFormat(
      "\n ** Warning **  %d steps ended at the iteration limit of 2 without meeting the pressure tolerance; the first "
      "was step %d with a relative change of %.2le\n",
      limited, firstStep, firstChange);
  EXPECT_NE(console.find(summary), std::string::npos) << console;
  EXPECT_NE(testsupport::readFile(f.run.settings.reportPath).find(summary), std::string::npos);
}

}  // namespace
