#include "results/nodal_completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "model/mesh_graph.h"

namespace {

// Thirteen nodes in the plane z = 0:
//   strip      triangles (1,2,3), (2,4,3), (3,4,5)           nodes 1-3 filled, 4 reached, 5 front
//   island A   triangle (6,7,8), runner (7,13)               node 8 filled, 6, 7, 13 unreached
//   island B   triangle (9,10,11) below the strip            no filled node anywhere near
//   link       (5,12): node 12 is held by the link only      unreached
// Equation numbers of the last pressure solution: 1, 2, 3 for nodes 1-3, 4 for node 8, 5 and 6
// for the reached and front nodes 4 and 5; three fill orders so far, so the next fill order
// (4) is node 8's number.
constexpr int kNodes = 13, kElements = 7, kLayers = 3;

struct NodalRun {
  FillRun run;

  NodalRun() {
    MeshModel& m = run.mesh;
    SolutionFields& f = run.fields;
    run.compute.layerCount = kLayers;
    run.process.meltTemperature[1] = 503.0;
    run.process.mouldTemperature = 323.0;
    m.gateWallTemperature = {330.0, 330.0};
    m.nodeCount = kNodes;
    m.elementCount = m.partElementCount = kElements;
    run.state.activeNodeCount = kNodes;
    run.state.activeElementCount = kElements;
    run.state.time = 2.0;

    const size_t nn = kNodes + 2, ne = kElements + 2;
    for (auto* v : {&m.node1, &m.node2, &m.node3, &m.elementType}) v->assign(ne, 0);
    for (auto* v : {&m.thickness, &m.elementSize}) v->assign(ne, 0.0);
    const int nodes[kElements + 1][4] = {{0, 0, 0, 0},  {1, 2, 3, 0},  {2, 4, 3, 0}, {3, 4, 5, 0},
                                         {6, 7, 8, 0},  {9, 10, 11, 0}, {5, 12, 0, -1}, {7, 13, 0, 0}};
    for (int e = 1; e <= kElements; ++e) {
      m.node1[e] = nodes[e][0];
      m.node2[e] = nodes[e][1];
      m.node3[e] = nodes[e][2];
      m.elementType[e] = nodes[e][3];
      m.elementSize[e] = m.node3[e] != 0 ? 0.5 : 1.0;  // cm², cm
      m.thickness[e] = 0.2;
    }
    const double xy[kNodes + 1][2] = {{0, 0},   {0, 0}, {1, 0}, {0, 1}, {1, 1},    {0, 2},    {3, 0},
                                      {4, 0},   {3, 1}, {0.5, -1}, {0.9, -2}, {1.9, -2}, {0, 3}, {5, 0}};
    for (auto* v : {&m.nodeX, &m.nodeY, &m.nodeZ, &m.nodeArea}) v->assign(nn, 0.0);
    for (int k = 1; k <= kNodes; ++k) {
      m.nodeX[k] = xy[k][0];
      m.nodeY[k] = xy[k][1];
    }
    m.gateNodeCode.assign(nn, 0);

    for (auto* v : {&f.pressure, &f.previousPressure, &f.pressureWork, &f.nodeVolume}) v->assign(nn, 0.0);
    for (auto* v : {&f.nodeFillTime, &f.bulkTemperature, &f.averageTemperature, &f.centralTemperature,
                    &f.frontTemperature, &f.shearStress, &f.shearRate, &f.frozenFraction, &f.averageDensity,
                    &f.thicknessMean})
      v->assign(nn, 0.0f);
    for (auto* t : {&f.layerTemperature, &f.layerTemperatureIterate, &f.layerTemperatureOld})
      t->assign(kLayers + 1, std::vector<float>(nn, 0.0f));
    f.elementScratch.assign(ne, 0.0);
    f.nodeState.assign(nn, -1);
    f.equationIndex.assign(nn, 0);
    const int filled[] = {1, 2, 3, 8};
    for (int i = 0; i < 4; ++i) {
      f.nodeState[filled[i]] = 2;
      f.equationIndex[filled[i]] = i + 1;
    }
    f.nodeState[4] = 100;
    f.equationIndex[4] = 5;
    f.nodeState[5] = 1;
    f.equationIndex[5] = 6;
    f.fillOrderCount = 3;
    run.state.unfilledNodeCount = 10;

    // Node weights: the sums of the element shares, as the set-up forms them.
    for (int e = 1; e <= kElements; ++e) {
      if (m.elementType[e] < 0) continue;
      const bool triangle = m.node3[e] != 0;
      const double h = m.thickness[e], size = m.elementSize[e];
      const double area = triangle ? size / 3.0 : std::numbers::pi * h * size / 2.0;
      const double volume = triangle ? size * h / 3.0 : std::numbers::pi / 8.0 * h * h * size;
      for (int k : {m.node1[e], m.node2[e], m.node3[e]}) {
        if (k == 0) continue;
        m.nodeArea[k] += area;
        f.nodeVolume[k] += volume;
      }
    }
    vNodeElementLists(run);
  }

