// Start values of newly reached nodes: the means of their filled neighbours.
#include "step/front_start_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow_fixture.h"

namespace {

// Two triangles 1-2-3 and 2-4-3; nodes 1 and 2 filled, node 3 reached (in both elements),
// node 4 reached through the second only; the inlet is node 1.
struct TwoTriangles : FlowRun {
  explicit TwoTriangles(bool twoMaterial)
      : FlowRun([] {
          MeshBuilder b;
          b.node(0, 0, 0);
          b.node(1, 0, 0);
          b.node(0, 1, 0);
          b.node(1, 1, 0);
          b.triangle(1, 2, 3);
          b.triangle(2, 4, 3);
          b.gate(1, 2, 2);
          return b;
        }(),
                {.layers = 3, .meltTemperature = 500.0},
                [=](FillRun& r) { r.process.twoMaterial = twoMaterial ? 1 : 0; }) {
    vPrescribeFillState(run, [](int i) { return i <= 2 ? 2 : 100; });
    run.state.activeNodeCount = 4;
    run.state.activeElementCount = 2;
  }
  void layer(int node, float t, float fraction) {
    for (int l = 1; l <= 3; ++l) {
      run.fields.layerTemperature[l][node] = t;
      run.fields.layerFraction[l][node] = fraction;
    }
  }
};

TEST(FrontStartValues, MeansOfFilledNeighboursCountedOncePerElement) {
  TwoTriangles t(false);
  t.layer(1, 510.0f, 0.0f);
  t.layer(2, 540.0f, 0.0f);
  t.run.fields.bulkTemperature[1] = 400.0f;
  t.run.fields.bulkTemperature[2] = 700.0f;
  t.run.mesh.gateNumber[1] = 1;
  vSecondMaterialFront(t.run);
  const SolutionFields& f = t.run.fields;
  // The inlet (node 1) is at the melt temperature. Node 3: node 1 once, node 2 twice (both
  // elements).
  EXPECT_FLOAT_EQ(f.layerTemperature[2][1], 500.0f);
  EXPECT_FLOAT_EQ(f.layerTemperature[2][3], (500.0f + 2 * 540.0f) / 3);
  EXPECT_FLOAT_EQ(f.layerTemperature[3][3], f.layerTemperature[1][3]);  // every layer the mid-plane mean
  EXPECT_FLOAT_EQ(f.bulkTemperature[3], (400.0f + 2 * 700.0f) / 3);
  EXPECT_EQ(t.run.mesh.gateNumber[3], 1);
  // Node 4 sees only node 2.
  EXPECT_FLOAT_EQ(f.layerTemperature[1][4], 540.0f);
  EXPECT_EQ(f.nodeState[3], 1);
  EXPECT_EQ(f.nodeState[4], 1);
  EXPECT_FLOAT_EQ(f.frontTemperature[4], 540.0f);
}

TEST(FrontStartValues, UncomputedNeighbourTemperatureGivesTheMelt) {
  TwoTriangles t(false);
  t.layer(1, 0.0f, 0.0f);
  t.layer(2, 0.0f, 0.0f);
  t.run.fields.nodeState[1] = 2;
  t.run.mesh.gateNodeCode[1] = 0;  // no inlet, so node 1 keeps its 0 K
  vSecondMaterialFront(t.run);
  EXPECT_FLOAT_EQ(t.run.fields.layerTemperature[1][3], 500.0f);
  EXPECT_FLOAT_EQ(t.run.fields.layerTemperature[3][4], 500.0f);
}

TEST(FrontStartValues, SecondMaterialAtTheFrontWarnsOnceAtOneHalf) {
  const std::string warning =
      "\n ** Warning C1003 **  The second material crossed the first one during the Flow Process\n";
  for (float fraction : {0.4999f, 0.5f}) {
    TwoTriangles t(true);
    t.layer(1, 510.0f, fraction);
    t.layer(2, 510.0f, fraction);
    t.run.mesh.gateNodeCode[1] = 0;  // the inlet rules would set its fraction
    vSecondMaterialFront(t.run);
    vSecondMaterialFront(t.run);  // a later step: not again
    const std::string console = t.console();
    const size_t first = console.find(warning);
    EXPECT_EQ(first != std::string::npos, fraction >= 0.5f) << fraction;
    if (first != std::string::npos) EXPECT_EQ(console.find(warning, first + 1), std::string::npos);
    EXPECT_FLOAT_EQ(t.run.fields.layerFraction[3][3], fraction);
  }
}

// An inlet that is a front node with no filled neighbour keeps its inlet values: no 0/0.
TEST(FrontStartValues, FrontInletWithoutFilledNeighbourKeepsItsInletValues) {
  TwoTriangles t(false);
  vPrescribeFillState(t.run, [](int i) { return i == 1 ? 1 : -1; });
  t.run.state.activeNodeCount = 4;
  t.run.state.activeElementCount = 2;
  t.layer(1, 0.0f, 0.0f);
  t.run.state.unfilledNodeCount = 4;
  vSecondMaterialFront(t.run);
  for (int l = 1; l <= 2; ++l) EXPECT_FLOAT_EQ(t.run.fields.layerTemperature[l][1], 500.0f);
  EXPECT_TRUE(std::isfinite(t.run.fields.bulkTemperature[1]));
  EXPECT_EQ(t.run.fields.nodeState[1], 1);
}

}  // namespace
