#include "flow/pressure_solution.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "flow/element_fluidity.h"
#include "flow/element_node_row.h"
#include "flow/gate_flow_sums.h"
#include "flow/gate_windows.h"
#include "flow/pressure_acceleration.h"
#include "material_records.h"
#include "message.h"
#include "sparse_system.h"
#include "samg_codes.h"
#include "step/injection_control.h"

namespace {

// A failed solve leaves the pressures as they were; the same system is solved once more
// (it may differ after the inlet update), and a second failure ends the run.
constexpr int kFailedSolveLimit = 2;

bool bRigidFilledCavity(const FillRun& run) {
  if (run.state.unfilledNodeCount > 0) return false;
  if (run.material.materialKind == 2) return true;
  const auto& tait = run.material.tait;
  if (run.process.twoMaterial == 0) return tait[1].model == 1;
  if (run.process.twoMaterial == 1) return tait[1].model == 1 && tait[2].model == 1;
  return false;
}

// The last solution in this step's numbering: the nodes the step filled stand at the front
// pressure 0 (the numbering carried the other pressures along).
void vLastFrontPressures(FillRun& run) {
  SolutionFields& f = run.fields;
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    if (f.filledLastStep[i] == 1 && f.nodeState[i] == 2) f.pressure[static_cast<size_t>(f.equationIndex[i])] = 0.0;
  }
}

// Start pressures of the nodes this step filled, which the numbering carried in at the front
// pressure 0. Each starts at the mean of its neighbours over its flow elements: the nodes
// filled before with their pressure, the melt front with its 0. That is one sweep of the
// flow equation with equal coefficients between the filled region and the front, which puts
// the start near where the pressure falls across the last row: from 0, the first fluidities
// of the step see no gradient there and the first solution overshoots by a factor of two and
// more. Nodes filled in the same step count once they have a start, wave by wave inward from
// the old filled region; a node with neither kind of neighbour keeps 0, and so do the inlets,
// which have conditions of their own.
void vNewlyFilledStartPressures(FillRun& run) {
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const InjectionState& st = run.state;
  const int nodes = std::min(st.activeNodeCount, m.nodeElementList.rowCount());
  std::vector<int> waiting, still;
  for (int i = 1; i <= nodes; ++i) {
    if (f.filledLastStep[i] == 1 && f.nodeState[i] == 2 && m.gateNodeCode[i] <= 0 &&
        f.pressure[static_cast<size_t>(f.equationIndex[i])] == 0.0)
      waiting.push_back(i);
  }
  if (waiting.empty()) return;
  std::vector<char> known(static_cast<size_t>(nodes) + 1, 1);  // 0 while a node waits for its start
  for (int i : waiting) known[static_cast<size_t>(i)] = 0;
  std::vector<std::pair<int, double>> wave;
  while (!waiting.empty()) {
    wave.clear();
    still.clear();
    for (int i : waiting) {
      double sum = 0.0;
      int count = 0;
      for (int entry : m.nodeElementList.row(i)) {
        const int e = std::abs(entry);
        if (e > st.activeElementCount || !bInFlow(m.elementType[e])) continue;
        for (int k = 0; k < (m.node3[e] != 0 ? 3 : 2); ++k) {
          const int n = iSlotNode(m, e, k);
          if (n == i || n > nodes) continue;
          if (f.nodeState[n] == 1) {
            ++count;  // the front, at 0
          } else if (f.nodeState[n] == 2 && known[static_cast<size_t>(n)]) {
            sum += f.pressure[static_cast<size_t>(f.equationIndex[n])];
            ++count;
          }
        }
      }
      if (count > 0) wave.emplace_back(i, sum / count);
      else still.push_back(i);
    }
    if (wave.empty()) break;
    for (const auto& [i, start] : wave) {
      f.pressure[static_cast<size_t>(f.equationIndex[i])] = start;
      known[static_cast<size_t>(i)] = 1;
    }
    waiting.swap(still);
  }
}

double& rPressureOf(FillRun& run, int node) {
  return run.fields.pressure[static_cast<size_t>(run.fields.equationIndex[node])];
}

