// Coolant flow in the manifolds of the channel network.
//
// Each pipe feeds the manifold connected to its inlet node I. Unknowns: the nodal pressures P
// (dyn/cm²) of the manifold. Each element carries the flow q(P_a - P_b) of the smooth-channel
// law (channel_law.h), taken at the regularised drop |dP| + 1e-5 so that a dead end has a
// finite slope: q = Q(u) dP / u, u = |dP| + 1e-5. At every node but the pinned ones the flows
// balance; the outlet O is pinned at 0, the inlet at the given pressure (pressure control) or
// fed with the given flow (flow control). Newton on the pressures: each step solves the
// symmetric positive definite Jacobian (a graph Laplacian with the weights dq/dP), with a
// backtracking line search on the residual. It stops when every relative nodal change is
// below 1e-6 and the largest nodal imbalance is below 1e-8 of the through-flow.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>

#include "channel_geometry.h"
#include "channel_law.h"
#include "pipe_stages.h"
#include "skyline_solver.h"

namespace {

constexpr int kFloodFillSweepLimit = 5000;
constexpr double kDropRegularisation = 1e-5;   // dyn/cm²
constexpr double kRelativeChangeLimit = 1e-6;
constexpr double kMassResidualLimit = 1e-8;

int iOtherNode(const PipeNetwork& net, int element, int node) {
  return net.elementNode1[element] == node ? net.elementNode2[element] : net.elementNode1[element];
}

// Flow and slope of one element at the pressure difference dP = P_a - P_b.
struct ElementState {
  double flow;   // signed, from a to b
  double slope;  // d flow / d dP > 0
};

ElementState elementState(const ChannelLaw& law, double dP) {
  const double magnitude = std::fabs(dP);
  const double u = magnitude + kDropRegularisation;
  const FlowAndSlope f = channelFlow(law, u);
  const double conductance = f.flow / u;
  return {conductance * dP, conductance + magnitude * (f.slope - conductance) / u};
}

// The Newton solution of one manifold on local node numbers 0..n-1.
class ManifoldSystem {
 public:
  ManifoldSystem(PipeNetwork& net, const PipeSpec& pipe) : net_(net), pipe_(pipe) {
    const int n = static_cast<int>(net.currentNodes.size());
    local_.assign(net.nodeCount + 1, -1);
    for (int i = 0; i < n; ++i) local_[net.currentNodes[i]] = i;
    inlet_ = local_[pipe.inletNode];
    outlet_ = local_[pipe.outletNode];
    free_.assign(n, -1);
    int freeCount = 0;
    for (int i = 0; i < n; ++i) {
      bool pinned = i == outlet_ || (pipe.controlMode == 1 && i == inlet_);
      if (!pinned) free_[i] = freeCount++;
    }
    std::vector<std::pair<int, int>> edges;
    for (int e : net.currentElements) {
      ends_.push_back({local_[net.elementNode1[e]], local_[net.elementNode2[e]]});
      laws_.push_back(makeChannelLaw(net.elementLength[e], net.elementDiameter[e], pipe.density, pipe.viscosity));
      auto [a, b] = ends_.back();
      if (free_[a] >= 0 && free_[b] >= 0 && a != b) edges.push_back({free_[a], free_[b]});
    }
    system_.emplace(freeCount, edges);
    pressure_.assign(n, 0.0);
    if (pipe.controlMode == 1) pressure_[inlet_] = pipe.controlValue;
    source_.assign(freeCount, 0.0);
    if (pipe.controlMode == 0) source_[free_[inlet_]] = pipe.controlValue;
  }

