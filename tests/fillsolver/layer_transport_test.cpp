// Helpers of the upwind layer transport: the downstream test of triangles and line
// elements, the source marks, and what a line element carries: a link passes its upstream
// node's value on whole, and a node without a filled neighbour only cures.
#include "flow/layer_transport.h"

#include <gtest/gtest.h>

#include "flow/conversion_transport.h"
#include "material/material_models.h"
#include "transport_fixture.h"

namespace {

// Pressures of the nodes 1..n.
void vPressures(FillRun& run, std::initializer_list<double> p) {
  int i = 0;
  for (double v : p) run.fields.pressure[++i] = v;
}

// The cosine between a node's offset from the element centre and the flow direction: a node
// straight downstream of the centre has 1, one straight upstream -1 (not downstream); a line
// element of equal pressures flows from its first node to its second; a line element of
// negative set-up code is never upstream of anything.
TEST(LayerTransport, DownstreamTest) {
  MeshBuilder b;
  b.node(0, -1, 0);
  b.node(0, 1, 0);
  b.node(3, 0, 0);  // centroid (1, 0): node 3 lies on the x axis of the centre
  b.triangle(1, 2, 3);
  b.line(1, 2);
  FillRun run;
  vHeatRun(run, b, 3, 450.0, 450.0);
  vPressures(run, {1e7, 1e7, 1e6});  // flow along +x
  DownstreamTest t = vIsDownstream(run, 1, 3);
  EXPECT_NEAR(t.cosine, 1.0, 1e-12);
  EXPECT_EQ(t.flag, 1);
  EXPECT_DOUBLE_EQ(t.B, 10.0);  // |r1 - r3|²
  EXPECT_DOUBLE_EQ(t.C, 8.0);   // (r2 - r3)·(r1 - r3)
  EXPECT_DOUBLE_EQ(t.D, 10.0);
  EXPECT_NEAR(vIsDownstream(run, 1, 1).cosine, -std::sqrt(0.5), 1e-12);
  vPressures(run, {1e6, 1e6, 1e7});  // reversed
  t = vIsDownstream(run, 1, 3);
  EXPECT_NEAR(t.cosine, -1.0, 1e-12);
  EXPECT_EQ(t.flag, 0);

  // Line element 1-2 at equal pressures: from node 1 to node 2.
  EXPECT_NEAR(vIsDownstream(run, 2, 2).cosine, 1.0, 1e-12);
  EXPECT_EQ(vIsDownstream(run, 2, 1).flag, 0);
  run.fields.pressure[2] = 2e6;  // node 2 higher: the flow turns
  EXPECT_EQ(vIsDownstream(run, 2, 1).flag, 1);
  run.mesh.setupElementCode[2] = -1;
  t = vIsDownstream(run, 2, 1);
  EXPECT_EQ(t.cosine, 0.0);
  EXPECT_EQ(t.flag, 0);
}

// On a strip flowing along +x the inlet column lies downstream of no element; every other
// flowing node is downstream of some element; nodes below state 1 have no mark.
TEST(LayerTransport, SourceMarks) {
  FillRun run;
  vHeatRun(run, transportStrip(3), 3, 450.0, 450.0);
  vStripFlow(run, 2e6, 0.1);
  run.fields.nodeState[8] = -1;
  run.fields.nodeState[7] = 100;
  vMarkSourceNodes(run, upwindTable(run));
  for (int i = 1; i <= 8; ++i) {
    const int expected = i == 8 ? -1 : run.mesh.nodeX[i] == 0.0 ? 1 : 0;
    EXPECT_EQ(run.fields.sourceMark[i], expected) << "node " << i;
  }
}

// A runner 1-2 feeds a link 2-3 (type -1, or a skin connector of type -2, which joins the
// flow as a link does): the link's vanishing gradient makes its Courant number huge, so its
// downstream node takes the upstream node's conversion in every moving layer and is no
// source node; the runner passes its upstream value on as well. The wall layer does not move.
TEST(LayerTransport, LinkPassesItsUpstreamValueOnWhole) {
  for (const int linkType : {-1, -2}) {
    MeshBuilder b;
    for (int i = 0; i < 3; ++i) b.node(i, 0, 0);
    b.line(1, 2, 0.5, 0);
    b.line(2, 3, 0.5, linkType);
    FillRun run;
    const int L = 4;
    vHeatRun(run, b, L, 450.0, 450.0);
    vThermoset(run, {}, 1e4);
    vStripFlow(run, 0.0, 0.1, 0, 0);
    vPressures(run, {3e7, 2e7, 1e7});
    run.state.iterationCount = 1;
    SolutionFields& f = run.fields;
    for (int k = 1; k <= L; ++k)
      for (int i : {1, 2}) f.layerConversionOld[k][i] = f.layerConversionIterate[k][i] = 0.4f;
    const TransportConstants constants = transportConstants(run, LayerQuantity::Conversion);
    vConversionSweep(run, constants);
    vMarkSourceNodes(run, constants.upwind);
    EXPECT_EQ(f.sourceMark[3], 0) << "type " << linkType;
    for (int k = 1; k < L; ++k) {
      EXPECT_GT(f.layerVelocity[k][2], 0.0f);
      for (int i : {1, 2, 3})
        EXPECT_NEAR(f.layerConversion[k][i], 0.4f, 1e-6f) << "type " << linkType << " node " << i << " layer " << k;
    }
    EXPECT_EQ(f.layerVelocity[L][2], 0.0f);
    EXPECT_EQ(f.layerConversion[L][3], 0.0f);
  }
}

// Flowing nodes of which no element holds a filled node only cure: X = X_old + dt R.
TEST(LayerTransport, NodeWithoutFilledNeighboursOnlyCures) {
  FillRun run;
  vHeatRun(run, transportStrip(1), 3, 450.0, 450.0);
  vThermoset(run, {.A1 = 0.2}, 1e4);
  vStripFlow(run, 2e6, 0.5, 0, 0);
  run.state.iterationCount = 1;
  SolutionFields& f = run.fields;
  for (int i = 1; i <= 4; ++i) {
    f.nodeState[i] = 1;
    for (int k = 1; k <= 3; ++k) f.layerConversionOld[k][i] = f.layerConversionIterate[k][i] = 0.1f * i;
  }
  vConversionSweep(run, transportConstants(run, LayerQuantity::Conversion));
  for (int i = 1; i <= 4; ++i)
    for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(f.layerConversion[k][i], 0.1f * i + 0.5f * 0.2f * (1.0f - 0.1f * i));
}

}  // namespace
