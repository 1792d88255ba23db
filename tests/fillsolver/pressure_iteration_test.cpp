// The relaxed pressure iteration: its relaxation rules, the solver's return code, the rigid
// cavity and the end of holding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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

// The pressure of every filled node by node number (0 elsewhere), whatever the numbering.
std::vector<double> pressuresByNode(const FillRun& r) {
  const int nodes = r.mesh.modelNodeCount;
  std::vector<double> p(static_cast<size_t>(nodes) + 1, 0.0);
  for (int i = 1; i <= nodes; ++i)
    if (r.fields.nodeState[i] == 2) p[i] = r.fields.pressure[static_cast<size_t>(r.fields.equationIndex[i])];
  return p;
}

// Iterations of a fill and of its reference starts, and the steps compared.
struct StartComparison {
  int startedIterations = 0, referenceIterations = 0, compared = 0;
};

// Runs the fill of `run`. Before each pressure solution that `reference` takes (it changes a
// copy of the run into the reference start and returns true), the copy is solved; after the
// real solution every filled node must agree with the copy within 10x the stop tolerance (the
// inlets under pressure control hold their inflows, not pressures, and are left out).
StartComparison compareWithReferenceStarts(FillRun& run, double tolerance,
                                           const std::function<bool(FillRun& copy)>& reference) {
  StartComparison c;
  std::vector<double> expected;
  vRunSteps(
      run, 10000,
      [&](const FillRun& r) {
        if (expected.empty()) return;
        c.startedIterations += r.state.iterationNumber;
        const std::vector<double> started = pressuresByNode(r);
        for (size_t i = 1; i < started.size(); ++i) {
          if (r.state.controlMode == 2 && r.mesh.gateNodeCode[i] > 0) continue;
          EXPECT_NEAR(started[i], expected[i], 10 * tolerance * std::fabs(expected[i]))
              << "step " << r.state.stepCount << ", node " << i;
        }
        ++c.compared;
        expected.clear();
      },
      [&](FillRun& r) {
        FillRun copy = r;
        if (!reference(copy)) return;
        vSolvePressureStep(copy);
        ASSERT_EQ(copy.state.converged, 1);
        c.referenceIterations += copy.state.iterationNumber;
        expected = pressuresByNode(copy);
      });
  return c;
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
  const StartComparison c = compareWithReferenceStarts(f.run, tolerance, [](FillRun& copy) {
    if (copy.state.unfilledNodeCount <= 0 || copy.state.controlMode != 1) return false;
    std::fill(copy.fields.filledLastStep.begin(), copy.fields.filledLastStep.end(), 0);
    return true;
  });
  EXPECT_GE(c.compared, 20);
  EXPECT_LT(c.startedIterations, c.referenceIterations);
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
  const StartComparison c = compareWithReferenceStarts(f.run, tolerance, [](FillRun& copy) {
    InjectionState& st = copy.state;
    if (st.unfilledNodeCount <= 0 || st.controlMode != 2) return false;
    int switched = 0;
    for (int i = 1; i <= copy.mesh.modelNodeCount; ++i) {
      if (copy.mesh.gateNodeCode[i] <= 0) continue;
      double& inlet = copy.fields.pressure[static_cast<size_t>(copy.fields.equationIndex[i])];
      if (std::fabs(inlet - st.gatePressure) < 1e-3 * st.gatePressure) continue;
      EXPECT_NEAR(st.gatePressure / inlet, 3.0, 0.3);
      inlet = st.gatePressure;
      ++switched;
    }
    return switched > 0;
  });
  EXPECT_EQ(c.compared, 1);
  EXPECT_LT(c.startedIterations, c.referenceIterations);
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
