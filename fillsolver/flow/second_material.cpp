/*
 * Advances the layer fractions of the second material by one step, using repeated passes until
 * they settle. vSecondMaterialTransport saves the starting fractions, then calls vFractionSweep,
 * which imposes the inlet values and updates the layers, and compares each result with the
 * iterate. layerFraction holds the newest result and layerFractionIterate the possibly relaxed
 * value carried between passes. vFractionMeans runs last, because it turns the settled fractions
 * into thickness means and evens out paired nodes.
 */
#include "flow/second_material.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMaxFractionPasses = 500;
constexpr int kFractionRelaxationStart = 40;  // pass from which the fraction is relaxed
constexpr double kFractionRelaxation = 0.8;
constexpr double kFractionTolerance = 0.001;  // relative change
// Smaller fractions are left out of the relative test, which would otherwise divide by zero, and
// their iterate is not moved either.
constexpr double kTestedMagnitude = 1e-30;
constexpr double kSmallestShare = 1e-5;
constexpr double kFilledTimeFloor = 1e-10;  // s

// Open second-material inlets: every layer second material in the fraction and its iterate.
void vInletSources(FillRun& run) {
  SolutionFields& f = run.fields;
  const int L = run.compute.layerCount;
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    if (run.mesh.gateType[i] <= 1 || !bSecondWindowOpen(run, i)) continue;
    // Setting both arrays makes the difference at an inlet zero, so inlets never hold up
    // convergence.
    for (int k = 1; k <= L; ++k) f.layerFractionIterate[k][i] = f.layerFraction[k][i] = 1.0f;
  }
}

}  // namespace

void vSecondMaterialTransport(FillRun& run) {
  SolutionFields& f = run.fields;
  InjectionState& st = run.state;
  const int L = run.compute.layerCount;
  const int N = st.activeNodeCount;
  for (int i = 1; i <= N; ++i) {
    if (f.nodeState[i] == -1) continue;
    // Must precede the first sweep, which overwrites layerFraction.
    for (int k = 1; k <= L; ++k) f.layerFractionOld[k][i] = f.layerFraction[k][i];
  }
  const TransportConstants constants = transportConstants(run, LayerQuantity::Fraction);
  st.iterationCount = 1;
  for (int pass = 1; pass <= kMaxFractionPasses; ++pass) {
    bool converged = true;
    vFractionSweep(run, constants);
    // From pass 40 on, an iterate of 0.50 and a result of 0.60 give 0.58 instead of 0.60, which
    // damps oscillation between passes.
    const double relaxation = pass >= kFractionRelaxationStart ? kFractionRelaxation : 1.0;
    double sum = 0.0;
    long tested = 0;
    for (int i = 1; i <= N; ++i) {
      if (f.nodeState[i] == -1) continue;
      for (int k = 1; k <= L; ++k) {
        const double x = f.layerFraction[k][i];
        if (std::fabs(x) < kTestedMagnitude) continue;
        ++tested;
        const double d = x - f.layerFractionIterate[k][i];
        const double r = std::fabs(d / x);
        sum += r;
        if (r >= kFractionTolerance) converged = false;
        f.layerFractionIterate[k][i] = static_cast<float>(f.layerFractionIterate[k][i] + relaxation * d);
      }
    }
    // Records the strict test, every tested value below the tolerance. The loop also ends when
    // just the mean change is below it, and the flag is then 0.
    st.converged = converged ? 1 : 0;
    // A pass that tested nothing has converged; its mean is not formed.
    if (converged || sum / static_cast<double>(tested) < kFractionTolerance) break;
    st.iterationCount = pass + 1;
  }
  vFractionMeans(run);
}

void vFractionSweep(FillRun& run, const TransportConstants& constants) {
  SolutionFields& f = run.fields;
  const int L = run.compute.layerCount;
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    f.newlyFilled[i] = 0;
    // Nodes with an open window start the pass at 1 if their gate type is above 1, otherwise at 0.
    // vInletSources sets the former again after the update, so they end the pass at 1 whatever the
    // update left there.
    if (!bSecondWindowOpen(run, i)) continue;
    const bool inlet = run.mesh.gateType[i] > 1;
    const float value = inlet ? 1.0f : 0.0f;
    for (int k = 1; k <= L; ++k) f.layerFractionIterate[k][i] = f.layerFraction[k][i] = value;
    if (inlet) f.newlyFilled[i] = 1;
  }
  vUpdateLayerQuantity(run, LayerQuantity::Fraction, constants);
  vInletSources(run);
}

void vFractionMeans(FillRun& run) {
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const int L = run.compute.layerCount;
  const int N = run.state.activeNodeCount;
  double smallest = 1.0;
  for (int i = 1; i <= N; ++i) {
    if (f.nodeState[i] == -1) continue;
    double sum = 0.0;
    for (int k = 1; k <= L; ++k) sum += (k == 1 || k == L ? 0.5 : 1.0) * f.layerFraction[k][i];
    // One minus the trapezoidal mean, so the share of the other material. Five layers at 0, 0, 1,
    // 1, 1 sum to 2.5, giving 1 - 2.5 / 4 = 0.375. L must be at least 2.
    const float share = static_cast<float>(1.0 - sum / (L - 1));
    f.thicknessMean[i] = share;
    // Shares below the threshold do not set the floor but are raised to it: 0, 0.2 and 0.7 become
    // 0.2, 0.2 and 0.7.
    if (share >= kSmallestShare && share < smallest) smallest = share;
  }
  for (int i = 1; i <= N; ++i) {
    if (f.nodeState[i] == -1) continue;
    if (f.thicknessMean[i] <= smallest) f.thicknessMean[i] = static_cast<float>(smallest);
  }
  for (int e = 1; e <= run.state.activeElementCount; ++e) {
    if (m.elementType[e] > -1) continue;
    const int a = std::abs(m.node1[e]), b = std::abs(m.node2[e]);
    // Both ends need a recorded fill time before their values are averaged. Elements are handled
    // in order and in place, so a node shared by two of them enters the second average already
    // changed.
    if (f.nodeFillTime[a] < kFilledTimeFloor || f.nodeFillTime[b] < kFilledTimeFloor) continue;
    auto mean = [](float& x, float& y) { x = y = static_cast<float>(0.5 * (static_cast<double>(x) + y)); };
    mean(f.thicknessMean[a], f.thicknessMean[b]);
    for (int k = 1; k <= L; ++k) {
      mean(f.layerFractionIterate[k][a], f.layerFractionIterate[k][b]);
      mean(f.layerFraction[k][a], f.layerFraction[k][b]);
    }
  }
}
