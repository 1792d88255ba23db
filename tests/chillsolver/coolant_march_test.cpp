// The coolant march along a pipe against the exponential approach to a uniform wall, and its
// order at branches.
#include "coolant_march.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cycle_fixtures.h"

using namespace cyclefixtures;

namespace {

// Water at 0.2 cm radius, 50 cm³/s.
ChannelCoolant water() { return {50.0, 4.18e7, 6e4, 1.0, 0.01}; }

int addChannel(CoolCycleModel& m, int from, int to, double length, double wall) {
  const int e = addElement(m, kChannel, {from, to, 0}, 0.2, length, 20 + kKelvin, wall);
  m.channelCoolant.push_back(water());
  return e;
}

}  // namespace

// A straight pipe of 20 elements, listed against the flow, at a uniform wall:
// T_out = T_w + (T_in − T_w) exp(−h 2π r ΣL / (ρ Q c)).
TEST(CoolantMarch, StraightPipeApproachesTheWallExponentially) {
  testsupport::TempDir dir;
  CoolCycleModel m = baseModel(dir);
  const double wall = 80 + kKelvin, inlet = 20 + kKelvin;
  for (int i = 20; i >= 1; --i) addChannel(m, i, i + 1, 3.0, wall);
  m.pipeInletNode = {1};
  m.pipeInletTemperature = {inlet};
  vCoolantTemperatureRise(m);
  const ChannelCoolant c = water();
  const double rho = c.density, Q = c.flowRate, mu = c.viscosity, cp = c.heatCapacity, k = c.conductivity;
  const double re = 4 * rho * Q / (M_PI * 0.4 * mu);
  const double pr = mu * cp / k;
  const double h = 0.023 * k * std::pow(re, 0.8) * std::pow(pr, 0.333333) / 0.4;
  const double out = wall + (inlet - wall) * std::exp(-h * 2 * M_PI * 0.2 * 60.0 / (1.0 * 50.0 * 4.18e7));
  // The last element (nodes 20, 21) holds the mean of its inlet and the pipe's outlet.
  const double in20 = wall + (inlet - wall) * std::exp(-h * 2 * M_PI * 0.2 * 57.0 / (1.0 * 50.0 * 4.18e7));
  EXPECT_NEAR(m.elementFluidTemperature[0], (in20 + out) / 2, 1e-6 * out);
  EXPECT_GT(out - inlet, 1.0);
  const std::vector<MarchStep> order = channelMarchOrder(m, 1);
  ASSERT_EQ(order.size(), 20u);
  EXPECT_EQ(order.front().element, 19);
  EXPECT_EQ(order.back().toNode, 21);
}

// A T-branch: both outgoing branches start from the junction's temperature, whatever their place
// in the list; an element no sweep reaches keeps its coolant temperature.
TEST(CoolantMarch, BranchesStartFromTheirJunction) {
  testsupport::TempDir dir;
  CoolCycleModel m = baseModel(dir);
  const double wall = 80 + kKelvin;
  const int feed = addChannel(m, 1, 2, 5.0, wall);
  const int left = addChannel(m, 2, 3, 5.0, wall);
  const int right = addChannel(m, 2, 4, 5.0, wall);
  const int loose = addChannel(m, 7, 8, 5.0, wall);
  m.pipeInletNode = {1};
  m.pipeInletTemperature = {20 + kKelvin};
  vCoolantTemperatureRise(m);
  EXPECT_EQ(m.elementFluidTemperature[left], m.elementFluidTemperature[right]);
  EXPECT_GT(m.elementFluidTemperature[left], m.elementFluidTemperature[feed]);
  EXPECT_EQ(m.elementFluidTemperature[loose], static_cast<float>(20 + kKelvin));
  // An inlet on no channel reaches nothing.
  EXPECT_TRUE(channelMarchOrder(m, 99).empty());
}
