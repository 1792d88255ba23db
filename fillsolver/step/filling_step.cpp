#include "step/filling_step.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "flow/element_node_row.h"
#include "flow/gate_flow_sums.h"
#include "message.h"
#include "platform.h"
#include "results/design_advice.h"
#include "results/end_of_fill_fields.h"
#include "results/fibre_results.h"
#include "results/fill_results.h"
#include "results/nodal_completion.h"
#include "results/thermoset_results.h"
#include "results/velocity_results.h"
#include "step/front_start_values.h"
#include "step/injection_control.h"
#include "step/quick_fill_step.h"

namespace {

constexpr double kGatePressureFloor = 1e6;  // dyn/cm²
constexpr double kNoLimitStep = 100000.0;   // s, when no front node limits the step
constexpr double kIdleNodeStep = 1000.0;    // s, limit of a front node without inflow

int iNodeCount(const MeshModel& m, int e) { return m.node3[e] != 0 ? 3 : 2; }

// Marks the node-element entries of the elements the melt has touched (negative entries):
// for every front node, each of its flow elements with a node whose state is above `floor`.
void vMarkReachedElements(FillRun& run, int floor) {
  MeshModel& m = run.mesh;
  const SolutionFields& f = run.fields;
  const int nodes = std::min(run.state.activeNodeCount, m.nodeElementList.rowCount());
  for (int i = 1; i <= nodes; ++i) {
    if (f.nodeState[i] != 1) continue;
    for (int& entry : m.nodeElementList.row(i)) {
      if (entry <= 0 || m.elementType[entry] < 0) continue;
      for (int k = 0; k < iNodeCount(m, entry); ++k) {
        if (f.nodeState[iSlotNode(m, entry, k)] > floor) {
          entry = -entry;
          break;
        }
      }
    }
  }
}

// Front nodes whose fill passed the threshold become filled nodes with their fill time and
// the next fill-order number.
void vMarkNewlyFilled(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  for (int i = 1; i <= st.activeNodeCount; ++i) f.newlyFilled[i] = 0;
  for (int i = 1; i <= st.activeNodeCount; ++i) {
    if (f.nodeState[i] != 1 || !(f.nodeFill[i] > st.fillThreshold)) continue;
    f.newlyFilled[i] = 1;
    f.filledLastStep[i] = 1;
    f.nodeState[i] = 2;
    f.nodeFillTime[i] = static_cast<float>(st.time + st.timeStep);
    f.equationIndex[i] = ++f.fillOrderCount;
    --st.unfilledNodeCount;
  }
}

// The results of the part filled so far, as a fill that ends early leaves them.
void vWritePartFilledResults(FillRun& run) {
  InjectionState& st = run.state;
  RunSettings& s = run.settings;
  st.activeNodeCount = run.mesh.modelNodeCount;
  st.activeElementCount = run.mesh.modelElementCount;
  // The front end may be reading the filling results: wait until they can be opened, then
  // write the results of the part filled so far.
  if (bFileExists(s.fillResultsPath)) vWaitForFillResultsFile(run);
  if (run.material.materialKind == 2) {
    vWriteThermosetFillResults(run, 0);
  } else {
    vFixGateTemperatures(run);
    vEndOfFillFields(run, gapTemperatureColumnSolvers());
    vWriteFillResults(run);
    vWriteVelocityResults(run);
    if (run.process.fibreFilled == 1) vWriteFibreResults(run, 0);
  }
}

// The short shot: the flow has fallen to the short-shot fraction of the first step's. The
// results so far are kept, the advice is written and the run ends with status 1.
[[noreturn]] void vShortShot(FillRun& run, int firstInlet) {
  RunSettings& s = run.settings;
  vWritePartFilledResults(run);
  vLogMessage(s, 1, "\n !! Error C2005 !!  A Short-Shot has occurred during the Flow Process\n");
  vWriteShortShotAdvise(run);
  const double inletPressure =
      firstInlet > 0 ? run.fields.pressure[static_cast<size_t>(run.fields.equationIndex[firstInlet])] : 0.0;
  vLogMessage(s, 1, " The flow rate is less than %lf of initial flow rate.\n", run.compute.shortShotFraction);
  vLogMessage(s, 1, " Inlet Gate Pres.= %.2lf Mpa Is too Small\n", inletPressure / 1e7);
  vLogMessage(s, 1, "\n ** CPU Time     **  : %.2lf sec\n",
              std::fabs(static_cast<double>(run.platform.clockMs() - s.startClock)) * 0.001);
  vStopRun(false, 1);
}

[[noreturn]] void vUnreachableRegion(FillRun& run) {
  vLogMessage(run.settings, 1,
              "\n !! Error !!  No melt front is left while %d nodes are unfilled: part of the model is not connected to "
              "an inlet gate\n",
              run.state.unfilledNodeCount);
  vStopRun();
}

}  // namespace

