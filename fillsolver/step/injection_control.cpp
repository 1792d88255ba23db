#include "step/injection_control.h"

#include <algorithm>

#include "flow/gate_windows.h"
#include "message.h"

namespace {

// Packing: the gate pressure follows the packing profile over the holding time, as a share
// of the maximum injection pressure (mode 1) or of the switch-over pressure (mode 2); once
// the holding time has passed, the gate is released (pressure 0).
//
// The packing clock runs on the analysis clock from the switch: a step reads the profile at
// the time since the switch at its start, and `packingTime` is that time at the end of the
// step. After the fill the step of the packing table that would pass the end of the holding
// time or of the packing is shortened to end on it. During a pressure-controlled fill the
// step's length is not known before the front has moved: the clock stands at the step's start.
int iPackingBranch(FillRun& run, bool stepFollows) {
  InjectionState& st = run.state;
  const ProcessConditions& p = run.process;
  if (st.packingClockStarted == 0) {
    st.packingClockStarted = 1;
    st.switchTime = st.time;
  }
  const double since = st.time - st.switchTime;
  ++st.packingStepCount;
  double end = since;
  if (st.unfilledNodeCount == 0) {
    vPackingStepFactor(run);
    end = since + st.timeStep;
    double mark = end;
    for (double m : {p.holdingTime, p.totalPackingTime}) {
      if (since < m - kPackingClockTolerance && end >= m - kPackingClockTolerance) mark = std::min(mark, m);
    }
    if (mark < end) {
      st.timeStep = mark - since;
      end = mark;
    }
  }
  st.packingTime = stepFollows ? end : since;
  // Without a holding time the whole profile has passed at once.
  const double r = p.holdingTime > 0.0 ? since / p.holdingTime
                   : p.pressureProfileCount >= 1 ? p.profileTime[static_cast<size_t>(p.pressureProfileCount)]
                                                 : 0.0;
  const double factor = dProfileValue(p.profileTime, p.profilePressure, p.pressureProfileCount, r);
  if (p.pressureProfileMode == 1) st.gatePressure = p.maxInjectionPressure * factor;
  else if (p.pressureProfileMode == 2) st.gatePressure = st.switchOverPressure * factor;
  if (st.gatePressure > p.maxInjectionPressure) st.gatePressure = p.maxInjectionPressure;
  if (bHoldingOver(run)) {
    st.gatePressure = 0.0;
    const MeshModel& m = run.mesh;
    for (int i = 1; i <= st.activeNodeCount; ++i) {
      if (m.gateNodeCode[i] > 0) run.fields.pressure[static_cast<size_t>(run.fields.equationIndex[i])] = 0.0;
    }
  }
  // The short-shot reference of a fill under the packing profile from its first step.
  if (st.unfilledNodeCount > 0 && st.fillStepCount == 1) st.initialFlowRate = st.flowRate;
  return 2;
}

// Filling: the ram-speed profile by stroke (mode 1) or by time (mode 2), or the maximum
// injection pressure (mode 0, which the run enters for good once the inlet pressure reaches
// the maximum).
int iFillingBranch(FillRun& run) {
  InjectionState& st = run.state;
  ProcessConditions& p = run.process;
  int mode = st.controlMode;
  st.switchOverPressure = st.inletPressure;
  if (st.inletPressure > p.maxInjectionPressure - 1e-5) p.ramSpeedMode = 0;
  switch (p.ramSpeedMode) {
    case 1: {
      const double speed = dProfileValue(p.ramStroke, p.ramSpeed, p.ramSpeedCount, st.fillFraction);
      st.flowRate = speed * p.maxFlowRate * dModelFlowFactor(run);
      mode = 1;
      break;
    }
    case 2: {
      const double s = p.fillTime > 0.0 ? st.time / p.fillTime : 0.0;
      double area = 0.0;
      for (int k = 2; k <= p.ramSpeedCount; ++k) {
        area += (p.ramSpeed[static_cast<size_t>(k)] + p.ramSpeed[static_cast<size_t>(k) - 1]) * 0.5 *
                (p.ramStroke[static_cast<size_t>(k)] - p.ramStroke[static_cast<size_t>(k) - 1]);
      }
      const double speed = dProfileValue(p.ramStroke, p.ramSpeed, p.ramSpeedCount, s);
      const double mean = p.fillTime > 0.0 ? st.cavityVolume / p.fillTime : 0.0;
      st.flowRate = mean * speed / (area > 0.0 ? area : 1.0);
      mode = 1;
      break;
    }
    case 0:
      if (st.inletPressure >= p.maxInjectionPressure && st.controlMode == 1) {
        vLogMessage(run.settings, 1, "\n ** Warning C1002 **  Pressure has reached the max. inject pressure %5.1lf Mpa\n",
                    p.maxInjectionPressure / 1e7);
      }
      st.gatePressure = p.maxInjectionPressure;
      mode = 2;
      break;
    default:
      break;
  }
  // A speed of 0 where the melt stands would give a time step of no end: no node would ever
  // fill and the run would step for ever at the same instant.
  if (mode == 1 && st.unfilledNodeCount > 0 && !(st.flowRate > 0.0)) {
    vLogMessage(run.settings, 1, "\n !! Error !!  The ram-speed profile gives no flow at %.1lf %% of the filling\n",
                100.0 * (p.ramSpeedMode == 2 && p.fillTime > 0.0 ? st.time / p.fillTime : st.fillFraction));
    vStopRun();
  }
  if (st.unfilledNodeCount > 0 && st.pressureHoldActive == 1) {
    st.gatePressure = st.heldGatePressure;
    mode = 2;
  }
  if (st.fillStepCount == 1) st.initialFlowRate = st.flowRate;
  return mode;
}

}  // namespace

