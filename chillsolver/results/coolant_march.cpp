#include "coolant_march.h"

#include <cmath>
#include <map>

namespace {

size_t ix(int i) { return static_cast<size_t>(i); }

// Sweeps stop when a sweep marks no new node, or after this many.
constexpr int kSweepLimit = 5000;

}  // namespace

std::vector<MarchStep> channelMarchOrder(const CoolCycleModel& m, int inletNode) {
  std::vector<MarchStep> order;
  const int E = m.elementCount();
  // Reach marks by global node number (channel nodes follow the part nodes; any node may be
  // an inlet, so the marks cover every node the channels use).
  std::map<int, bool> reached;
  for (int e = 0; e < E; ++e)
    if (m.elementKind[ix(e)] == kChannel)
      for (int k = 0; k < 2; ++k) reached[m.elementNodes[ix(e)][ix(k)]] = false;
  auto inlet = reached.find(inletNode);
  if (inlet == reached.end()) return order;
  inlet->second = true;
  std::vector<bool> listed(ix(E), false);
  for (int sweep = 0; sweep < kSweepLimit; ++sweep) {
    bool marked = false;
    for (int e = 0; e < E; ++e) {
      if (m.elementKind[ix(e)] != kChannel || listed[ix(e)]) continue;
      const int a = m.elementNodes[ix(e)][0], b = m.elementNodes[ix(e)][1];
      bool& ra = reached[a];
      bool& rb = reached[b];
      if (ra == rb) continue;
      order.push_back({e, ra ? a : b, ra ? b : a});
      ra = rb = true;
      listed[ix(e)] = true;
      marked = true;
    }
    if (!marked) break;
  }
  return order;
}

double dChannelOutletTemperature(const ChannelCoolant& c, double radius, double length, double inlet, double wall) {
  const double d = 2 * radius;
  const double Q = c.flowRate, cp = c.heatCapacity, k = c.conductivity, rho = c.density, mu = c.viscosity;
  const double re = 4 * rho * Q / (M_PI * d * mu);
  const double pr = mu * cp / k;
  const double h = 0.023 * k * std::pow(re, 0.8) * std::pow(pr, 0.333333) / d;
  return wall + (inlet - wall) * std::exp(-h * 2 * M_PI * radius * length / (rho * Q * cp));
}

void vCoolantTemperatureRise(CoolCycleModel& m) {
  // The coolant record of a channel element is the one of its position among the channels.
  std::vector<int> channelIndex(ix(m.elementCount()), -1);
  int channels = 0;
  for (int e = 0; e < m.elementCount(); ++e)
    if (m.elementKind[ix(e)] == kChannel) channelIndex[ix(e)] = channels++;
  for (size_t p = 0; p < m.pipeInletNode.size(); ++p) {
    std::map<int, double> nodeTemperature{{m.pipeInletNode[p], m.pipeInletTemperature[p]}};
    for (const MarchStep& s : channelMarchOrder(m, m.pipeInletNode[p])) {
      const size_t e = ix(s.element);
      const double inlet = nodeTemperature[s.fromNode];
      const double wall = m.wallTemperature[ix(m.elementEquation[e])];
      const double out = dChannelOutletTemperature(m.channelCoolant[ix(channelIndex[e])], m.elementSize[e],
                                                   m.elementLength[e], inlet, wall);
      m.elementFluidTemperature[e] = static_cast<float>((inlet + out) / 2);
      nodeTemperature[s.toNode] = out;
    }
  }
}