// Start pressures of a fill step whose gate pressure differs from the inlet pressure the
// last step ended at, as at the switch from flow-rate to pressure control: the pressures of
// the filled region are scaled by the ratio of the two. The flow of a power-law melt is
// homogeneous in the pressure (p -> c p scales every flux by c^(1/n)), so on the same filled
// region the pressure field over the gate pressure does not depend on the gate pressure;
// from the unscaled field the first fluidities would see the whole rise across the elements
// at the inlet and the iteration would take many steps to spread it. The largest inlet
// pressure stands for the inlets; the inlets themselves take their conditions in the solve.
void vPressureControlStartPressures(FillRun& run) {
  const InjectionState& st = run.state;
  const MeshModel& m = run.mesh;
  SolutionFields& f = run.fields;
  const int nodes = st.activeNodeCount;
  double inlet = 0.0;
  for (int i = 1; i <= nodes; ++i) {
    if (m.gateNodeCode[i] > 0 && f.nodeState[i] == 2) inlet = std::max(inlet, rPressureOf(run, i));
  }
  if (!(inlet > 0.0) || !(st.gatePressure > 0.0)) return;
  const double ratio = st.gatePressure / inlet;
  if (std::fabs(ratio - 1.0) < run.compute.pressureTolerance) return;
  for (int i = 1; i <= nodes; ++i) {
    if (f.nodeState[i] == 2 && m.gateNodeCode[i] <= 0) rPressureOf(run, i) *= ratio;
  }
}

// Largest and smallest fluidity of the flow elements; links take the largest (ten times in
// QuickFill), valve gates the largest when open and a small one when closed.
void vLinkAndValveFluidity(FillRun& run) {
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const int count = f.activeElementListCount;
  double tmax = 1e-30, tmin = 1e30;
  for (int l = 1; l <= count; ++l) {
    const int e = f.activeElements[l];
    if (m.elementType[e] < 0) continue;
    tmax = std::max(tmax, f.elementFluidity[e]);
    tmin = std::min(tmin, f.elementFluidity[e]);
  }
  if (tmax < 1e-29) tmax = 1e-4;
  const double link = run.compute.quickFill == 1 ? 10.0 * tmax : tmax;
  for (int l = 1; l <= count; ++l) {
    const int e = f.activeElements[l];
    if (bFlowConnector(m.elementType[e])) f.elementFluidity[e] = link;
  }
  const double fillPercent = run.state.fillFraction * 100.0;
  for (int l = 1; l <= count; ++l) {
    const int e = f.activeElements[l];
    const int code = m.setupElementCode[e];
    if (!(code == 0 || code >= 2)) continue;
    const int a = std::abs(m.node1[e]), b = std::abs(m.node2[e]);
    const int d = (b != 0 && rPressureOf(run, a) > rPressureOf(run, b) + 0.01) ? b : a;
    int h = 0;
    if (std::abs(m.gateNodeCode[a]) > 5 && a == d) h = a;
    else if (b != 0 && std::abs(m.gateNodeCode[b]) > 5 && b == d) h = b;
    if (h == 0) continue;
    const bool open = bWindowOpen(m.gateWindowStart1[h], m.gateWindowEnd1[h], fillPercent, kValveWindowPad) ||
                      bWindowOpen(m.gateWindowStart2[h], m.gateWindowEnd2[h], fillPercent, kValveWindowPad);
    if (open) {
      f.elementFluidity[e] = tmax;
      continue;
    }
    double closed = tmax * 1e-10;
    if (tmin < 1e10 && tmax > tmin + 1e-20) {
      if (closed > tmin + 1e-40) {
        closed = tmin * 0.01;
      } else {
        const double q = std::fabs(closed / (tmin + 1e-40));
        if (q >= 0.1) closed = q * 0.01;
      }
    }
    f.elementFluidity[e] = closed;
  }
}

double dInletDensity(const FillRun& run, double pressure) {
  const InjectionState& st = run.state;
  const int m = (run.process.twoMaterial == 1 && st.secondMaterialActive == 1 && st.runTime >= st.previousRunTime) ? 2 : 1;
  const TaitCoefficients& tait = run.material.tait[m];
  double rho = 0.0, drho = 0.0, tt = 0.0;
  vTaitDensity(tait, pressure, run.process.meltTemperature[m], tait.model, FibreMixing{}, rho, drho, tt);
  return rho;
}