  // Newton steps until converged or the limit; fills the summary's iteration figures. The
  // first step solves the network with every element at its laminar (Hagen-Poiseuille)
  // resistance: from rest that is the Newton step itself, and it spreads a given inlet pressure
  // over the whole manifold instead of across the inlet's elements alone.
  void vSolve(ManifoldSummary& summary) {
    SkylineSystem& system = *system_;
    std::vector<double> residual, trial, step;
    for (int k = 1; k <= net_.newtonLimit; ++k) {
      summary.iterations = k;
      if (system.size() == 0) {
        summary.converged = true;
        break;
      }
      const bool laminarStart = k == 1;
      const double norm = laminarStart ? dLaminarResidual(pressure_, step) : dResidual(pressure_, step);
      vAssemble(system, laminarStart);
      for (double& v : step) v = -v;
      if (!system.bFactorAndSolve(step)) break;
      // Backtracking: halve the step until the residual falls enough.
      double t = 1.0;
      for (int halving = 0; halving < 40; ++halving, t *= 0.5) {
        trial = pressure_;
        vApplyStep(trial, step, t);
        const double trialNorm = dResidual(trial, residual);
        if (laminarStart || trialNorm <= (1.0 - 1e-4 * t) * norm) break;
      }
      double change = 0.0;
      for (size_t i = 0; i < trial.size(); ++i) {
        if (free_[i] < 0 || std::fabs(trial[i]) <= 1e-20) continue;
        change = std::max(change, std::fabs(t * step[free_[i]] / trial[i]));
      }
      pressure_ = trial;
      if (change < kRelativeChangeLimit && dMassResidual(residual) < kMassResidualLimit) {
        summary.converged = true;
        break;
      }
    }
    dResidual(pressure_, residual);
    summary.massResidual = dMassResidual(residual);
    summary.pressureDrop = std::fabs(pressure_[outlet_] - pressure_[inlet_]);
  }

  // The converged pressures and the element flow magnitudes into the manifold's arrays.
  void vStore() {
    for (size_t i = 0; i < pressure_.size(); ++i) net_.currentPressure[net_.currentNodes[i]] = pressure_[i];
    for (size_t k = 0; k < ends_.size(); ++k) {
      auto [a, b] = ends_[k];
      net_.currentFlow[net_.currentElements[k]] = std::fabs(elementState(laws_[k], pressure_[a] - pressure_[b]).flow);
    }
  }

 private:
  void vApplyStep(std::vector<double>& p, const std::vector<double>& step, double t) const {
    for (size_t i = 0; i < p.size(); ++i) {
      if (free_[i] >= 0) p[i] += t * step[free_[i]];
    }
  }

  // Nodal imbalance (outflow - source) at the free nodes; returns its 2-norm. Also keeps the
  // through-flow: the given flow, or under pressure control the flow leaving the inlet.
  double dResidual(const std::vector<double>& p, std::vector<double>& residual) {
    residual.assign(source_.size(), 0.0);
    for (size_t i = 0; i < source_.size(); ++i) residual[i] = -source_[i];
    double inletFlow = 0.0;
    for (size_t k = 0; k < ends_.size(); ++k) {
      auto [a, b] = ends_[k];
      const double q = elementState(laws_[k], p[a] - p[b]).flow;
      if (free_[a] >= 0) residual[free_[a]] += q;
      if (free_[b] >= 0) residual[free_[b]] -= q;
      if (a == inlet_) inletFlow += q;
      if (b == inlet_) inletFlow -= q;
    }
    throughFlow_ = pipe_.controlMode == 0 ? pipe_.controlValue : std::fabs(inletFlow);
    double sum = 0.0;
    for (double r : residual) sum += r * r;
    return std::sqrt(sum);
  }

  double dMassResidual(const std::vector<double>& residual) const {
    double largest = 0.0;
    for (double r : residual) largest = std::max(largest, std::fabs(r));
    return largest / std::max(throughFlow_, std::numeric_limits<double>::min());
  }

  // Imbalance of the network with every element at its laminar resistance.
  double dLaminarResidual(const std::vector<double>& p, std::vector<double>& residual) const {
    residual.assign(source_.size(), 0.0);
    for (size_t i = 0; i < source_.size(); ++i) residual[i] = -source_[i];
    for (size_t k = 0; k < ends_.size(); ++k) {
      auto [a, b] = ends_[k];
      const double q = (p[a] - p[b]) / laws_[k].laminarResistance;
      if (free_[a] >= 0) residual[free_[a]] += q;
      if (free_[b] >= 0) residual[free_[b]] -= q;
    }
    double sum = 0.0;
    for (double r : residual) sum += r * r;
    return std::sqrt(sum);
  }

