#include "flow/thermoset_cure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "flow/conversion_transport.h"
#include "flow/gap_temperature.h"

namespace {

constexpr int kMaxCouplingPasses = 5;
constexpr double kCureTolerance = 0.001;    // relative change of a layer conversion
constexpr int kCureRelaxationStart = 20;    // iteration from which the conversion is relaxed
constexpr double kCureRelaxation = 0.8;
constexpr double kTestedMagnitude = 1e-30;  // smaller values are neither tested nor relaxed
constexpr double kCuredShare = 0.99;        // of the node volume
constexpr double kFilledTimeFloor = 1e-10;  // s: a fill time below it marks an unfilled node

// Trapezoid weight of layer k of L: the mean over equally spaced layers.
double layerWeight(int k, int L) { return k == 1 || k == L ? 0.5 : 1.0; }

// Start of the step: old and iterate tables of every reached node.
void vStartStep(FillRun& run) {
  SolutionFields& f = run.fields;
  const int L = run.compute.layerCount;
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    if (f.nodeState[i] == -1) continue;
    for (int k = 1; k <= L; ++k) {
      f.layerTemperatureOld[k][i] = f.layerTemperature[k][i];
      f.layerConversionOld[k][i] = f.layerConversionIterate[k][i] = f.layerConversion[k][i];
    }
  }
}

// The relaxed temperature iterate; true when no layer moved by temperatureTolerance or more.
bool bRelaxTemperature(FillRun& run) {
  SolutionFields& f = run.fields;
  const int L = run.compute.layerCount;
  const double tolerance = run.compute.temperatureTolerance, relaxation = run.compute.temperatureRelaxation;
  bool converged = true;
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    if (f.nodeState[i] == -1) continue;
    for (int k = 1; k <= L; ++k) {
      const double d = static_cast<double>(f.layerTemperature[k][i]) - f.layerTemperatureIterate[k][i];
      if (!(std::fabs(d) < tolerance)) converged = false;
      f.layerTemperatureIterate[k][i] = static_cast<float>(f.layerTemperatureIterate[k][i] + relaxation * d);
    }
  }
  return converged;
}

// The relaxed conversion iterate; true when no tested value changed by 0.1 % or more.
bool bRelaxConversion(FillRun& run, double relaxation) {
  SolutionFields& f = run.fields;
  const int L = run.compute.layerCount;
  bool converged = true;
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    if (f.nodeState[i] == -1) continue;
    for (int k = 1; k <= L; ++k) {
      const double x = f.layerConversion[k][i];
      if (std::fabs(x) < kTestedMagnitude) continue;
      const double d = x - f.layerConversionIterate[k][i];
      if (std::fabs(d / x) >= kCureTolerance) converged = false;
      f.layerConversionIterate[k][i] = static_cast<float>(f.layerConversionIterate[k][i] + relaxation * d);
    }
  }
  return converged;
}

// conversionReached from the start-of-step conversions: the plain layer mean of a node
// against conversionTarget, weighted by the node volume.
void vCuredTest(FillRun& run) {
  const SolutionFields& f = run.fields;
  const int L = run.compute.layerCount;
  double total = 0.0, cured = 0.0;
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    if (f.nodeState[i] == -1) continue;
    double sum = 0.0;
    for (int k = 1; k <= L; ++k) sum += f.layerConversionOld[k][i];
    total += f.nodeVolume[i];
    if (sum / L >= run.process.conversionTarget) cured += f.nodeVolume[i];
  }
  // Without node volume the share is undefined: not cured.
  run.state.conversionReached = total > 0.0 && cured / total >= kCuredShare ? 1 : 0;
}

}  // namespace

void vThermosetHeatCure(FillRun& run) {
  InjectionState& st = run.state;
  vStartStep(run);
  const int passes = std::min(kMaxCouplingPasses, run.compute.maxIterations);
  for (int p = 1; p <= passes; ++p) {
    vSolveGapTemperature(run);
    vCureIteration(run);
    const bool converged = bRelaxTemperature(run);
    st.converged = converged ? 1 : 0;
    if (converged) break;
  }
  if (run.process.thermosetEndCriterion == 1 && st.unfilledNodeCount == 0) vCuredTest(run);
}

void vCureIteration(FillRun& run) {
  InjectionState& st = run.state;
  st.iterationCount = 1;
  if (run.compute.maxIterations >= 1) {
    const TransportConstants constants = transportConstants(run, LayerQuantity::Conversion);
    for (int i = 1;; ++i) {
      vConversionSweep(run, constants);
      const bool converged = bRelaxConversion(run, i >= kCureRelaxationStart ? kCureRelaxation : 1.0);
      st.converged = converged ? 1 : 0;
      if (converged || st.unfilledNodeCount == 0) break;
      st.iterationCount = i + 1;
      if (st.iterationCount > run.compute.maxIterations) break;
    }
  }
  vAverageConversion(run);
}

void vAverageConversion(FillRun& run) {
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const int L = run.compute.layerCount;
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    f.thicknessMean[i] = 0.0f;
    if (f.nodeState[i] == -1) continue;
    double sum = 0.0;
    for (int k = 1; k <= L; ++k) sum += layerWeight(k, L) * f.layerConversion[k][i];
    f.thicknessMean[i] = static_cast<float>(sum / (L - 1));
  }
  // Links pass the values of the earlier-filled node on, in element order along a chain.
  for (int e = 1; e <= run.state.activeElementCount; ++e) {
    if (m.elementType[e] > -1) continue;
    const int na = std::abs(m.node1[e]), nb = std::abs(m.node2[e]);
    const float ta = f.nodeFillTime[na], tb = f.nodeFillTime[nb];
    int from = 0, to = 0;
    if (tb >= ta && ta >= kFilledTimeFloor) {
      from = na;
      to = nb;
    } else if (ta > tb && tb >= kFilledTimeFloor) {
      from = nb;
      to = na;
    } else {
      continue;
    }
    f.thicknessMean[to] = f.thicknessMean[from];
    for (int k = 1; k <= L; ++k) {
      f.layerConversionIterate[k][to] = f.layerConversionIterate[k][from];
      f.layerConversion[k][to] = f.layerConversion[k][from];
    }
  }
}