// A relative change whose base is not positive (no flow) counts as no change.
double dRelativeChange(double change, double base) { return base > 0.0 ? std::fabs(change) / base : 0.0; }

// A key of its own for every pressure solution: its matrices share one pattern and differ
// only in fluidity, so the solver keeps the multigrid hierarchy through its iterations.
long iNextHierarchyKey() {
  static long last = 0;
  return ++last;
}

bool bFiniteSolution(const FillRun& run) {
  const auto& s = run.fields.previousPressure;
  for (int k = 1; k <= run.fields.equationCount; ++k) {
    if (!std::isfinite(s[static_cast<size_t>(k)])) return false;
  }
  return true;
}

// A step whose iteration ended at its limit without meeting the tolerance: counted for the
// run's summary; the first one is also told at once.
void vNoteUnconvergedStep(FillRun& run) {
  InjectionState& st = run.state;
  if (st.unconvergedStepCount++ > 0) return;
  st.firstUnconvergedStep = st.stepCount + 1;
  st.firstUnconvergedChange = st.largestPressureChange;
  vLogMessage(run.settings, 100,
              "\n ** Warning **  The pressure iteration of step %d ended at its limit of %d iterations with a relative "
              "change of %.2le\n",
              st.firstUnconvergedStep, run.compute.maxIterations, st.firstUnconvergedChange);
}

}  // namespace

bool bLastNodesFilledThisStep(const FillRun& run) {
  const InjectionState& st = run.state;
  if (st.unfilledNodeCount != 0 || run.history.fillEnded != 0 || run.material.materialKind == 2) return false;
  const auto& filled = run.fields.filledLastStep;
  return std::any_of(filled.begin() + 1, filled.begin() + st.activeNodeCount + 1, [](int v) { return v == 1; });
}

bool bMeltFlowsThisStep(const FillRun& run) { return run.state.unfilledNodeCount > 0 || bLastNodesFilledThisStep(run); }

void vNumberEquations(FillRun& run) {
  SolutionFields& f = run.fields;
  const int nodes = run.state.activeNodeCount;
  std::copy(f.pressure.begin(), f.pressure.begin() + nodes + 1, f.pressureWork.begin());
  int n = 0;
  for (int i = 1; i <= nodes; ++i) {
    if (f.nodeState[i] <= 1) continue;
    const int old = f.equationIndex[i];
    f.equationIndex[i] = ++n;
    f.pressure[static_cast<size_t>(n)] = old >= 0 && old <= nodes ? f.pressureWork[static_cast<size_t>(old)] : 0.0;
  }
  f.equationCount = n;
  for (int i = 1; i <= nodes; ++i) {
    if (f.nodeState[i] != 1) continue;
    f.equationIndex[i] = ++n;
    f.pressure[static_cast<size_t>(n)] = f.previousPressure[static_cast<size_t>(n)] = 0.0;
  }
}

void vFlowRateSource(FillRun& run) {
  const InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  if (st.controlMode != 1 || st.openGateCount <= 0) return;
  const double share = st.flowRate / st.openGateCount;
  for (int i = 1; i <= st.activeNodeCount; ++i) {
    if (run.mesh.gateNodeCode[i] > 0 && f.nodeState[i] > 1) f.rightHandSide[static_cast<size_t>(f.equationIndex[i])] -= share;
  }
}

void vNormaliseRows(FillRun& run, PressureMatrix& pm) {
  SolutionFields& f = run.fields;
  for (int r = 1; r <= pm.equationCount; ++r) {
    const int first = pm.rowStart[static_cast<size_t>(r)], last = pm.rowStart[static_cast<size_t>(r) + 1];
    if (pm.value[static_cast<size_t>(first)] >= 0.0) continue;
    for (int q = first; q < last; ++q) pm.value[static_cast<size_t>(q)] = -pm.value[static_cast<size_t>(q)];
    f.rightHandSide[static_cast<size_t>(r)] = -f.rightHandSide[static_cast<size_t>(r)];
  }
}