  void vAssemble(SkylineSystem& system, bool laminar) const {
    system.vClear();
    for (size_t k = 0; k < ends_.size(); ++k) {
      auto [a, b] = ends_[k];
      const double g = laminar ? 1.0 / laws_[k].laminarResistance
                               : elementState(laws_[k], pressure_[a] - pressure_[b]).slope;
      const int fa = free_[a], fb = free_[b];
      if (fa >= 0) system.vAdd(fa, fa, g);
      if (fb >= 0) system.vAdd(fb, fb, g);
      if (fa >= 0 && fb >= 0 && fa != fb) system.vAdd(fa, fb, -g);
    }
  }

  PipeNetwork& net_;
  const PipeSpec& pipe_;
  std::vector<int> local_;  // node -> local index, -1 outside the manifold
  std::vector<int> free_;   // local index -> unknown, -1 pinned
  int inlet_ = 0, outlet_ = 0;
  std::vector<std::pair<int, int>> ends_;  // per manifold element, local node indices
  std::vector<ChannelLaw> laws_;
  std::optional<SkylineSystem> system_;  // built once the edges are known
  std::vector<double> pressure_;
  std::vector<double> source_;
  double throughFlow_ = 0.0;
};

}  // namespace

void vBuildNodeElementLists(PipeNetwork& net) {
  std::vector<int>& start = net.nodeElementStart;
  start.assign(static_cast<size_t>(net.nodeCount) + 2, 0);
  for (int e = 1; e <= net.elementCount; ++e) {
    ++start[net.elementNode1[e] + 1];
    if (net.elementNode2[e] != net.elementNode1[e]) ++start[net.elementNode2[e] + 1];
  }
  for (int n = 1; n <= net.nodeCount + 1; ++n) start[n] += start[n - 1];
  net.nodeElements.assign(static_cast<size_t>(start[net.nodeCount + 1]), 0);
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int e = 1; e <= net.elementCount; ++e) {
    net.nodeElements[fill[net.elementNode1[e]]++] = e;
    if (net.elementNode2[e] != net.elementNode1[e]) net.nodeElements[fill[net.elementNode2[e]]++] = e;
  }
}