double dProfileValue(const std::vector<double>& abscissa, const std::vector<double>& value, int count, double x) {
  if (count < 1) return 1.0;
  if (count == 1) return value[1];
  int b = count;
  for (int k = 2; k <= count; ++k) {
    if (abscissa[static_cast<size_t>(k)] > x) {
      b = k;
      break;
    }
  }
  const double x0 = abscissa[static_cast<size_t>(b) - 1], x1 = abscissa[static_cast<size_t>(b)];
  const double y0 = value[static_cast<size_t>(b) - 1], y1 = value[static_cast<size_t>(b)];
  if (x1 == x0) return y1;
  return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}

void vPackingStepFactor(FillRun& run) {
  InjectionState& st = run.state;
  const int k = st.stepCount - st.fillStepCount;
  static constexpr struct {
    int upTo;
    double step;
  } kTable[] = {{2, 0.01}, {4, 0.02}, {6, 0.05}, {8, 0.1}, {10, 0.2}, {15, 0.4}, {20, 0.6}, {25, 0.8}};
  st.timeStep = 1.0;
  for (const auto& row : kTable) {
    if (k <= row.upTo) {
      st.timeStep = row.step;
      break;
    }
  }
}

bool bHoldingOver(const FillRun& run) {
  return run.state.packingTime > run.process.holdingTime + kPackingClockTolerance;
}

void vInjectionControl(FillRun& run, bool stepFollows) {
  InjectionState& st = run.state;
  ProcessConditions& p = run.process;
  MeshModel& m = run.mesh;
  if (st.inletGateCount <= 0) {
    // Nothing could take the flow of the machine.
    vLogMessage(run.settings, 1, "\n !! Error D4001 !!  No inlet gate is specified\n");
    vStopRun();
  }
  const double u = st.cavityVolume;
  const int v = st.unfilledNodeCount;
  if (v == 0) {
    st.filledVolume = u;
    p.ramSpeedMode = 0;
  }
  st.fillFraction = u > 0.0 ? st.filledVolume / u + 1e-30 : 1.0;
  // A switch-over fraction of 0 puts the gate on the packing profile from the first step on.
  int mode = (st.fillFraction >= p.switchOverFraction && st.stepCount >= 1) ? iPackingBranch(run, stepFollows)
                                                                            : iFillingBranch(run);

  // Common tail: the model's own counts and gate codes, then the rules of the step.
  const int nodeCount = m.modelNodeCount, elementCount = m.modelElementCount;
  st.activeElementCount = elementCount;
  st.activeNodeCount = nodeCount;
  st.openGateCount = st.inletGateCount;
  for (int i = 1; i <= nodeCount; ++i) m.gateNodeCode[i] = m.boundaryCode[i];
  if (p.switchOverFraction < 0.001) mode = 2;
  st.controlMode = mode;

  bool windows = mode == 2;
  if (p.gateSequenceMode == 1) {
    if (st.inletGateCount == 1) {
      for (int i = 1; i <= nodeCount; ++i) {
        if (m.gateNodeCode[i] == 1) m.gateNodeCode[i] = -10;
      }
    } else if (mode == 1) {
      // Sequential gates under flow-rate control: the machine feeds the common injection node
      // N + 1, which reaches the inlets only through the links the set-up made.
      for (int i = 1; i <= nodeCount; ++i) {
        if (m.gateNodeCode[i] == 1) m.gateNodeCode[i] = -10;
        else if (m.gateNodeCode[i] > 1) m.gateNodeCode[i] = 1;
      }
      for (int i = 1; i <= nodeCount; ++i) {
        if (m.gateNodeCode[i] == 1 && m.gateType[i] > 1) m.gateNodeCode[i] = -20;
      }
      st.activeElementCount = elementCount + st.inletLinkCount;
      st.activeNodeCount = nodeCount + 1;
      m.gateNodeCode[nodeCount + 1] = 2;
      st.openGateCount = 1;
      windows = false;
    }
  }
  if (windows) {
    st.openGateCount = 0;
    const double percent = v > 0 ? st.fillFraction * 100.0 : 1.0;
    for (int i = 1; i <= st.activeNodeCount; ++i) {
      if (m.boundaryCode[i] > 1) {
        const bool open =
            bWindowOpen(m.gateWindowStart1[i], m.gateWindowEnd1[i], percent, kInjectionWindowPad) ||
            bWindowOpen(m.gateWindowStart2[i], m.gateWindowEnd2[i], percent, kInjectionWindowPad);
        m.gateNodeCode[i] = open ? 2 : -1;
        if (open) ++st.openGateCount;
      } else if (m.boundaryCode[i] == 1) {
        m.gateNodeCode[i] = -10;
      }
    }
  }
  if (st.stepCount <= 1) {
    for (int i = 1; i <= st.activeNodeCount; ++i) {
      if (m.gateNodeCode[i] > 1 && run.fields.nodeState[i] < 1) run.fields.nodeState[i] = 1;
    }
  }
}

double dModelFlowFactor(const FillRun& run) {
  if (run.settings.modelStyle == 0) return 1.0;
  const double ratio = run.mesh.shellVolumeRatio;
  return ratio > 0.0 ? ratio : 2.0;
}