int iNormaliseAndSolve(FillRun& run, PressureMatrix& pm, long hierarchyKey) {
  SolutionFields& f = run.fields;
  const int n = pm.equationCount;
  vNormaliseRows(run, pm);
  SparseSystem system;
  system.unknownCount = n;
  system.entryCount = pm.entryCount;
  system.rowStart = pm.rowStart;
  system.column = pm.column;
  system.value = pm.value;
  system.rightHandSide = std::span<double>(f.rightHandSide.data(), static_cast<size_t>(n) + 1);
  system.solution = std::span<double>(f.previousPressure.data(), static_cast<size_t>(n) + 1);
  SamgControl control;
  control.hierarchyKey = hierarchyKey;
  return iSolveWithSamg(system, control);
}

void vRelaxedPressureUpdate(FillRun& run, PressureAcceleration* acceleration) {
  SolutionFields& f = run.fields;
  InjectionState& st = run.state;
  const double omega = run.compute.pressureRelaxation;
  const double tolerance = run.compute.pressureTolerance;
  st.converged = 1;
  double change = 0.0;
  std::vector<char> moved(acceleration ? static_cast<size_t>(f.equationCount) + 1 : 0, 0);
  for (int i = 1; i <= st.activeNodeCount; ++i) {
    if (f.nodeState[i] != 2) continue;
    const size_t k = static_cast<size_t>(f.equationIndex[i]);
    const double s = f.previousPressure[k];
    if (!(std::fabs(s) > 1e-20)) continue;
    const double r = std::fabs((f.pressure[k] - s) / s);
    if (!(r < tolerance)) st.converged = 0;
    change = std::max(change, r);
    if (acceleration) moved[k] = 1;
    else f.pressure[k] += omega * (s - f.pressure[k]);
  }
  st.largestPressureChange = change;
  if (acceleration && st.converged == 0) {
    const size_t n = static_cast<size_t>(f.equationCount) + 1;
    acceleration->bStep(std::span<double>(f.pressure.data(), n), std::span<const double>(f.previousPressure.data(), n),
                        moved, omega, change);
  } else if (acceleration) {
    // Converged: the plain relaxed step, as without acceleration.
    for (size_t k = 1; k < moved.size(); ++k) {
      if (moved[k]) f.pressure[k] += omega * (f.previousPressure[k] - f.pressure[k]);
    }
  }
  std::copy(f.pressure.begin() + 1, f.pressure.begin() + st.activeNodeCount + 1, f.previousPressure.begin() + 1);
}

void vGateFlowUpdate(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const int nodes = st.activeNodeCount;
  if (st.controlMode == 2 && st.unfilledNodeCount <= 0) {
    for (int i = 1; i <= nodes; ++i) {
      if (m.gateNodeCode[i] <= 0) continue;
      const size_t k = static_cast<size_t>(f.equationIndex[i]);
      f.pressure[k] = f.previousPressure[k] = st.gatePressure;
    }
    vGateFlowSum(run);
    // The flow of the ln ρ equation turns into the mass the equation of state stores over the
    // step with the logarithmic mean of the density between the inlet's step-start pressure
    // and the gate pressure; the density at the gate pressure alone overstates a rise.
    const double rho = dInletDensity(run, st.gatePressure);
    double mass = 0.0;
    for (int i = 1; i <= nodes; ++i) {
      if (m.gateNodeCode[i] <= 0) continue;
      const double start = dInletDensity(run, f.stepStartPressure[static_cast<size_t>(f.equationIndex[i])]);
      const double span = std::log(rho) - std::log(start);
      mass -= f.nodeInflow[i] * (std::fabs(span) > 1e-12 ? (rho - start) / span : rho);
    }
    st.massFlowRate = mass;
    st.flowChange = dRelativeChange(mass - st.packingMassFlow, mass);
    st.packingMassFlow = mass;
    return;
  }
  vFrontFlowSum(run);
  st.flowChange = dRelativeChange(st.flowRate - st.frontFlowRate, st.flowRate);
  double mass = 0.0;
  if (st.openGateCount > 0) {
    const double share = st.flowRate / st.openGateCount;
    for (int i = 1; i <= nodes; ++i) {
      if (m.gateNodeCode[i] <= 0) continue;
      const double p = st.controlMode == 2 ? st.gatePressure : rPressureOf(run, i);
      mass += share * dInletDensity(run, p);
    }
  }
  st.massFlowRate = mass;
}

