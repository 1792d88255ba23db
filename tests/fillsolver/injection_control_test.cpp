// Injection control: profile look-ups, the packing profile and the end of holding, the gate
// codes of pressure control and of sequential gates.
#include "step/injection_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow_fixture.h"

namespace {

TEST(InjectionControl, ProfileLookUpInterpolatesAndExtrapolates) {
  const std::vector<double> x = {0, 0.0, 0.5, 1.0}, y = {0, 1.0, 0.6, 0.2};
  struct Case {
    double at, expected;
  };
  for (const Case& c : {Case{0.25, 0.8}, Case{0.0, 1.0}, Case{0.5, 0.6}, Case{1.0, 0.2}, Case{1.5, -0.2},
                        Case{-0.5, 1.4}}) {
    EXPECT_NEAR(dProfileValue(x, y, 3, c.at), c.expected, 1e-12) << c.at;
  }
  EXPECT_EQ(dProfileValue(x, y, 1, 0.7), 1.0);  // one point: its value
  EXPECT_EQ(dProfileValue(x, y, 0, 0.7), 1.0);
}

struct ControlRun : FlowRun {
  explicit ControlRun(const std::function<void(FillRun&)>& adjust = nullptr)
      : FlowRun(stripMesh(10.0, 1.0, 0.2, 4), {}, adjust) {}
};

TEST(InjectionControl, PackingProfileAndTheEndOfHolding) {
  struct Case {
    int mode;
    double holdingTime, packingTime;
    double expected;  // gate pressure
  };
  // Profile: 0.5 of the reference over the whole holding time; the reference is the maximum
  // pressure 4e7 (mode 1) or the switch-over pressure 2e7 (mode 2); mode 3 keeps 1e7. Holding
  // ends one step and 0.01 s after the holding time; without a holding time the profile's end
  // value holds for that step.
  for (const Case& c : {Case{1, 2.0, 0.5, 2e7}, Case{2, 2.0, 0.5, 1e7}, Case{3, 2.0, 0.5, 1e7},
                        Case{1, 2.0, 2.2, 0.0}, Case{1, 0.0, 0.0, 2e7}, Case{1, 0.0, 0.1, 0.0}}) {
    ControlRun t([&](FillRun& r) {
      r.process.pressureProfileMode = c.mode;
      r.process.holdingTime = c.holdingTime;
      r.process.maxInjectionPressure = 4e7;
      r.process.switchOverFraction = 0.5;
    });
    InjectionState& st = t.run.state;
    st.stepCount = 3;
    st.filledVolume = 0.6 * st.cavityVolume;
    st.timeStep = 0.1;
    st.packingTime = c.packingTime;
    st.switchOverPressure = 2e7;
    st.gatePressure = 1e7;
    vInjectionControl(t.run);
    EXPECT_EQ(st.controlMode, 2);
    EXPECT_TRUE(std::isfinite(st.gatePressure));
    EXPECT_DOUBLE_EQ(st.gatePressure, c.expected) << "mode " << c.mode << " at " << c.packingTime + 0.1 << " s";
  }
}

// A shell model takes the stroke profile's flow times its volume ratio (twice when the set-up
// has not set one); the time profile's flow is the model's cavity volume over the fill time
// already.
TEST(InjectionControl, ShellScalesTheStrokeProfileFlowByItsVolumeRatio) {
  for (int ram : {1, 2}) {
    for (int style : {0, 1}) {
      for (double ratio : {0.0, 2.24}) {
        ControlRun t([&](FillRun& r) {
          r.process.ramSpeedMode = ram;
          r.process.fillTime = 2.0;
        });
        t.run.settings.modelStyle = style;
        t.run.mesh.shellVolumeRatio = ratio;
        vInjectionControl(t.run);
        const double factor = style == 0 ? 1.0 : ratio > 0.0 ? ratio : 2.0;
        const double expected = ram == 1 ? 2.0 * factor : t.run.state.cavityVolume / 2.0;
        EXPECT_DOUBLE_EQ(t.run.state.flowRate, expected) << "ram mode " << ram << ", style " << style;
        EXPECT_EQ(t.run.state.controlMode, 1);
      }
    }
  }
}

TEST(InjectionControl, PressureControlOpensInletsByTheirWindows) {
  ControlRun t([](FillRun& r) {
    r.process.ramSpeedMode = 0;
    r.process.switchOverFraction = 0.0;
    r.mesh.gateWindowStart1[2] = 40;  // the second inlet opens at 40 % of the fill
    r.mesh.gateWindowEnd1[2] = 100;
  });
  InjectionState& st = t.run.state;
  st.filledVolume = 0.3 * st.cavityVolume;
  vInjectionControl(t.run);
  EXPECT_EQ(t.run.mesh.gateNodeCode[1], 2);
  EXPECT_EQ(t.run.mesh.gateNodeCode[2], -1);
  EXPECT_EQ(st.openGateCount, 1);
  // The first pass makes the open inlets front nodes.
  EXPECT_EQ(t.run.fields.nodeState[1], 1);
  EXPECT_EQ(t.run.fields.nodeState[2], -1);
  st.filledVolume = 0.45 * st.cavityVolume;
  vInjectionControl(t.run);
  EXPECT_EQ(t.run.mesh.gateNodeCode[2], 2);
  EXPECT_EQ(st.openGateCount, 2);
}

TEST(InjectionControl, SequentialGatesFeedTheCommonNodeThroughTheLinks) {
  ControlRun t([](FillRun& r) { r.process.gateSequenceMode = 1; });
  const int n = t.run.mesh.modelNodeCount, e = t.run.mesh.modelElementCount;
  vInjectionControl(t.run);
  InjectionState& st = t.run.state;
  EXPECT_EQ(st.activeNodeCount, n + 1);
  EXPECT_EQ(st.activeElementCount, e + 2);
  EXPECT_EQ(t.run.mesh.gateNodeCode[n + 1], 2);
  EXPECT_EQ(t.run.mesh.gateNodeCode[1], -20);
  EXPECT_EQ(t.run.mesh.gateNodeCode[2], -20);
  EXPECT_EQ(st.openGateCount, 1);
  EXPECT_EQ(t.run.fields.nodeState[n + 1], 1);
}

}  // namespace
