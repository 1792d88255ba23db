#pragma once
// Coolant temperature along each pipe: from the pipe's inlet node the channel elements are
// ordered by reach (sweeps in element order, each element entered from the node reached first),
// then marched with the wall temperatures of the last solve. Each element exchanges heat with a
// wall at T_w over its mantle 2π r L:
//   T_out = T_w + (T_in − T_w) exp(−h 2π r L / (ρ Q c)),  h = 0.023 k Re^0.8 Pr^0.333333 / (2r),
//   Re = 4 ρ Q / (π 2r μ), Pr = μ c / k,
// T_in the temperature of the node it was entered from; its coolant temperature is the mean of
// inlet and outlet. At a branch every outgoing element starts from the junction's temperature.
#include <vector>

#include "cool_cycle_model.h"

// Channel elements of one pipe in the order they are reached from `inletNode`, each with the
// node it is entered from; elements not connected to the inlet are not listed.
struct MarchStep {
  int element = 0;  // 0-based element index
  int fromNode = 0;
  int toNode = 0;
};
std::vector<MarchStep> channelMarchOrder(const CoolCycleModel& m, int inletNode);

// Outlet temperature of one channel element with inlet `inlet` and wall `wall` (K).
double dChannelOutletTemperature(const ChannelCoolant& c, double radius, double length, double inlet, double wall);

// Every pipe in turn (a later pipe overwrites the coolant temperatures of shared elements);
// elements no pipe reaches keep theirs.
void vCoolantTemperatureRise(CoolCycleModel& m);