void vSolvePressureStep(FillRun& run) { vSolvePressureStep(run, &run.phaseTimes.solution); }

void vSolvePressureStep(FillRun& run, PressureSolveTimes* times) {
  using Clock = std::chrono::steady_clock;
  PressureSolveTimes local;
  PressureSolveTimes& t = times ? *times : local;
  auto since = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  ComputeParameters& c = run.compute;
  const ProcessConditions& p = run.process;
  const MeshModel& m = run.mesh;
  const int nodes = st.activeNodeCount;

  const bool lastFront = bLastNodesFilledThisStep(run);
  if (!lastFront && bRigidFilledCavity(run)) {
    // A melt that cannot be compressed stands at the gate pressure once the cavity is full.
    for (int k = 1; k <= nodes; ++k) f.pressure[k] = f.previousPressure[k] = st.gatePressure;
    st.flowRate = st.massFlowRate = 0.0;
    return;
  }
  // The Picard map of a power-law melt, p -> p^(1 - 1/n), contracts under relaxation only for
  // ω < 2n; ω = n removes the leading error term. A larger factor makes the iteration
  // diverge, so the factor is held at the power-law index of the melt.
  if (c.pressureRelaxation > c.relaxationCap) c.pressureRelaxation = c.relaxationCap;

  // The step-start pressures and the switch-over snapshot are taken in the numbering of
  // this solution, which the compressibility terms read them by.
  auto mark = Clock::now();
  vNumberEquations(run);
  if (lastFront) vLastFrontPressures(run);
  std::copy(f.pressure.begin() + 1, f.pressure.begin() + nodes + 1, f.stepStartPressure.begin() + 1);
  if (st.fillFraction >= p.switchOverFraction && st.stepCount > 0 && run.history.switchOverSaved == 0) {
    for (int i = 1; i <= nodes; ++i) f.switchOverNodePressure[i] = rPressureOf(run, i);
  }
  if (lastFront) {
    std::copy(f.pressure.begin() + 1, f.pressure.begin() + nodes + 1, f.previousPressure.begin() + 1);
    st.iterationNumber = 0;
    vGateFlowUpdate(run);
    if (st.controlMode == 2) {
      for (int i = 1; i <= nodes; ++i) {
        if (m.gateNodeCode[i] > 0) rPressureOf(run, i) = st.gatePressure;
      }
    }
    t.numbering += since(mark);
    return;
  }

  if (st.unfilledNodeCount > 0) vNewlyFilledStartPressures(run);
  if (st.unfilledNodeCount > 0 && st.controlMode == 2) vPressureControlStartPressures(run);
  PressureMatrix matrix;
  vBuildPressurePattern(run, matrix);
  t.numbering += since(mark);
  const bool pressureControl = st.controlMode == 2;
  std::vector<int> inletNodes;  // the open inlets, in ascending node order
  for (int i = 1; i <= nodes; ++i) {
    if (m.gateNodeCode[i] > 0) inletNodes.push_back(i);
  }
  std::vector<double> saved(inletNodes.size(), 0.0);
  const long hierarchyKey = iNextHierarchyKey();
  PressureAcceleration acceleration;
  bool holdingOver = false, cycleLimitLogged = false;
  int failures = 0;
  st.iterationNumber = 1;
  while (st.iterationNumber <= c.maxIterations) {
    if (p.packingRequested == 1 && bHoldingOver(run)) {
      st.massFlowRate = st.flowRate = 1e-10;
      st.flowChange = st.largestPressureChange = 1e-5;
      for (int k = 1; k <= nodes; ++k) f.pressure[k] = f.previousPressure[k] = 0.0;
      holdingOver = true;
      break;
    }
    // Under pressure control an inlet entry holds its inflow; the fluidity sees the gate
    // pressure there.
    if (pressureControl) {
      for (size_t g = 0; g < inletNodes.size(); ++g) {
        saved[g] = rPressureOf(run, inletNodes[g]);
        rPressureOf(run, inletNodes[g]) = st.gatePressure;
      }
    }
    std::fill(f.rightHandSide.begin(), f.rightHandSide.begin() + f.equationCount + 1, 0.0);
    mark = Clock::now();
    ompElementFluidity(run);
    vLinkAndValveFluidity(run);
    t.fluidity += since(mark);
    vFlowRateSource(run);
    if (pressureControl) {
      for (size_t g = 0; g < inletNodes.size(); ++g) rPressureOf(run, inletNodes[g]) = saved[g];
      if (st.iterationNumber == 1 && st.openGateCount > 0) {
        for (int i : inletNodes) rPressureOf(run, i) = st.flowRate / st.openGateCount;
      }
    }
    vAssemblePressureMatrix(run, matrix, &t.elements, &t.scatter);
    const int code = iNormaliseAndSolve(run, matrix, hierarchyKey);
    const SamgSolveReport report = samgLastSolveReport();
    t.check += report.checkSeconds;
    t.setup += report.setupSeconds;
    t.solve += report.solveSeconds;
    t.solverIterations += report.iterations;
    ++t.iterations;
    mark = Clock::now();
    if (code > 0 || !bFiniteSolution(run)) {
      // The solution is not relaxed into the pressures: they stay as they were.
      std::copy(f.pressure.begin() + 1, f.pressure.begin() + nodes + 1, f.previousPressure.begin() + 1);
      st.converged = 0;
      ++failures;
      vLogMessage(run.settings, 100, "\n ** Warning **  The pressure solution failed (solver code %d) in iteration %d\n",
                  code, st.iterationNumber);
      if (failures >= kFailedSolveLimit) {
        vLogMessage(run.settings, 1,
                    "\n !! Error !!  The pressure equation cannot be solved (solver code %d, %d equations)\n", code,
                    f.equationCount);
        vStopRun();
      }
    } else {
      if (code < 0 && !cycleLimitLogged) {
        vLogMessage(run.settings, 100, "\n ** Warning **  The pressure solution reached its cycle limit\n");
        cycleLimitLogged = true;
      }
      vRelaxedPressureUpdate(run, &acceleration);
    }
    t.relaxation += since(mark);
    if (pressureControl) {
      double sum = 0.0;
      for (int i : inletNodes) sum += rPressureOf(run, i);
      st.flowRate = sum;
    }
    if (st.converged == 1) break;
    if (c.pressureRelaxation <= 0.1) c.pressureRelaxation = 0.1;
    if (c.relaxationCap < 0.1) c.pressureRelaxation = c.relaxationCap;
    if (c.quickFill == 1 && st.unfilledNodeCount > 0) break;
    ++st.iterationNumber;
  }
  vReleaseSamgHierarchy();  // the next solution has a pattern of its own
  if (!holdingOver && st.converged != 1 && st.iterationNumber > c.maxIterations) vNoteUnconvergedStep(run);
  // Closed and sequential gates do not pull melt back: a negative pressure there is cleared.
  // Once the cavity is full, a melt that the gate no longer feeds and that shrinks as it cools
  // parts from the wall instead of pulling on it: its pressure is held at 0 (gauge) at every
  // node but the open inlets, whose entries hold their inflows here.
  const bool full = st.unfilledNodeCount <= 0;
  for (int i = 1; i <= nodes; ++i) {
    if (f.nodeState[i] <= 1 || m.gateNodeCode[i] > 0 || (m.gateNodeCode[i] == 0 && !full)) continue;
    const size_t k = static_cast<size_t>(f.equationIndex[i]);
    if (f.previousPressure[k] < 0.0) f.pressure[k] = f.previousPressure[k] = 0.0;
  }
  if (!holdingOver) vGateFlowUpdate(run);
  if (pressureControl) {
    for (int i : inletNodes) rPressureOf(run, i) = st.gatePressure;
  }
}