void vFillingStep(FillRun& run) {
  InjectionState& st = run.state;
  const ProcessConditions& p = run.process;
  vMarkReachedElements(run, 0);
  // The nodes this step fills, kept through the step's passes (the air traps read them).
  std::fill(run.fields.filledLastStep.begin(), run.fields.filledLastStep.end(), 0);
  st.previousRunTime = st.runTime;
  st.secondMaterialActive = 1;
  vInjectionControl(run);
  for (;;) {
    if (st.controlMode == 1) {
      vFlowRateStep(run);
    } else if (st.controlMode == 2) {
      vPressureStep(run);
      if (st.gatePressure <= kGatePressureFloor) st.gatePressure = kGatePressureFloor;
    }
    st.fillFraction = st.filledVolume / st.cavityVolume + 1e-10;
    // The step is the model's volume over the model's flow: the time of the part.
    st.lastTimeStep = st.timeStep;
    st.time += st.timeStep;
    st.runTime += st.timeStep;
    if (!(st.fillFraction >= p.switchOverFraction && st.controlMode == 1)) break;
    // A pass that filled the last nodes ends the filling; the end of fill switches to packing.
    if (st.unfilledNodeCount == 0) break;
    // The pass that crossed the switch-over is followed by a pressure-controlled pass.
    vInjectionControl(run);
    if (st.controlMode != 2) break;
  }
  vMarkReachedElements(run, 1);
}

void vFlowRateStep(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const bool quick = run.compute.quickFill == 1;
  const int nodes = st.activeNodeCount;
  const int listed = std::min(nodes, m.nodeElementList.rowCount());
  if (quick) {
    std::fill(f.nodeInflow.begin() + 1, f.nodeInflow.begin() + nodes + 1, 0.0);
    std::fill(f.elementFlux.begin() + 1, f.elementFlux.begin() + st.activeElementCount + 1, 0.0);
    for (int e = 1; e <= st.activeElementCount; ++e) {
      for (int k = 0; k < iNodeCount(m, e); ++k) {
        const int n = iSlotNode(m, e, k);
        const double q = std::fabs(dElementNodeFlux(run, n, e));
        f.nodeInflow[n] += q;
        f.elementFlux[e] += q;
      }
    }
  }
  // The time step that fills the first front node.
  st.timeStep = kNoLimitStep;
  const double share = st.openGateCount > 0 ? st.flowRate / st.openGateCount : 0.0;
  for (int i = 1; i <= nodes; ++i) {
    if (f.nodeState[i] != 1) continue;
    // The inflow of a front node is that of this step.
    if (!quick) f.nodeInflow[i] = 0.0;
    if (m.gateNodeCode[i] > 0) f.nodeInflow[i] += share;
    if (!quick && i <= listed) {
      for (int entry : m.nodeElementList.row(i)) {
        const int e = std::abs(entry);
        if (e > st.activeElementCount) continue;
        const double term = dElementNodeFlux(run, i, e);
        if (term > 1e-20) f.nodeInflow[i] += term;
      }
    }
    const double limit = f.nodeInflow[i] < st.minimumInflow
                             ? kIdleNodeStep
                             : (1.0 - f.nodeFill[i]) * f.nodeVolume[i] / f.nodeInflow[i];
    st.timeStep = std::min(st.timeStep, limit);
  }
  if (quick) vQuickFillStep(run);
  for (int i = 1; i <= nodes; ++i) {
    if (f.nodeState[i] != 1) continue;
    f.nodeFill[i] = f.nodeVolume[i] > 0.0 ? f.nodeFill[i] + st.timeStep * f.nodeInflow[i] / f.nodeVolume[i] : 1.0;
    if (f.nodeFill[i] > st.fillThreshold) f.nodeFill[i] = 1.0;
  }
  if (st.unfilledNodeCount > 0) {
    // The time step is the volume filled over the injection flow.
    double sum = 0.0;
    for (int i = 1; i <= nodes; ++i) sum += f.nodeVolume[i] * f.nodeFill[i];
    st.filledVolumeSum = sum;
    const double rate =
        st.controlMode == 2 ? std::min(st.flowRate, run.process.maxFlowRate * dModelFlowFactor(run)) : st.flowRate;
    st.timeStep = rate > 0.0 ? (sum - st.filledVolume) / rate : 0.0;
    st.filledVolume = sum;
  }
  vMarkNewlyFilled(run);
  vUpdateFillState(run);
  vSecondMaterialFront(run);
  if (st.unfilledNodeCount > 1 && st.filledVolume < 0.9999 * st.cavityVolume &&
      std::none_of(f.nodeState.begin() + 1, f.nodeState.begin() + nodes + 1, [](int s) { return s == 1; })) {
    vUnreachableRegion(run);
  }
}

