// The sink value of the shell rule: zero at the reference temperature, positive where the
// node is hotter, equal to the PVT change recomputed here from the two-domain Tait equation.
#include <gtest/gtest.h>

#include <cmath>

#include "results/shell_shrinkage.h"
#include "results_fixture.h"

namespace {

// A semi-crystalline polymer in cm³/g, K and dyn/cm²: transition at 430 K + 2e-8 K per
// dyn/cm², melt and solid domains and the crystallisation term below the transition.
const TaitCoefficients kPolymer{.model = 13,
                                .b1m = 1.25, .b2m = 9.0e-4, .b3m = 1.0e9, .b4m = 4.5e-3,
                                .b1s = 1.15, .b2s = 4.0e-4, .b3s = 1.6e9, .b4s = 3.0e-3,
                                .b5 = 430.0, .b6 = 2.0e-8,
                                .b7 = 0.08, .b8 = 0.08, .b9 = 1.0e-8};
// A second, amorphous one (no crystallisation term).
const TaitCoefficients kSecond{.model = 10,
                               .b1m = 0.95, .b2m = 5.5e-4, .b3m = 1.8e9, .b4m = 4.0e-3,
                               .b1s = 0.94, .b2s = 2.5e-4, .b3s = 2.4e9, .b4s = 3.5e-3,
                               .b5 = 380.0, .b6 = 3.0e-8};

// The specific volume of the Tait equation, written out: V0 (1 - 0.0894 ln(1 + P/B)) + Vt.
double dTaitVolume(const TaitCoefficients& t, double T) {
  const double P = 1.0e6, Tbar = T - t.b5;
  const bool melt = T >= t.b5 + t.b6 * P;
  const double V0 = melt ? t.b1m + t.b2m * Tbar : t.b1s + t.b2s * Tbar;
  const double B = melt ? t.b3m * std::exp(-t.b4m * Tbar) : t.b3s * std::exp(-t.b4s * Tbar);
  const double Vt = melt || t.model == 10 ? 0.0 : t.b7 * std::exp(t.b8 * Tbar - t.b9 * P);
  return V0 * (1.0 - 0.0894 * std::log(1.0 + P / B)) + Vt;
}

double dExpectedSink(double v, double vref) { return std::cbrt(v) * (v - vref) / v / 3.0; }

// Two triangles sharing the edge 2-3: the first as in the tiny run, the second (nodes 2, 4, 3)
// twice as thick, with the node numbers negated as a connector's would be.
struct TwoTriangles : TinyWarpRun {
  TwoTriangles() {
    elementNode1 = {0, 1, -2};
    elementNode2 = {0, 2, 7};
    elementNode3 = {0, 3, -3};
    nodePosition.push_back({1.0, 1.0, 0.0});
    nodePosition.push_back({5.0, 5.0, 0.0});  // node 8: in no triangle
    elementThickness = {0, 0.2, 0.4};
    elementBottomTemperature = {0, 340.0, 380.0};
    elementTopTemperature = {0, 360.0, 400.0};
    elementFraction = {0, 1.0, 1.0};
    bind();
    input.shrinkage.material = PvtMixture{&kPolymer, nullptr, {}};
  }
};

TEST(ShellShrinkage, TaitChangeAtTheNodeTemperature) {
  TwoTriangles r;
  ShellShrinkage s;
  vShellShrinkage(r.input.shrinkage, s);
  // Node 1 only in the first triangle: T = 350 K. Nodes 2 and 3 in both: weights 0.5 x 0.2 / 3
  // and 0.5 x 0.4 / 3, so T = (350 + 2 x 390) / 3. Node 7 only in the second: 390 K.
  const double vref = dTaitVolume(kPolymer, 298.0);
  const double shared = (350.0 + 2.0 * 390.0) / 3.0;
  const double T[] = {0, 350.0, shared, shared, 0, 0, 0, 390.0, 0};
  for (int n : {1, 2, 3, 7}) {
    EXPECT_NEAR(s.nodeTemperature[n], T[n], 1e-12) << n;
    EXPECT_NEAR(s.sinkValue[n], dExpectedSink(dTaitVolume(kPolymer, T[n]), vref), 1e-14) << n;
    EXPECT_GT(s.sinkValue[n], 0.0) << "a node hotter than 298 K still shrinks";
  }
  EXPECT_NEAR(s.nodeVolume[2], 0.5 * 0.2 / 3 + 0.5 * 0.4 / 3, 1e-15);
  EXPECT_DOUBLE_EQ(s.elementArea[2], 0.5);
  // The top nodes and node 8 lie in no triangle: no volume, no sink, no undefined mean.
  for (int n : {4, 5, 6, 8}) {
    EXPECT_EQ(s.nodeVolume[n], 0.0);
    EXPECT_EQ(s.nodeTemperature[n], 0.0);
    EXPECT_EQ(s.sinkValue[n], 0.0);
  }
}

TEST(ShellShrinkage, ZeroAtTheReferenceTemperature) {
  TwoTriangles r;
  r.elementBottomTemperature = {0, 298.0, 290.0};
  r.elementTopTemperature = {0, 298.0, 306.0};
  ShellShrinkage s;
  vShellShrinkage(r.input.shrinkage, s);
  for (int n : {1, 2, 3, 7}) EXPECT_NEAR(s.sinkValue[n], 0.0, 1e-16) << n;
}

// Mixtures: a run of one material ignores the share (its missing second material takes the
// first's density, not 0, which would make the volume infinite); with two materials the
// densities mix by the share.
TEST(ShellShrinkage, MaterialShare) {
  const double T = 350.0;
  const double v1 = dTaitVolume(kPolymer, T), v1ref = dTaitVolume(kPolymer, 298.0);
  const double v2 = dTaitVolume(kSecond, T), v2ref = dTaitVolume(kSecond, 298.0);
  struct Case {
    const TaitCoefficients* second;
    double share;
    double v, vref;
  } cases[] = {
      {nullptr, 0.6, v1, v1ref},
      {nullptr, 0.0, v1, v1ref},
      {&kSecond, 1.0, v1, v1ref},
      {&kSecond, 0.0, v2, v2ref},
      {&kSecond, 0.25, 1.0 / (0.25 / v1 + 0.75 / v2), 1.0 / (0.25 / v1ref + 0.75 / v2ref)},
  };
  for (const Case& c : cases) {
    TinyWarpRun r;
    r.elementBottomTemperature = {0, T - 5.0};
    r.elementTopTemperature = {0, T + 5.0};
    r.elementFraction = {0, c.share};
    r.bind();
    r.input.shrinkage.material = PvtMixture{&kPolymer, c.second, {}};
    ShellShrinkage s;
    vShellShrinkage(r.input.shrinkage, s);
    for (int n = 1; n <= 3; ++n) {
      ASSERT_TRUE(std::isfinite(s.sinkValue[n]));
      EXPECT_NEAR(s.sinkValue[n], dExpectedSink(c.v, c.vref), 1e-14) << c.share << (c.second ? " two" : " one");
    }
  }
}

}  // namespace