  // Distinct values at the filled nodes: front temperature 400 + k, layers 500 + 10 k + j
  // (iterate) and 450 + 10 k + j (old), previous pressure k MPa / 10.
  void prescribeSources() {
    SolutionFields& f = run.fields;
    for (int k = 1; k <= kNodes; ++k) {
      if (f.nodeState[k] != 2) continue;
      f.frontTemperature[k] = 400.0f + k;
      for (int j = 1; j <= kLayers; ++j) {
        f.layerTemperatureIterate[j][k] = 500.0f + 10.0f * k + j;
        f.layerTemperatureOld[j][k] = 450.0f + 10.0f * k + j;
      }
      f.pressure[f.equationIndex[k]] = f.previousPressure[f.equationIndex[k]] = 1e6 * k;
    }
  }
  double pressureAt(int k) const { return run.fields.pressure[run.fields.equationIndex[k]]; }
};

// End of fill: front and reached nodes and the unreached nodes of the strip and of island A
// take the means of their filled neighbours in node order (a node once per element), island B
// copies the nearest filled node (a tie goes to the lower number; a node completed before
// counts); every node is filled with its own equation number, and no pressure is overwritten.
TEST(NodalCompletion, NeighbourMeansThenNearestNodeWithUniqueEquationNumbers) {
  NodalRun r;
  r.prescribeSources();
  vCompleteNodalResults(r.run, 0);
  const SolutionFields& f = r.run.fields;

  for (int k = 1; k <= kNodes; ++k) EXPECT_EQ(f.nodeState[k], 2) << k;
  std::set<int> numbers;
  for (int k = 1; k <= kNodes; ++k) {
    EXPECT_GT(f.equationIndex[k], 0) << k;
    numbers.insert(f.equationIndex[k]);
  }
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kNodes));
  EXPECT_EQ(r.run.state.unfilledNodeCount, 10 - 6);  // nodes 4, 5, 6, 7, 12, 13 by neighbours
  EXPECT_EQ(f.fillOrderCount, 3 + 6);

  const double front4 = (402.0 + 403.0 + 403.0) / 3.0, front5 = (403.0 + front4) / 2.0;
  struct Expect {
    int node;
    double front;
  };
  for (const Expect& x : {Expect{4, front4}, {5, front5}, {12, front5}, {6, 408.0}, {7, 408.0}, {13, 408.0},
                          {9, 401.0}, {10, 401.0}, {11, 401.0}})
    EXPECT_NEAR(f.frontTemperature[x.node], x.front, 1e-4) << x.node;

  for (int j = 1; j <= kLayers; ++j) {
    const double iterate = (3 * 500.0 + 10.0 * (2 + 3 + 3) + 3 * j) / 3.0;
    EXPECT_NEAR(f.layerTemperature[j][4], iterate, 1e-3);
    EXPECT_NEAR(f.layerTemperatureIterate[j][4], iterate, 1e-3);
    EXPECT_NEAR(f.layerTemperatureOld[j][4], iterate - 50.0, 1e-3);
    EXPECT_FLOAT_EQ(f.layerTemperatureIterate[j][10], 500.0f + 10.0f + j);  // from node 9, from node 1
  }
  // Mode 0 leaves the pressures as completed.
  EXPECT_DOUBLE_EQ(r.pressureAt(8), 8e6);
  EXPECT_DOUBLE_EQ(r.pressureAt(1), 1e6);
  EXPECT_NEAR(r.pressureAt(4), (2e6 + 3e6 + 3e6) / 3.0, 1e-6);
  EXPECT_DOUBLE_EQ(r.pressureAt(13), 8e6);
  EXPECT_DOUBLE_EQ(r.pressureAt(11), 1e6);
  EXPECT_DOUBLE_EQ(f.previousPressure[f.equationIndex[11]], 1e6);
  EXPECT_DOUBLE_EQ(f.pressureWork[f.equationIndex[4]], r.pressureAt(4));
}