// The flood fill marks what sweeps over the elements in file order would mark: in a sweep an
// element with exactly one marked node marks the other, and a mark counts at once for the
// elements after it. The time of a mark is (sweep, element); a node marked at (s, p) lets an
// element e mark its other node at (s, e) when e > p, else at (s + 1, e). The earliest times
// are found as shortest paths, so the fill costs E log E however the file orders its elements.
void vTraceManifold(PipeNetwork& net, int p) {
  const PipeSpec& pipe = net.pipes[p];
  const long long stride = static_cast<long long>(net.elementCount) + 1;
  std::fill(net.nodeInManifold.begin(), net.nodeInManifold.end(), 0);
  std::vector<long long> time(static_cast<size_t>(net.nodeCount) + 1, std::numeric_limits<long long>::max());
  using Entry = std::pair<long long, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  time[pipe.inletNode] = stride;  // before the first element of sweep 1
  queue.push({stride, pipe.inletNode});
  bool capped = false;
  while (!queue.empty()) {
    auto [t, u] = queue.top();
    queue.pop();
    if (t != time[u] || net.nodeInManifold[u]) continue;
    const long long sweep = t / stride, at = t % stride;
    if (sweep > kFloodFillSweepLimit) {
      capped = true;
      continue;
    }
    net.nodeInManifold[u] = 1;
    for (int k = net.nodeElementStart[u]; k < net.nodeElementStart[u + 1]; ++k) {
      const int e = net.nodeElements[k];
      const int other = iOtherNode(net, e, u);
      if (net.nodeInManifold[other]) continue;
      const long long next = (e > at ? sweep : sweep + 1) * stride + e;
      if (next < time[other]) {
        time[other] = next;
        queue.push({next, other});
      }
    }
  }
  if (capped) {
    vLogMessage(net.files, 100,
                " ** Warning D4021 **  Manifold no.%3d: the flood fill from the inlet stopped at its limit of %d "
                "sweeps\n",
                p, kFloodFillSweepLimit);
  }
  if (!net.nodeInManifold[pipe.outletNode]) {
    vLogMessage(net.files, 1, "\n !! Error D5028 !!  Outlet node %d of pipe %d cannot be reached from its inlet node %d\n",
                pipe.outletNode, p, pipe.inletNode);
    vStopRun(false);
  }

  net.currentNodes.clear();
  for (int n = 1; n <= net.nodeCount; ++n) {
    if (net.nodeInManifold[n]) {
      net.currentNodes.push_back(n);
      net.currentPressure[n] = 0.0;
    }
  }
  net.currentElements.clear();
  for (int e = 1; e <= net.elementCount; ++e) {
    if (!net.nodeInManifold[net.elementNode1[e]] || !net.nodeInManifold[net.elementNode2[e]]) continue;
    net.currentElements.push_back(e);
    net.currentFlow[e] = 0.0;
    if (net.elementManifold[e] > 0) {
      // The earlier manifold keeps the element's results; this one uses it for its own balance.
      vLogMessage(net.files, 1, "\n !! Error D5010 !!  Channel elm. # %5d is shared by manifold  no.%5d and no.%5d\n",
                  e, net.elementManifold[e], p);
    } else {
      net.elementManifold[e] = p;
    }
  }
  for (int n : net.currentNodes) {
    if (net.nodeElementStart[n + 1] - net.nodeElementStart[n] != 1) continue;
    const int e = net.nodeElements[net.nodeElementStart[n]];
    const int a = net.elementNode1[e], b = net.elementNode2[e];
    const bool atEnd = a == pipe.inletNode || a == pipe.outletNode || b == pipe.inletNode || b == pipe.outletNode;
    if (net.elementType[e] == kChannelType && !atEnd) {
      vLogMessage(net.files, 2, " ** Warning D4004 **  Channel element no. %5d is a dead element\n", e);
    }
  }
  net.manifolds[p].elementCount = static_cast<int>(net.currentElements.size());
  net.manifolds[p].nodeCount = static_cast<int>(net.currentNodes.size());
}

void vSolveManifoldPressure(PipeNetwork& net, int p) {
  const PipeSpec& pipe = net.pipes[p];
  ManifoldSummary& summary = net.manifolds[p];
  MessageFiles& m = net.files;
  vLogMessage(m, 0, " Number of element                           = %-3d\n", summary.elementCount);
  vLogMessage(m, 0, " Number of node                              = %-3d\n", summary.nodeCount);
  vLogMessage(m, 0, " Inlet node no.                              = %-3d\n", pipe.inletNode);
  vLogMessage(m, 0, " Outlet node no.                             = %-3d\n", pipe.outletNode);
  vLogMessage(m, 2, " No. of element                              = %-3d\n", summary.elementCount);
  vLogMessage(m, 2, " No. of node                                 = %-3d\n", summary.nodeCount);
  vLogMessage(m, 2, " Inlet node no.                              = %-3d\n", pipe.inletNode);
  vLogMessage(m, 2, " Outlet node no.                             = %-3d\n", pipe.outletNode);

  ManifoldSystem system(net, pipe);
  system.vSolve(summary);
  system.vStore();
  // A solution whose flows are no numbers (an overflow in the flow law) is no result: the
  // cooling solver would take them as the coolant flows.
  for (int e : net.currentElements) {
    if (std::isfinite(net.currentFlow[e]) && std::isfinite(summary.pressureDrop)) continue;
    vLogMessage(m, 1,
                "\n !! Error D4020 !!  Manifold no.%3d: the pressure solution ends with flows that are not finite "
                "(element %d)\n",
                p, e);
    vStopRun(false);
  }
  vLogMessage(m, 1, " Pipe Iteration Convergence No.              = %-3d \n", summary.iterations);
  if (!summary.converged) {
    vLogMessage(m, 100,
                " ** Warning D4020 **  Manifold no.%3d: the pressure solution stopped at its limit of %d "
                "iterations, mass residual= %le\n",
                p, net.newtonLimit, summary.massResidual);
  }
  vLogMessage(m, 0, " Pressure Drop                               = %-6.2le dyne/cm2 \n", summary.pressureDrop);
  vLogMessage(m, 2, " Pressure Drop                               = %-6.2le dyne/cm2\n", summary.pressureDrop);

  for (int e : net.currentElements) {
    if (net.elementType[e] == kBaffleType || net.elementType[e] == kBubblerType) vSolveBaffleBubbler(net, p, e);
  }

  // The manifold's results go where no earlier manifold wrote (see D5010).
  for (int n : net.currentNodes) {
    if (net.nodeManifold[n] != 0) continue;
    net.nodeManifold[n] = p;
    net.nodePressure[n] = net.nodePressurePrevious[n] = net.currentPressure[n];
  }
  for (int e : net.currentElements) {
    if (net.elementManifold[e] != p) continue;
    net.elementFlow[e] = net.currentFlow[e];
    net.elementTemperature[e] = pipe.coolantTemperature;
    net.elementHeatCapacity[e] = pipe.heatCapacity;
    net.elementConductivity[e] = pipe.conductivity;
    net.elementDensity[e] = pipe.density;
    net.elementViscosity[e] = pipe.viscosity;
  }
}

