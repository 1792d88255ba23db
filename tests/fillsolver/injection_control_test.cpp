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
    const char* what;
    int mode;
    double holdingTime;
    bool filled;   // the fill is over: the step comes from the packing table (0.1 s here)
    double since;  // time since the switch at the start of the step
    double gatePressure, timeStep, packingTime;
  };
  // Profile 0.6 - 0.4 r over the holding time (r = since / holding), of the maximum pressure
  // 4e7 (mode 1) or of the switch-over pressure 2e7 (mode 2); mode 3 keeps 1e7. The step that
  // would pass the holding time (2 s) or the total packing time (3 s) ends on it; once the
  // holding time has passed, the gate is released.
  const Case cases[] = {
      {"first packing step", 1, 2.0, true, 0.0, 2.4e7, 0.1, 0.1},
      {"mid-holding", 1, 2.0, true, 1.0, 1.6e7, 0.1, 1.1},
      {"switch-over reference", 2, 2.0, true, 1.0, 8e6, 0.1, 1.1},
      {"gate pressure kept", 3, 2.0, true, 1.0, 1e7, 0.1, 1.1},
      {"lands on the holding time", 1, 2.0, true, 1.95, 8.4e6, 0.05, 2.0},
      {"released after the holding time", 1, 2.0, true, 2.0, 0.0, 0.1, 2.1},
      {"lands on the total packing time", 1, 2.0, true, 2.95, 0.0, 0.05, 3.0},
      {"no holding time", 1, 0.0, true, 0.0, 0.0, 0.1, 0.1},
      {"pressure-controlled fill", 1, 2.0, false, 0.5, 2e7, 0.003, 0.5},
  };
  for (const Case& c : cases) {
    ControlRun t([&](FillRun& r) {
      r.process.pressureProfileMode = c.mode;
      r.process.holdingTime = c.holdingTime;
      r.process.totalPackingTime = 3.0;
      r.process.maxInjectionPressure = 4e7;
      r.process.switchOverFraction = 0.5;
      r.process.profilePressure = {0.0, 0.6, 0.2};
    });
    InjectionState& st = t.run.state;
    st.stepCount = 10;
    st.fillStepCount = 3;  // the seventh step after the fill: 0.1 s
    st.filledVolume = 0.6 * st.cavityVolume;
    if (c.filled) st.unfilledNodeCount = 0;
    st.timeStep = 0.003;
    st.packingClockStarted = 1;
    st.switchTime = 0.25;
    st.time = st.switchTime + c.since;
    st.switchOverPressure = 2e7;
    st.gatePressure = 1e7;
    vInjectionControl(t.run);
    EXPECT_EQ(st.controlMode, 2) << c.what;
    EXPECT_NEAR(st.gatePressure, c.gatePressure, 1e-6) << c.what;
    EXPECT_NEAR(st.timeStep, c.timeStep, 1e-12) << c.what;
    EXPECT_NEAR(st.packingTime, c.packingTime, 1e-12) << c.what;
  }
}

// The clock starts at the switch; the call at the end of the fill reads the end of the step
// just taken, and the first packing step, at the same time, reads the profile at time 0.
TEST(InjectionControl, PackingClockStartsAtTheSwitch) {
  ControlRun t([](FillRun& r) {
    r.process.holdingTime = 1.0;
    r.process.totalPackingTime = 2.0;
    r.process.maxInjectionPressure = 4e7;
    r.process.profilePressure = {0.0, 0.6, 0.2};
  });
  InjectionState& st = t.run.state;
  st.stepCount = st.fillStepCount = 9;
  st.unfilledNodeCount = 0;
  st.time = 0.75;
  vInjectionControl(t.run, false);
  EXPECT_EQ(st.switchTime, 0.75);
  EXPECT_EQ(st.packingTime, 0.0);
  EXPECT_DOUBLE_EQ(st.gatePressure, 2.4e7);
  ++st.stepCount;
  vInjectionControl(t.run);
  EXPECT_DOUBLE_EQ(st.gatePressure, 2.4e7);
  EXPECT_DOUBLE_EQ(st.timeStep, 0.01);
  EXPECT_DOUBLE_EQ(st.packingTime, 0.01);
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
