/*
 * Repairs the nodal inflows in place, then turns them, or the stored element fluxes, into one
 * shear rate per element. The steps build on each other: links copy inflows already halved,
 * starved front nodes look at the result, and the element loop reads the repaired values. Node
 * state steers it all: 2 outranks 1, and an element whose nodes are all below 1 keeps its earlier
 * shear rate.
 */
#include "step/quick_fill_step.h"

#include <algorithm>
#include <cstdlib>
#include <numbers>

#include "flow/element_node_row.h"

namespace {

constexpr double kNoInflow = 1e-10;  // cm³/s

int iNodeCount(const MeshModel& m, int e) { return m.node3[e] != 0 ? 3 : 2; }

}  // namespace

void vQuickFillStep(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  std::vector<double>& inflow = f.nodeInflow;
  const int nodes = st.activeNodeCount;
  for (int i = 1; i <= nodes; ++i) {
    // Halved in place, so a second call on the same inflows would halve them again.
    if (f.nodeState[i] == 2 && m.gateNodeCode[i] < 0) inflow[i] *= 0.5;
  }
  // A link passes the inflow of one end to the other.
  for (int e = 1; e <= st.activeElementCount; ++e) {
    if (!bFlowConnector(m.elementType[e]) || m.node3[e] != 0) continue;
    const int a = iSlotNode(m, e, 0), b = iSlotNode(m, e, 1);
    if (f.nodeState[a] <= 0 || f.nodeState[b] <= 0) continue;
    // Links are taken in element order, so along a chain numbered against the flow an inflow moves
    // only one link per call.
    if (inflow[b] < kNoInflow) inflow[b] = inflow[a];
    if (inflow[a] < kNoInflow) inflow[a] = inflow[b];
  }
  // A starved front node takes the smallest inflow around it.
  const int listed = std::min(nodes, m.nodeElementList.rowCount());
  for (int i = 1; i <= listed; ++i) {
    if (f.nodeState[i] != 1 || inflow[i] >= kNoInflow) continue;
    // Stays at 1e10 when no neighbour carries inflow; the clamp of h below bounds what that does
    // to the shear rate.
    double smallest = 1e10;
    for (int entry : m.nodeElementList.row(i)) {
      const int e = std::abs(entry);
      if (e > st.activeElementCount || m.elementType[e] < 0) continue;
      for (int k = 0; k < iNodeCount(m, e); ++k) {
        const double q = inflow[iSlotNode(m, e, k)];
        if (q > kNoInflow) smallest = std::min(smallest, q);
      }
    }
    inflow[i] = smallest;
  }
  // Element flux h and the shear rate it drives: a pipe 32 h / (π D³) (times 4), a slit
  // (1/n + 2)/3 · 6 h / (H S H) with S the centroid-to-edge distances at the reached nodes.
  const double n = run.compute.quickFillPowerLawIndex > 0.0 ? run.compute.quickFillPowerLawIndex : 1.0;
  for (int e = 1; e <= st.activeElementCount; ++e) {
    const int nn = iNodeCount(m, e);
    int o = 0;
    for (int k = 0; k < nn; ++k) {
      const int s = f.nodeState[iSlotNode(m, e, k)];
      if (s == 2) o = 2;
      else if (s == 1 && o == 0) o = 1;
    }
    if (o == 0) continue;
    const bool line = m.node3[e] == 0;
    double h = 0.0;
    if (m.elementType[e] >= 0) {
      if (o == 2) {
        h = f.elementFlux[e];
      } else {
        for (int k = 0; k < nn; ++k) {
          const int node = iSlotNode(m, e, k);
          if (f.nodeState[node] != 1 || !(f.nodeVolume[node] > 0.0)) continue;
          // For a pipe the share is π D² / (8 V): with D = 2 and V = π, half the node's inflow
          // goes into h.
          const double c = line ? m.thickness[e] * std::numbers::pi * m.thickness[e] : m.thickness[e] * m.elementSize[e];
          const double dd = (line ? 8.0 : 3.0) * f.nodeVolume[node];
          h += c / dd * inflow[node];
        }
      }
    } else if (bFlowConnector(m.elementType[e])) {
      int count = 0;
      for (int k = 0; k < nn; ++k) {
        const int node = iSlotNode(m, e, k);
        if (f.nodeState[node] > 0 && inflow[node] >= kNoInflow) {
          h += inflow[node];
          ++count;
        }
      }
      if (count > 0) h /= count;
    } else {
      continue;
    }
    // A flow rate of 50 keeps h within 0.05 and 50. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires, should the flow rate be negative.
    h = std::clamp(h, st.flowRate / 1000.0, std::max(st.flowRate, st.flowRate / 1000.0));
    if (line) {
      const double d = m.thickness[e];
      f.elementShearRate[e] = h * 32.0 / (std::numbers::pi * d * d * d) * 4.0;
    } else {
      double s = 0.0;
      for (int k = 0; k < nn; ++k) {
        if (f.nodeState[iSlotNode(m, e, k)] > 0) s += m.centroidEdgeDistance[k][e];
      }
      const double thick = m.thickness[e];
      f.elementShearRate[e] = s > 0.0 ? (1.0 / n + 2.0) / 3.0 * 6.0 * h / (thick * s * thick) : 0.0;
    }
  }
}
