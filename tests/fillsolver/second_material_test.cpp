// Second-material fraction of two-material injection: the front of each layer moves with
// that layer's speed and the second-material volume grows by the volume injected, the
// fraction stays in [0, 1] and falls downstream, a uniform field is left as it is, the
// second gate window and the node means.
#include "flow/second_material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "transport_fixture.h"

namespace {

constexpr int kLayers = 5;
constexpr double kEta = 1e4, kGradient = 2e6;  // u(z) = 100 (H² - z²) cm/s, H = 0.1 cm

// Two materials of the same Newtonian melt on `mesh` (the strip of 10 cells) under the gradient G;
// the inlets (x = 0) inject the second one from the start (second window 0 to 100 % at 50 %
// filled).
void vTwoMaterialStrip(FillRun& run, double dt, bool inject = true, const MeshBuilder& mesh = transportStrip(),
                       double G = kGradient) {
  vHeatRun(run, mesh, kLayers, 450.0, 450.0);
  HeatMaterial h;
  h.viscosity = kEta;
  vHeatMaterial(run, h, 1);
  vHeatMaterial(run, h, 2);
  run.process.twoMaterial = 1;
  run.state.secondMaterialActive = 1;
  vStripFlow(run, G, dt);
  vNodeVolumes(run);
  run.state.fillFraction = 0.5;
  for (int i = 1; i <= run.mesh.nodeCount; ++i) {
    if (inject && run.mesh.nodeX[i] == 0.0) run.mesh.gateWindowEnd2[i] = 100;
  }
}

double layerSpeed(int j) {
  const double H = 0.1, z = (j - 1) * H / (kLayers - 1);
  return kGradient / (2.0 * kEta) * (H * H - z * z);
}

// Where layer j's fraction falls through 0.5 along the edge y = 0 (nodes 1, 3, ..., 21).
double frontPosition(const FillRun& run, int j) {
  const auto& F = run.fields.layerFraction[j];
  for (int c = 0; c < 10; ++c) {
    const double a = F[2 * c + 1], b = F[2 * c + 3];
    if (a >= 0.5 && b < 0.5) return c + (a - 0.5) / (a - b);
  }
  return -1.0;
}

// The second material pushed in at the inlets for 4 s: in each layer the fraction is a
// front at u_k t (first-order upwinding smears it over about a cell) that moves by u_k per
// second once formed, within [0, 1] and
// falling downstream, and the second-material volume has grown by the injected volume
// Q t = 2 W t integral of u over the half gap. The fraction moves with the packing flow too.
TEST(SecondMaterial, FrontMovesWithTheLayerSpeedAndHoldsTheInjectedVolume) {
  for (bool packing : {false, true}) {
    SCOPED_TRACE(packing ? "packing" : "filling");
    FillRun run;
    const double dt = 0.1, t = 4.0;
    vTwoMaterialStrip(run, dt);
    if (packing) run.state.unfilledNodeCount = 0;
    std::array<double, kLayers + 1> formed{};  // front positions at 1 s, once the fronts have formed
    for (int step = 1; step <= static_cast<int>(t / dt + 0.5); ++step) {
      vSecondMaterialTransport(run);
      ASSERT_GE(run.state.iterationCount, 1);
      ASSERT_LE(run.state.iterationCount, 501);
      if (step == 10)
        for (int j = 1; j < kLayers; ++j) formed[j] = frontPosition(run, j);
    }
    const SolutionFields& f = run.fields;
    for (int j = 1; j < kLayers; ++j) {
      EXPECT_NEAR(frontPosition(run, j), layerSpeed(j) * t, 0.5) << "layer " << j;
      EXPECT_NEAR(frontPosition(run, j) - formed[j], layerSpeed(j) * (t - 1.0), 0.1) << "layer " << j;
      for (int i = 1; i <= 22; ++i) {
        EXPECT_TRUE(f.layerFraction[j][i] >= 0.0f && f.layerFraction[j][i] <= 1.0f);
        if (i > 2) EXPECT_LE(f.layerFraction[j][i], f.layerFraction[j][i - 2] + 1e-6) << "node " << i << " layer " << j;
      }
    }
    EXPECT_EQ(f.layerFraction[kLayers][21], 0.0f);  // the wall layer does not move
    const double H = 0.1;
    const double injected = 2.0 * kGradient / (2.0 * kEta) * (H * H * H - H * H * H / 3.0) * t;
    // The inlet nodes hold the second material from the start.
    double volume = -(f.nodeVolume[1] + f.nodeVolume[2]);
    for (int i = 1; i <= 22; ++i) {
      double mean = 0.0;
      for (int j = 1; j <= kLayers; ++j) mean += (j == 1 || j == kLayers ? 0.5 : 1.0) * f.layerFraction[j][i];
      volume += f.nodeVolume[i] * mean / (kLayers - 1);
    }
    EXPECT_NEAR(volume, injected, 0.05 * injected);
  }
}

// In a runner the layers move at u(r) = G (R² - r²) / (4 eta): the second material injected
// at the upstream end advances by u_k per second in each ring once its front has formed.
TEST(SecondMaterial, RunnerFrontMovesWithTheRingSpeed) {
  MeshBuilder b;
  for (int i = 0; i <= 10; ++i) b.node(i, 0, 0);
  for (int i = 1; i <= 10; ++i) b.line(i, i + 1, 0.2);
  FillRun run;
  const double G = 4e6, R = 0.1;  // 1 cm/s on the centre line
  vTwoMaterialStrip(run, 0.1, true, b, G);
  auto front = [&](int j) {
    const auto& F = run.fields.layerFraction[j];
    for (int i = 1; i < 11; ++i)
      if (F[i] >= 0.5 && F[i + 1] < 0.5) return i - 1 + (F[i] - 0.5) / (F[i] - F[i + 1]);
    return -1.0;
  };
  std::array<double, kLayers + 1> formed{};
  for (int step = 1; step <= 50; ++step) {
    vSecondMaterialTransport(run);
    if (step == 10)
      for (int j = 1; j < kLayers; ++j) formed[j] = front(j);
  }
  for (int j = 1; j < kLayers; ++j) {
    const double r = (j - 1) * R / (kLayers - 1), u = G * (R * R - r * r) / (4.0 * kEta);
    EXPECT_NEAR(run.fields.layerVelocity[j][1], u, 1e-4 * u);
    EXPECT_NEAR(front(j) - formed[j], u * 4.0, 0.1) << "ring " << j;
  }
}

// A uniform fraction without a second-material source is carried along unchanged, and the
// first pass already settles.
TEST(SecondMaterial, UniformFieldIsLeftUnchanged) {
  FillRun run;
  vTwoMaterialStrip(run, 0.1, false);
  for (int i = 1; i <= 22; ++i)
    for (int j = 1; j <= kLayers; ++j) run.fields.layerFraction[j][i] = run.fields.layerFractionIterate[j][i] = 0.5f;
  for (int step = 0; step < 10; ++step) {
    vSecondMaterialTransport(run);
    EXPECT_EQ(run.state.iterationCount, 1);
  }
  for (int i = 1; i <= 22; ++i) {
    for (int j = 1; j <= kLayers; ++j) EXPECT_NEAR(run.fields.layerFraction[j][i], 0.5f, 1e-6f);
    EXPECT_NEAR(run.fields.thicknessMean[i], 0.5f, 1e-6f);
  }
}

// The second window compares in double precision: 1e-20 leaves 20 and 40 as they are, so a
// 20 to 40 % window is open strictly between them, and one from 0 is open at 0 %.
TEST(SecondMaterial, SecondWindow) {
  struct Case {
    int start, end;
    double fillPercent;
    bool open;
  };
  FillRun run;
  vHeatRun(run, transportStrip(1), 2, 450.0, 450.0);
  for (const Case& c : {Case{20, 40, 20.0, false}, Case{20, 40, 30.0, true}, Case{20, 40, 40.0, false},
                        Case{20, 40, 39.999, true}, Case{0, 40, 0.0, true}, Case{0, 0, 0.0, false}}) {
    run.mesh.gateWindowStart2[1] = c.start;
    run.mesh.gateWindowEnd2[1] = c.end;
    run.state.fillFraction = c.fillPercent / 100.0;
    EXPECT_EQ(bSecondWindowOpen(run, 1), c.open) << c.start << " to " << c.end << " at " << c.fillPercent;
  }
}

// The node means: the first-material share through the thickness, shares below 1e-5 raised
// to the smallest share of 1e-5 or more (1 when there is none); filled linked nodes take the
// mean of their two nodes.
TEST(SecondMaterial, FractionMeans) {
  MeshBuilder b = transportStrip(1);  // nodes 1..4
  b.node(2, 0, 0);
  b.node(3, 0, 0);
  b.line(3, 5, 0.5, -1);
  b.line(5, 6, 0.5, -1);
  FillRun run;
  vHeatRun(run, b, 3, 450.0, 450.0);
  SolutionFields& f = run.fields;
  auto fill = [&](int i, float value) {
    for (int k = 1; k <= 3; ++k) f.layerFraction[k][i] = f.layerFractionIterate[k][i] = value;
  };
  for (int i = 1; i <= 6; ++i) {
    fill(i, 1.0f);
    f.nodeFillTime[i] = 1.0f;
  }
  vFractionMeans(run);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(f.thicknessMean[i], 1.0f) << "every node of the second material";

  fill(2, 0.5f);
  fill(3, 0.0f);
  fill(6, 0.0f);
  f.nodeFillTime[6] = 0.0f;
  f.layerFraction[3][4] = 0.0f;  // node 4: only its wall layer of the first material: share 0.25
  vFractionMeans(run);
  EXPECT_EQ(f.thicknessMean[1], 0.25f);  // raised to the smallest share
  EXPECT_EQ(f.thicknessMean[2], 0.5f);
  EXPECT_EQ(f.thicknessMean[4], 0.25f);
  // Nodes 3 (share 1) and 5 (raised to 0.25) are linked and filled: both 0.625, and their
  // layers the mean; node 6 has not filled and keeps its share.
  EXPECT_EQ(f.thicknessMean[3], 0.625f);
  EXPECT_EQ(f.thicknessMean[5], 0.625f);
  EXPECT_EQ(f.layerFraction[2][5], 0.5f);
  EXPECT_EQ(f.layerFractionIterate[2][3], 0.5f);
  EXPECT_EQ(f.thicknessMean[6], 1.0f);
}

// The pass count of a step: on the first filling step, where every neighbour contributes its
// iterate, a front that crosses the whole strip in one long step advances one node per pass;
// the passes then settle on a strip of 50 cells and stop at 500 on one of 200, leaving
// iterationCount at 501 and the last sweep's fraction, still within [0, 1].
TEST(SecondMaterial, PassCountsOfALongStep) {
  for (auto [cells, settles] : {std::pair{50, true}, std::pair{200, false}}) {
    SCOPED_TRACE(cells);
    FillRun run;
    vTwoMaterialStrip(run, 1000.0, true, transportStrip(cells), 1e5);
    run.state.fillStepCount = 0;
    vSecondMaterialTransport(run);
    if (settles) {
      EXPECT_GT(run.state.iterationCount, 40);  // into the relaxed passes
      EXPECT_LT(run.state.iterationCount, 500);
    } else {
      EXPECT_EQ(run.state.iterationCount, 501);
    }
    for (int i = 1; i <= run.mesh.nodeCount; ++i)
      for (int j = 1; j <= kLayers; ++j)
        ASSERT_TRUE(run.fields.layerFraction[j][i] >= 0.0f && run.fields.layerFraction[j][i] <= 1.0f);
  }
}

}  // namespace