void vPressureStep(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const int nodes = st.activeNodeCount;
  int firstInlet = 0;
  for (int i = 1; i <= nodes && firstInlet == 0; ++i) {
    if (m.gateNodeCode[i] > 0) firstInlet = i;
  }
  if (firstInlet > 0) {
    double& p = f.pressure[static_cast<size_t>(f.equationIndex[firstInlet])];
    if (p <= 1e-10) p = st.gatePressure;
  }
  if (st.unfilledNodeCount == 0) {
    vUpdateFillState(run);
    return;
  }
  // The short-shot test needs the flow of a solved step to compare with.
  if (st.fillStepCount >= 1) {
    if (st.initialFlowRate < 1e-5) st.initialFlowRate = 30.0;
    if (run.compute.shortShotFraction >= st.flowRate / st.initialFlowRate) vShortShot(run, firstInlet);
  }
  // The first pressure pass fills the open inlets (the front nodes of the start); a gate that
  // opens later fills at its opening, and leaves the unfilled count with its fill time and
  // fill-order number as every filled node does.
  const bool firstPass = st.unfilledNodeCount == st.activeNodeCount;
  for (int i = 1; i <= nodes; ++i) {
    if (m.gateNodeCode[i] <= 0) continue;
    if (!firstPass && f.nodeState[i] < 2) {
      f.nodeFillTime[i] = static_cast<float>(st.time);
      f.equationIndex[i] = ++f.fillOrderCount;
      f.filledLastStep[i] = 1;
      --st.unfilledNodeCount;
    }
    f.nodeState[i] = 2;
    f.nodeFill[i] = 1.0;  // the inlet holds melt from now on
  }
  if (firstPass) st.unfilledNodeCount -= st.openGateCount;
  vFlowRateStep(run);
}

void vUpdateFillState(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  std::fill(f.activeVolume.begin() + 1, f.activeVolume.begin() + st.activeNodeCount + 1, 0.0);
  vMarkNewlyFilled(run);
  int count = 0;
  for (int e = 1; e <= st.activeElementCount; ++e) {
    if (!bInFlow(m.elementType[e])) continue;
    const int nn = iNodeCount(m, e);
    bool reached = false;
    for (int k = 0; k < nn; ++k) reached = reached || f.nodeState[iSlotNode(m, e, k)] == 2;
    if (!reached) continue;
    double share;
    if (bFlowConnector(m.elementType[e])) share = 1e-30;
    else if (nn == 2) share = std::numbers::pi / 2.0 * m.thickness[e] * m.thickness[e] / 4.0 * m.elementSize[e];
    else share = m.thickness[e] * m.elementSize[e] / 3.0;
    f.activeElements[++count] = e;
    for (int k = 0; k < nn; ++k) {
      const int n = iSlotNode(m, e, k);
      f.activeVolume[n] += share;
      if (f.nodeState[n] == -1) f.nodeState[n] = 100;
    }
  }
  f.activeElementListCount = count;
}

void vCheckFillProgress(FillRun& run, FillProgress& progress) {
  const InjectionState& st = run.state;
  if (st.unfilledNodeCount <= 0) return;
  // A nan compares as no advance.
  if (st.fillFraction > progress.fillFraction) {
    progress.fillFraction = st.fillFraction;
    progress.stalledSteps = 0;
    return;
  }
  if (++progress.stalledSteps < kStalledStepLimit) return;
  vLogMessage(run.settings, 1,
              "\n !! Error !!  The fill makes no progress: %d steps without advance at %.4lf %% filled and %.4le s\n",
              progress.stalledSteps, st.fillFraction * 100.0, st.time);
  vWritePartFilledResults(run);
  vStopRun();
}
