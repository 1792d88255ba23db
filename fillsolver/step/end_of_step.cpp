#include "step/end_of_step.h"

#include <algorithm>

#include "message.h"
#include "step/injection_control.h"

namespace {

// The part of the end-of-step control that moves the run on: switch-over mark, inlet
// pressure of the step, step counters, the fill-completion test and the end of filling
// (the run stops there unless packing is requested). The progress row, the histories and the
// result writers come with the result files.
void vEndOfStepControl(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  ResultHistory& h = run.history;
  const ProcessConditions& p = run.process;
  const MeshModel& m = run.mesh;
  const int s = st.stepCount;
  const int n = m.modelNodeCount;
  if (st.fillFraction >= p.switchOverFraction && s >= 1) h.switchOverSaved = 1;
  const int keptNodes = st.activeNodeCount, keptElements = st.activeElementCount;
  st.activeNodeCount = n;
  st.activeElementCount = m.modelElementCount;

  st.unfilledNodeCount = std::max(st.unfilledNodeCount, 0);
  int reached = 0;
  for (int i = 1; i <= n; ++i) reached += f.nodeState[i] >= 1 ? 1 : 0;
  if (st.controlMode == 2) {
    for (int k = 1; k <= n; ++k) f.pressure[k] = std::min(f.pressure[k], st.gatePressure);
  }
  st.inletPressure = n > 0 ? *std::max_element(f.pressure.begin() + 1, f.pressure.begin() + n + 1) : 0.0;
  if (st.inletPressure > p.maxInjectionPressure) st.inletPressure = p.maxInjectionPressure + 1.0;
  const double filled = st.cavityVolume > 0.0 ? st.filledVolume / st.cavityVolume : 1.0;

  st.stepCount = s + 1;
  if (st.unfilledNodeCount > 0) ++st.fillStepCount;
  else ++st.packingStepCount;

  h.fillComplete = (reached == n || filled >= 0.9999 || st.unfilledNodeCount <= 1) ? 1 : 0;
  if (h.fillComplete == 1 && h.fillEnded == 0) {
    if (p.packingRequested == 1) {
      const bool shell = run.settings.modelStyle != 0;
      vLogMessage(run.settings, 1, shell ? "\n# FILLHOLD/Varid3U Thermoplastic Filling process is end.\n"
                                         : "\n# FILLHOLD/Surface Thermoplastic Filling process is end.\n");
      vLogMessage(run.settings, 1,
                  shell ? "\n# FILLHOLD/Varid3U Thermoplastic Packing process is beginning ......\n\n"
                        : "\n# FILLHOLD/Surface Thermoplastic Packing process is beginning ......\n\n");
      vLogMessage(run.settings, 1, "\n# PACK ANALYSIS #\n");
      for (int i = 1; i <= n; ++i) {
        h.endOfFillPressure[i] = f.pressure[i];
        h.savedEquationIndex[i] = f.equationIndex[i];
      }
      if (st.controlMode == 2) {
        for (int i = 1; i <= n; ++i) {
          if (m.gateNodeCode[i] > 0) h.endOfFillPressure[static_cast<size_t>(f.equationIndex[i])] = st.gatePressure;
        }
      }
    } else if (p.packingRequested == 0) {
      st.stopRequested = 1;
    }
    h.fillEnded = 1;
    st.filledVolume = st.cavityVolume;
    for (int i = 1; i <= n; ++i) {
      f.nodeFill[i] = 1.0;
      f.previousPressure[i] = f.pressureWork[i] = f.pressure[i];
      f.nodeState[i] = 2;
    }
    st.unfilledNodeCount = 0;
    vInjectionControl(run);
  }
  if (h.fillComplete == 1) st.filledVolume = st.cavityVolume;
  if (st.unfilledNodeCount == 0) {
    for (int i = 1; i <= n; ++i) f.nodeState[i] = 2;
  }
  st.activeNodeCount = keptNodes;
  st.activeElementCount = keptElements;
}

}  // namespace

void vEndOfStepThermoplastic(FillRun& run) { vEndOfStepControl(run); }
void vEndOfStepThermoset(FillRun& run) { vEndOfStepControl(run); }
