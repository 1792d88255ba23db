/*
 * Sets the inlet nodes' melt, wall and second-material values, then gives the front nodes start
 * values averaged from their filled neighbours. vFlowRateStep calls it after vUpdateFillState,
 * which marks the nodes of active elements 100; here they become 1 and take part as front nodes in
 * the next advance. The inlets come first, because the averages read the layer values of filled
 * nodes, inlets included.
 */
#include "step/front_start_values.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "flow/element_node_row.h"
#include "flow/gate_windows.h"
#include "message.h"

namespace {

constexpr double kUnsetTemperature = 273.15;  // K: a mean below this was never computed

int iNodeCount(const MeshModel& m, int e) { return m.node3[e] != 0 ? 3 : 2; }

// The node results that travel with the front.
std::vector<float>* nodeResults(SolutionFields& f, int k) {
  // The loops in vSecondMaterialFront run r from 0 to 5 over this table, so a field added here
  // needs their bound and the sums array enlarged too.
  std::vector<float>* r[6] = {&f.centralTemperature, &f.bulkTemperature, &f.averageTemperature,
                               &f.averageDensity,     &f.shearStress,     &f.shearRate};
  return r[k];
}

}  // namespace

void vSecondMaterialFront(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  MeshModel& m = run.mesh;
  const ProcessConditions& p = run.process;
  const int layers = run.compute.layerCount;
  const int nodes = std::min(st.activeNodeCount, m.nodeElementList.rowCount());
  const bool thermoset = run.material.materialKind == 2;
  const bool twoMaterial = p.twoMaterial == 1;
  const float melt1 = static_cast<float>(p.meltTemperature[1]);
  const float melt2 = static_cast<float>(p.meltTemperature[2]);
  // False once the last node has filled; the inlets then keep their layer temperatures except at
  // the wall layer.
  const bool filling = st.unfilledNodeCount > 0;

  // Inlet temperatures while filling.
  if (filling) {
    for (int i = 1; i <= nodes; ++i) {
      if (m.gateNodeCode[i] < 1) continue;
      for (int k = 1; k <= layers; ++k) {
        // The fraction read here is the one from before this call: a window that opens below sets
        // it to 1 only afterwards, so melt2 can reach the layer at the next call at the earliest.
        const float t = twoMaterial && f.layerFraction[k][i] >= 0.5f ? melt2 : melt1;
        f.layerTemperatureIterate[k][i] = f.layerTemperature[k][i] = t;
      }
      f.frontTemperature[i] = melt1;
    }
  }
  // Inlet walls and second-material sources, element by element around each inlet.
  const float gateWall = static_cast<float>(0.5 * (m.gateWallTemperature[0] + m.gateWallTemperature[1]));
  // vFillingStep renews fillFraction after the advance has returned, so the valve windows are
  // tested against the filled share before this pass.
  const double fillPercent = 100.0 * st.fillFraction;
  for (int n = 1; n <= nodes; ++n) {
    if (m.gateNodeCode[n] < 1) continue;
    for (int entry : m.nodeElementList.row(n)) {
      const int e = std::abs(entry);
      if (e > st.activeElementCount) continue;
      if (filling) f.frontTemperature[n] = melt1;
      // Layer number `layers` lies at the wall. This must follow the melt temperature loop above,
      // which wrote the same layer while filling.
      f.layerTemperatureIterate[layers][n] = f.layerTemperature[layers][n] = gateWall;
      if (thermoset && m.node3[e] == 0 && filling) f.layerConversionIterate[layers][n] = f.layerConversion[layers][n] = 0.0f;
      if (twoMaterial && m.gateType[n] > 1 &&
          bWindowOpen(m.gateWindowStart2[n], m.gateWindowEnd2[n], fillPercent, kValveWindowPad)) {
        for (int k = 1; k <= layers; ++k) f.layerFractionIterate[k][n] = f.layerFraction[k][n] = 1.0f;
      }
    }
  }

  // Newly reached nodes: the means of their filled neighbours, each counted once per element.
  std::vector<double> tSum(static_cast<size_t>(layers) + 1), xSum(tSum.size()), fSum(tSum.size());
  for (int i = 1; i <= nodes; ++i) {
    // Nodes already on the front are averaged again at every call, so they follow their neighbours
    // until they fill.
    if (f.nodeState[i] != 1 && f.nodeState[i] != 100) continue;
    int c = 0;
    double results[6] = {0, 0, 0, 0, 0, 0};
    std::fill(tSum.begin(), tSum.end(), 0.0);
    std::fill(xSum.begin(), xSum.end(), 0.0);
    std::fill(fSum.begin(), fSum.end(), 0.0);
    int gateFrom = 0;
    float earliest = 0.0f;
    for (int entry : m.nodeElementList.row(i)) {
      const int e = std::abs(entry);
      if (e > st.activeElementCount) continue;
      for (int s = 0; s < iNodeCount(m, e); ++s) {
        const int n = iSlotNode(m, e, s);
        // Only state 2 counts, and this loop never sets it, so values written for one front node
        // cannot enter another's mean and the node order has no effect on the means.
        if (f.nodeState[n] != 2) continue;
        // A neighbour shared by two elements weighs double: 500 K met through two elements and 470
        // K through one give (500 + 500 + 470) / 3 = 490 K.
        ++c;
        for (int r = 0; r < 6; ++r) results[r] += (*nodeResults(f, r))[n];
        for (int k = 1; k <= layers; ++k) {
          tSum[k] += f.layerTemperature[k][n];
          if (thermoset) xSum[k] += f.layerConversion[k][n];
          if (twoMaterial) fSum[k] += f.layerFraction[k][n];
        }
        // The gate number comes from the neighbour that filled earliest; at equal times the last
        // one visited wins.
        if (m.gateNumber[n] > 0 && (gateFrom == 0 || f.nodeFillTime[n] <= earliest)) {
          gateFrom = n;
          earliest = f.nodeFillTime[n];
        }
      }
    }
    f.nodeState[i] = 1;
    if (c == 0) {
      // Nothing filled around it yet (an inlet that did not fill in its first pass): the node
      // keeps its values, with an uncomputed temperature taken as the melt's.
      if (f.layerTemperature[1][i] < kUnsetTemperature) {
        for (int k = 1; k <= layers; ++k) f.layerTemperatureIterate[k][i] = f.layerTemperature[k][i] = melt1;
      }
      f.frontTemperature[i] = f.layerTemperature[1][i];
      continue;
    }
    if (gateFrom > 0) m.gateNumber[i] = m.gateNumber[gateFrom];
    for (int r = 0; r < 6; ++r) (*nodeResults(f, r))[i] = static_cast<float>(results[r] / c);
    double t1 = tSum[1] / c;
    if (t1 < kUnsetTemperature) t1 = p.meltTemperature[1];
    // The layer 1 mean goes to every layer, so the node starts with a flat temperature profile;
    // conversion below keeps a separate mean for each layer.
    for (int k = 1; k <= layers; ++k) f.layerTemperatureIterate[k][i] = f.layerTemperature[k][i] = static_cast<float>(t1);
    if (thermoset) {
      for (int k = 1; k <= layers; ++k) f.layerConversionIterate[k][i] = f.layerConversion[k][i] = static_cast<float>(xSum[k] / c);
    }
    if (twoMaterial) {
      const double f1 = fSum[1] / c;
      for (int k = 1; k <= layers; ++k) f.layerFractionIterate[k][i] = f.layerFraction[k][i] = static_cast<float>(f1);
      // One neighbour with fraction 1 and one with 0 in layer 1 give 0.5, which already warns;
      // crossingWarned keeps later nodes and steps from repeating the message.
      if (f1 >= 0.5 && st.crossingWarned == 0) {
        vLogMessage(run.settings, 1,
                    "\n ** Warning C1003 **  The second material crossed the first one during the Flow Process\n");
        st.crossingWarned = 1;
      }
    }
    f.frontTemperature[i] = static_cast<float>(t1);
  }
}
