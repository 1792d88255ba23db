/*
 * Nodal pressures become net element-to-node fluxes, which are stored per node and totalled over
 * the inlets or the melt front. Both totals share one flux routine that reads the stored element
 * fluidity. The inlet sum refreshes that fluidity first; the front sum takes it as it stands, so a
 * preceding inlet sum affects elements touching both.
 */
#include "flow/gate_flow_sums.h"

#include <algorithm>
#include <cstdlib>

#include "flow/element_fluidity.h"
#include "flow/element_node_row.h"

double dElementNodeFlux(const FillRun& run, int node, int e) {
  const MeshModel& m = run.mesh;
  const SolutionFields& f = run.fields;
  const ElementNodeRow r = vElementNodeCoefficients(m, node, e);
  if (r.found == 0) return 0.0;
  auto p = [&](int slot) { return f.pressure[static_cast<size_t>(f.equationIndex[iSlotNode(m, e, slot)])]; };
  // A line element has node3 equal to 0, so its third slot must not be used to look up a pressure.
  const double pb = m.node3[e] != 0 ? p(r.localB) : 0.0;
  return (r.coefA * p(r.localA) + r.coefSelf * f.pressure[static_cast<size_t>(f.equationIndex[node])] + r.coefB * pb) *
         f.elementFluidity[e];
}

void vGateFlowSum(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const bool quick = run.compute.zeroShearFluidity == 1 && st.unfilledNodeCount > 0;
  // The active count can include the common injection node, so the bound keeps row(i) within the
  // list.
  const int nodes = std::min(st.activeNodeCount, m.nodeElementList.rowCount());
  st.flowRate = 0.0;
  for (int i = 1; i <= nodes; ++i) {
    if (m.gateNodeCode[i] <= 0) continue;
    double inflow = 0.0;
    for (int entry : m.nodeElementList.row(i)) {
      const int e = std::abs(entry);
      if (e > st.activeElementCount || !bInFlow(m.elementType[e])) continue;
      if (quick) vElementFluidityQuickFill(run, e);
      else vElementFluidity(run, e);
      inflow += dElementNodeFlux(run, i, e);
    }
    f.nodeInflow[i] = inflow;
    // Melt leaving an inlet node counts as negative inflow: inflows of -2 and -3 give a flowRate
    // of 5.
    st.flowRate -= inflow;
  }
}

void vFrontFlowSum(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const int nodes = std::min(st.activeNodeCount, m.nodeElementList.rowCount());
  st.frontFlowRate = 0.0;
  for (int i = 1; i <= nodes; ++i) {
    if (f.nodeState[i] != 1) continue;
    double inflow = 0.0;
    for (int entry : m.nodeElementList.row(i)) {
      const int e = std::abs(entry);
      if (e > st.activeElementCount || m.elementType[e] < 0) continue;
      inflow += dElementNodeFlux(run, i, e);
    }
    f.nodeInflow[i] = inflow;
    st.frontFlowRate += inflow;
  }
}
