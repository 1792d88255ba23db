// Sizing and zeroing of the model records, the arrays that exist only when their feature is
// in use, room for appended elements and the step histories that grow with the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "run/fill_run.h"
#include "model/model_allocation.h"

namespace {

FillRun runWithCounts(int elements, int nodes, int layers) {
  FillRun run;
  run.mesh.elementCount = elements;
  run.mesh.nodeCount = nodes;
  run.compute.layerCount = layers;
  return run;
}

template <class T>
bool allZero(const std::vector<T>& v) {
  return std::all_of(v.begin(), v.end(), [](T x) { return x == T{}; });
}

// A surface run of the same library: element arrays of E + 101 entries (no connectors are
// appended to a mid-plane mesh), node arrays N + 122 as in the shell build.
TEST(ModelRecords, SurfaceRunSizesItsElementArraysForNoConnectors) {
  FillRun run = runWithCounts(7, 11, 5);
  run.variant = kSurfaceVariant;
  vAllocateMeshArrays(run);
  EXPECT_EQ(run.mesh.node1.size(), 108u);
  EXPECT_EQ(run.mesh.thickness.size(), 108u);
  EXPECT_EQ(run.fields.elementFluidity.size(), 108u);
  EXPECT_EQ(run.mesh.nodeX.size(), 133u);
  EXPECT_EQ(run.fields.layerVelocity[5].size(), 108u);
}

TEST(ModelRecords, MeshArraysAreSizedAndZeroed) {
  FillRun run = runWithCounts(7, 11, 5);
  run.mesh.nodeX.assign(3, 9.0);  // left from an earlier model: replaced
  vAllocateMeshArrays(run);
  const MeshModel& m = run.mesh;
  const SolutionFields& f = run.fields;
  for (const auto* v : {&m.node1, &m.node3, &m.elementType, &m.pairedElement}) {
    EXPECT_EQ(v->size(), 22u);
    EXPECT_TRUE(allZero(*v));
  }
  for (const auto* v : {&m.thickness, &m.thicknessRatio, &m.coefK02, &f.elementFluidity}) {
    EXPECT_EQ(v->size(), 22u);
    EXPECT_TRUE(allZero(*v));
  }
  for (const std::vector<double>* v : {&m.nodeX, &f.pressure, &f.nodeVolume, &std::as_const(run.history).endOfFillPressure}) {
    EXPECT_EQ(v->size(), 133u);
    EXPECT_TRUE(allZero(*v));
  }
  EXPECT_EQ(m.gateNodeCode.size(), 133u);
  EXPECT_EQ(f.layerTemperature.size(), 6u);  // layers 0..5
  EXPECT_EQ(f.layerTemperatureIterate[5].size(), 133u);
  EXPECT_EQ(f.layerVelocity[5].size(), 22u);
  EXPECT_TRUE(allZero(f.layerFractionOld[3]));
  EXPECT_EQ(run.history.historyTime.size(), 133u);
  // Conditional arrays: no QuickFill, no fibres, no residual stress, no cure tables.
  EXPECT_TRUE(f.elementShearRate.empty());
  EXPECT_TRUE(f.layerConversion.empty());
  vAllocateFieldArrays(run);
  vAllocateThermosetArrays(run);
  EXPECT_TRUE(run.fibre.a11.empty());
  EXPECT_TRUE(run.stress.stressResultant1.empty());
  EXPECT_TRUE(f.layerConversion.empty());
}

TEST(ModelRecords, ConditionalArraysWhenTheirFeatureIsUsed) {
  FillRun run = runWithCounts(4, 6, 3);
  run.compute.quickFill = 1;
  run.process.fibreFilled = 1;
  run.process.residualStress = 1;
  run.material.materialKind = 2;
  vAllocateMeshArrays(run);
  vAllocateFieldArrays(run);
  vAllocateThermosetArrays(run);
  EXPECT_EQ(run.fields.elementShearRate.size(), 13u);
  EXPECT_EQ(run.fields.elementFlux.size(), 13u);
  EXPECT_EQ(run.fibre.a12Iterate.size(), 4u);
  EXPECT_EQ(run.fibre.a11[3].size(), 14u);
  EXPECT_EQ(run.fibre.fibreSourceNode.size(), 127u);
  EXPECT_EQ(run.fibre.fibreFrontNext.size(), 13u);
  EXPECT_EQ(run.stress.layerStress2.size(), 4u);
  EXPECT_EQ(run.stress.stressResultant2.size(), 13u);
  // The cure tables are for layers 1..L.
  ASSERT_EQ(run.fields.layerConversionOld.size(), 4u);
  EXPECT_TRUE(run.fields.layerConversionOld[0].empty());
  EXPECT_EQ(run.fields.layerConversionIterate[3].size(), 128u);
}

TEST(ModelRecords, AppendedElementsAndTopologyListsFit) {
  // A mesh of E elements takes 3E elements after processing: entry 3E is the last one.
  FillRun run = runWithCounts(5, 8, 2);
  vAllocateMeshArrays(run);
  for (int e = 6; e <= 15; ++e) {
    run.mesh.node1.at(static_cast<size_t>(e)) = e;
    run.mesh.elementType.at(static_cast<size_t>(e)) = -1;
    run.mesh.thickness.at(static_cast<size_t>(e)) = 0.0;
  }
  EXPECT_EQ(run.mesh.node1[15], 15);
  run.state.activeNodeCount = 9;  // with the common injection node
  run.state.activeElementCount = 12;
  vAllocateNodeElementLists(run);
  vAllocateNeighbourArrays(run, 3);
  EXPECT_EQ(run.mesh.centroidEdgeDistance[2].size(), 25u);
  EXPECT_EQ(run.mesh.elementNeighbours.size(), 4u);
  EXPECT_EQ(run.mesh.elementNeighbours[3].size(), 14u);
}

TEST(ModelRecords, StepHistoriesGrowKeepingTheirEntries) {
  FillRun run = runWithCounts(2, 3, 2);
  vAllocateMeshArrays(run);
  const int steps = 3 + 122 + 500;
  for (int s = 1; s <= steps; ++s) {
    vSetStepHistory(run.history, s, {0.01f * s, 1.0f * s, 2.0f, 0.0f, 0.0f, -1.0f * s});
  }
  const ResultHistory& h = run.history;
  ASSERT_GT(h.historyTime.size(), static_cast<size_t>(steps));
  for (int s = 1; s <= steps; ++s) {
    const size_t i = static_cast<size_t>(s);
    ASSERT_FLOAT_EQ(h.historyTime[i], 0.01f * s);
    ASSERT_FLOAT_EQ(h.historyPressure[i], 1.0f * s);
    ASSERT_FLOAT_EQ(h.historyClampZ[i], -1.0f * s);
  }
  EXPECT_EQ(h.historyFlowRate.size(), h.historyClampY.size());
  EXPECT_EQ(h.historyTime[static_cast<size_t>(steps) + 1], 0.0f);
}

}  // namespace