// Uniform fields stay uniform through every smoothing pass of mode 1 (the weights are the sums
// of the shares), the node held only by a link keeps its values (weight 0: no 0/0), and a
// non-uniform pressure is smoothed in mode 1 only.
TEST(NodalCompletion, SmoothingKeepsUniformFieldsAndSmoothsPressureInModeOneOnly) {
  NodalRun r;
  SolutionFields& f = r.run.fields;
  std::fill(f.nodeState.begin(), f.nodeState.end(), 2);
  for (int k = 1; k <= kNodes; ++k) f.equationIndex[k] = k;
  for (auto* v : {&f.bulkTemperature, &f.averageTemperature, &f.centralTemperature}) std::fill(v->begin(), v->end(), 480.0f);
  for (auto* v : {&f.shearStress, &f.shearRate, &f.averageDensity, &f.frozenFraction, &f.nodeFillTime})
    std::fill(v->begin(), v->end(), 0.75f);
  std::fill(f.pressure.begin(), f.pressure.end(), 5e6);
  vCompleteNodalResults(r.run, 1);
  for (int k = 1; k <= kNodes; ++k) {
    EXPECT_NEAR(f.bulkTemperature[k], 480.0f, 1e-3) << k;
    EXPECT_NEAR(f.centralTemperature[k], 480.0f, 1e-3) << k;
    EXPECT_NEAR(f.shearRate[k], 0.75f, 1e-6) << k;
    EXPECT_NEAR(f.frozenFraction[k], 0.75f, 1e-6) << k;
    EXPECT_NEAR(f.nodeFillTime[k], 0.75f, 1e-6) << k;
    EXPECT_NEAR(r.pressureAt(k), 5e6, 1e-3) << k;
  }

  for (int mode : {0, 1}) {
    NodalRun s;
    SolutionFields& g = s.run.fields;
    std::fill(g.nodeState.begin(), g.nodeState.end(), 2);
    for (int k = 1; k <= kNodes; ++k) {
      g.equationIndex[k] = k;
      g.pressure[k] = 1e6 * k;
    }
    vCompleteNodalResults(s.run, mode);
    if (mode == 0) {
      for (int k = 1; k <= kNodes; ++k) EXPECT_DOUBLE_EQ(s.pressureAt(k), 1e6 * k) << k;
    } else {
      EXPECT_GT(s.pressureAt(1), 1e6);  // pulled towards nodes 2 and 3
      EXPECT_LT(s.pressureAt(1), 3e6);
      EXPECT_DOUBLE_EQ(s.pressureAt(12), 12e6);  // link only
    }
  }
}

// Without any filled node nothing can be completed: no source, no change of the counters, but
// every node ends filled.
TEST(NodalCompletion, MeshWithoutFilledNodesEndsAllFilled) {
  NodalRun r;
  SolutionFields& f = r.run.fields;
  for (int k = 1; k <= kNodes; ++k) f.nodeState[k] = -1;
  f.frontTemperature[6] = 470.0f;
  vCompleteNodalResults(r.run, 0);
  for (int k = 1; k <= kNodes; ++k) {
    EXPECT_EQ(f.nodeState[k], 2);
    EXPECT_TRUE(std::isfinite(f.bulkTemperature[k]));
  }
  EXPECT_EQ(r.run.state.unfilledNodeCount, 10);
  EXPECT_EQ(f.fillOrderCount, 3);
  EXPECT_FLOAT_EQ(f.frontTemperature[6], 470.0f);
}