// A baffle or bubbler takes the mean flow of the channels that hold one of its nodes; its
// free end lies above the connected node by the drop of that flow in its equivalent bore.
void vSolveBaffleBubbler(PipeNetwork& net, int p, int b) {
  const int nodeA = net.elementNode1[b], nodeB = net.elementNode2[b];
  // The channels at either node, in element order (both lists are in element order).
  const int* a0 = &net.nodeElements[net.nodeElementStart[nodeA]];
  const int* a1 = &net.nodeElements[net.nodeElementStart[nodeA + 1]];
  const int* b0 = &net.nodeElements[net.nodeElementStart[nodeB]];
  const int* b1 = &net.nodeElements[net.nodeElementStart[nodeB + 1]];
  std::vector<int> adjacent;
  std::set_union(a0, a1, b0, b1, std::back_inserter(adjacent));
  double sum = 0.0;
  int count = 0, connected = 0, freeEnd = 0;
  for (int e : adjacent) {
    if (net.elementType[e] != kChannelType) continue;
    const int slots[3] = {net.elementNode1[e], net.elementNode2[e], net.elementNode3[e]};
    for (int node : slots) {
      if (node == nodeA || node == nodeB) {
        connected = node;
        freeEnd = node == nodeA ? nodeB : nodeA;
        break;
      }
    }
    sum += net.currentFlow[e];
    ++count;
  }
  if (count == 0) {
    // Nothing feeds it: no flow and no drop.
    net.currentFlow[b] = 0.0;
    return;
  }
  const PipeSpec& pipe = net.pipes[p];
  const double flow = sum / count;
  const ChannelLaw law = makeChannelLaw(net.elementLength[b], net.elementDiameter[b], pipe.density, pipe.viscosity);
  net.currentFlow[b] = flow;
  net.currentPressure[freeEnd] = net.currentPressure[connected] + dChannelDrop(law, flow);
}

void vSolveManifolds(PipeNetwork& net) {
  vBuildNodeElementLists(net);
  net.currentPressure.assign(static_cast<size_t>(net.nodeCount) + 1, 0.0);
  net.currentFlow.assign(static_cast<size_t>(net.elementCount) + 1, 0.0);
  std::fill(net.nodeManifold.begin(), net.nodeManifold.end(), 0);
  vOpenMessageFile(net.files, FileOpenKind::Added);
  for (int p = 1; p <= net.pipeCount; ++p) {
    vLogMessage(net.files, 1, "\n\n Manifold  No.%3d ...............\n\n", p);
    vTraceManifold(net, p);
    vSolveManifoldPressure(net, p);
  }
  for (int e = 1; e <= net.elementCount; ++e) {
    if (net.elementManifold[e] == 0) {
      vLogMessage(net.files, 1, "\n !! Error D5009 !!  Element # %5d is an isolated element\n", e);
    }
  }
  vCloseMessageFile(net.files);
}