// Closed gates without a fill time take the current time before the fill times are smoothed:
// with every other node filled at that time the whole field ends at it.
TEST(NodalCompletion, ClosedGateWithoutFillTimeTakesTheTime) {
  NodalRun r;
  SolutionFields& f = r.run.fields;
  std::fill(f.nodeState.begin(), f.nodeState.end(), 2);
  for (int k = 1; k <= kNodes; ++k) {
    f.equationIndex[k] = k;
    f.nodeFillTime[k] = 2.0f;
  }
  r.run.mesh.gateNodeCode[3] = -2;
  f.nodeFillTime[3] = 0.0f;
  vCompleteNodalResults(r.run, 0);
  for (int k = 1; k <= kNodes; ++k) EXPECT_NEAR(f.nodeFillTime[k], 2.0f, 1e-6) << k;
}

TEST(NodalCompletion, GateNodesAtMeltAndLinkEndsAlike) {
  NodalRun r;
  SolutionFields& f = r.run.fields;
  r.run.mesh.gateNodeCode[1] = 1;
  for (int j = 1; j <= kLayers; ++j) {
    f.layerTemperature[j][1] = 300.0f;
    f.layerTemperature[j][5] = 400.0f + j;
    f.layerTemperature[j][12] = 500.0f + j;
    f.layerTemperatureIterate[j][5] = 410.0f;
    f.layerTemperatureIterate[j][12] = 420.0f;
  }
  f.bulkTemperature[5] = 450.0f;
  f.bulkTemperature[12] = 470.0f;
  f.shearRate[5] = 10.0f;
  f.shearRate[12] = 30.0f;
  f.thicknessMean[5] = 1.0f;
  vFixGateTemperatures(r.run);
  EXPECT_FLOAT_EQ(f.layerTemperature[1][1], 503.0f);
  EXPECT_FLOAT_EQ(f.layerTemperature[2][1], 503.0f);
  EXPECT_FLOAT_EQ(f.layerTemperature[kLayers][1], 330.0f);
  for (int k : {5, 12}) {
    for (int j = 1; j <= kLayers; ++j) {
      EXPECT_FLOAT_EQ(f.layerTemperature[j][k], 450.0f + j);
      EXPECT_FLOAT_EQ(f.layerTemperatureIterate[j][k], 415.0f);
    }
    EXPECT_FLOAT_EQ(f.bulkTemperature[k], 460.0f);
    EXPECT_FLOAT_EQ(f.shearRate[k], 20.0f);
    EXPECT_FLOAT_EQ(f.thicknessMean[k], 0.5f);
  }
}

// Before a snapshot: values of 273 K or less count as the mould temperature in the element
// means (and in the node array), so a field at the mould temperature with two such nodes
// comes out uniform; a node not yet reached ends at 0.
TEST(NodalCompletion, SnapshotSmoothingReplacesUncomputedTemperatures) {
  NodalRun r;
  SolutionFields& f = r.run.fields;
  std::fill(f.nodeState.begin(), f.nodeState.end(), 2);
  f.nodeState[13] = -1;
  for (auto* v : {&f.bulkTemperature, &f.averageTemperature, &f.centralTemperature}) {
    std::fill(v->begin(), v->end(), 323.0f);
    (*v)[3] = 273.0f;
    (*v)[2] = 0.0f;
  }
  f.bulkTemperature[12] = 273.0f;  // link only: replaced, then kept
  vSmoothNodalTemperatures(r.run);
  for (int k = 1; k <= 12; ++k) {
    EXPECT_NEAR(f.bulkTemperature[k], 323.0f, 1e-3) << k;
    EXPECT_NEAR(f.averageTemperature[k], 323.0f, 1e-3) << k;
    EXPECT_NEAR(f.centralTemperature[k], 323.0f, 1e-3) << k;
  }
  EXPECT_FLOAT_EQ(f.bulkTemperature[13], 0.0f);
}

}  // namespace
