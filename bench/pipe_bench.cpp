// Figures of the channel network solver: chains of 10 to 1e4 elements and ladders (two
// headers joined by 10 to 1000 rungs), each under flow and under pressure control. One line
// per network: Newton iterations, solve time, time per element, final mass residual, peak
// memory of the run (time: the shortest of five solves; each network is solved in a child process of its own, so the peak is its
// own). For chains up to 200 elements also the sweep count of the fixed-point pressure sweeps
// (Jacobi sweeps with one shared friction factor and the resistance 4 x 32 rho L / (pi² D),
// capped at 50001 sweeps) and how far their drop lies from that law's exact chain drop.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "channel_geometry.h"
#include "pipe_stages.h"

namespace {

const double kPi = std::numbers::pi;
constexpr double kDensity = 1.0, kViscosity = 0.01;  // water, g/cm³ and g/(cm s)

struct Network {
  std::string name;
  int mode = 0;          // 0 flow, 1 pressure
  double value = 0.0;    // cm³/s or MPa
  std::vector<std::pair<int, int>> elements;
  std::vector<double> lengths, diameters;
  int nodes = 0;
  int inlet = 1, outlet = 1;
};

Network chain(int count, int mode) {
  Network n;
  n.name = "chain";
  n.mode = mode;
  n.value = mode == 0 ? 100.0 : 2e-4 * count;  // about 100 cm³/s either way
  n.nodes = count + 1;
  for (int e = 1; e <= count; ++e) {
    n.elements.push_back({e, e + 1});
    n.lengths.push_back(10.0);
    n.diameters.push_back(1.0);
  }
  n.outlet = count + 1;
  return n;
}

// Headers of `rungs` nodes each (top 1..r, bottom r+1..2r), 10 cm segments of bore 1 cm; rungs
// 20 cm of bore 0.6 cm; fed at the top left, drained at the bottom right.
Network ladder(int rungs, int mode) {
  Network n;
  n.name = "ladder";
  n.mode = mode;
  n.value = mode == 0 ? 100.0 : 0.1;
  n.nodes = 2 * rungs;
  for (int k = 1; k < rungs; ++k) {
    n.elements.push_back({k, k + 1});
    n.elements.push_back({rungs + k, rungs + k + 1});
    n.lengths.insert(n.lengths.end(), {10.0, 10.0});
    n.diameters.insert(n.diameters.end(), {1.0, 1.0});
  }
  for (int k = 1; k <= rungs; ++k) {
    n.elements.push_back({k, rungs + k});
    n.lengths.push_back(20.0);
    n.diameters.push_back(0.6);
  }
  n.inlet = 1;
  n.outlet = 2 * rungs;
  return n;
}

void vLoad(PipeNetwork& net, const Network& n) {
  net.elementCount = static_cast<int>(n.elements.size());
  net.nodeCount = n.nodes;
  net.pipeCount = 1;
  vAllocatePipeModel(net);
  for (int e = 1; e <= net.elementCount; ++e) {
    net.elementNode1[e] = n.elements[e - 1].first;
    net.elementNode2[e] = n.elements[e - 1].second;
    net.elementType[e] = kChannelType;
    net.elementGivenDiameter[e] = net.elementDiameter[e] = static_cast<float>(n.diameters[e - 1]);
    net.elementLength[e] = static_cast<float>(n.lengths[e - 1]);
  }
  PipeSpec& p = net.pipes[1];
  p = {1, n.inlet, n.outlet, n.mode, n.mode == 1 ? n.value * 1e7 : n.value, 25, 4.18e7, 6e4, kDensity, kViscosity};
}

struct Figures {
  int iterations = 0;
  double seconds = 0.0;
  double residual = 0.0;
  int converged = 0;
  int referenceSweeps = -1;
  double referenceError = 0.0;  // relative, of the reference drop against its law's exact drop
};

// The fixed-point sweeps on a chain (all element visits in element order through the
// node-element lists, pressures in single precision as the results are held).
void vReferenceSweeps(const PipeNetwork& net, const PipeSpec& pipe, Figures& out) {
  const int n = net.nodeCount;
  std::vector<float> p(n + 1, 0.0f), previous(n + 1, 0.0f);
  double f = 0.001;
  int k = 0;
  for (k = 1;; ++k) {
    previous = p;
    for (int node = 1; node <= n; ++node) {
      double s1 = 0.0, s2 = 0.0;
      for (int at = net.nodeElementStart[node]; at < net.nodeElementStart[node + 1]; ++at) {
        const int e = net.nodeElements[at];
        const int m = net.elementNode1[e] == node ? net.elementNode2[e] : net.elementNode1[e];
        const double dp = std::fabs(static_cast<double>(previous[node]) - previous[m]) + 1e-5;
        const double r = 4.0 * 32.0 * kDensity * net.elementLength[e] / (kPi * kPi * net.elementDiameter[e]);
        const double q = std::sqrt(dp / (r * f));
        const double re = q * 4.0 * kDensity / (kViscosity * kPi * net.elementDiameter[e]);
        const double w = 4.0 * std::log10(re * std::sqrt(f)) - 0.4;
        f = 1.0 / (w * w);
        const double c = std::sqrt(r * f * dp);
        s1 += previous[m] / c;
        s2 += 1.0 / c;
      }
      if (pipe.controlMode == 0 && node == pipe.inletNode) s1 += pipe.controlValue;
      if (pipe.controlMode == 0 && node == pipe.outletNode) s1 -= pipe.controlValue;
      p[node] = static_cast<float>(s1 / s2);
      if (pipe.controlMode == 1) {
        p[pipe.inletNode] = previous[pipe.inletNode] = static_cast<float>(pipe.controlValue);
        p[pipe.outletNode] = previous[pipe.outletNode] = 0.0f;
      }
    }
    bool converged = true;
    for (int node = 1; node <= n && converged; ++node) {
      if (std::fabs(p[node]) > 1e-20 && std::fabs((previous[node] - p[node]) / p[node]) >= 1e-6) converged = false;
    }
    if (converged || k > 50000) break;
  }
  out.referenceSweeps = k;
  // The law's exact drop of a chain carrying the given flow (flow control) or the given drop.
  if (pipe.controlMode == 0) {
    const double q = pipe.controlValue;
    const double re = q * 4.0 * kDensity / (kViscosity * kPi * net.elementDiameter[1]);
    double fs = 0.005;
    for (int i = 0; i < 200; ++i) {
      const double w = 4.0 * std::log10(re * std::sqrt(fs)) - 0.4;
      fs = 1.0 / (w * w);
    }
    const double r = 4.0 * 32.0 * kDensity * net.elementLength[1] / (kPi * kPi * net.elementDiameter[1]);
    const double exact = net.elementCount * r * fs * q * q;
    out.referenceError = (std::fabs(static_cast<double>(p[pipe.inletNode]) - p[pipe.outletNode]) - exact) / exact;
  }
}

// The solve time is the shortest of five runs on a freshly loaded network.
Figures solve(const Network& n, bool reference) {
  Figures out;
  out.seconds = 1e30;
  FILE* console = std::fopen("/dev/null", "w");
  for (int run = 0; run < 5; ++run) {
    PipeNetwork net;
    net.files.reportPath = "/dev/null";
    net.files.console = console;
    net.files.level100ToReport = true;
    vLoad(net, n);
    const auto start = std::chrono::steady_clock::now();
    vSolveManifolds(net);
    out.seconds = std::min(out.seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    out.iterations = net.manifolds[1].iterations;
    out.residual = net.manifolds[1].massResidual;
    out.converged = net.manifolds[1].converged;
    if (reference && run == 0) vReferenceSweeps(net, net.pipes[1], out);
  }
  std::fclose(console);
  return out;
}

// Solves in a child process and reads its figures and peak memory back.
bool bSolveInChild(const Network& n, bool reference, Figures& out, double& peakMegabytes) {
  int channel[2];
  if (pipe(channel) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    Figures f = solve(n, reference);
    ssize_t written = write(channel[1], &f, sizeof f);
    _exit(written == static_cast<ssize_t>(sizeof f) ? 0 : 1);
  }
  close(channel[1]);
  bool ok = read(channel[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
  close(channel[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  peakMegabytes = usage.ru_maxrss / 1024.0;
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  std::printf("Channel network: Newton on the nodal pressures (reference: fixed-point sweeps)\n");
  std::printf("%-7s %-8s %8s %6s %10s %12s %10s %5s %8s %11s %10s\n", "network", "control", "elements", "iters",
              "time ms", "us/element", "residual", "conv", "peak MB", "ref sweeps", "ref dp err");
  std::vector<std::pair<Network, bool>> cases;
  for (int mode : {0, 1}) {
    for (int count : {10, 100, 200, 1000, 10000}) cases.push_back({chain(count, mode), count <= 200});
    for (int rungs : {10, 100, 1000}) cases.push_back({ladder(rungs, mode), false});
  }
  for (const auto& [network, reference] : cases) {
    Figures f;
    double peak = 0.0;
    if (!bSolveInChild(network, reference, f, peak)) {
      std::printf("%-7s failed\n", network.name.c_str());
      continue;
    }
    const int elements = static_cast<int>(network.elements.size());
    std::printf("%-7s %-8s %8d %6d %10.3f %12.3f %10.2e %5d %8.1f", network.name.c_str(),
                network.mode == 0 ? "flow" : "pressure", elements, f.iterations, f.seconds * 1e3,
                f.seconds * 1e6 / elements, f.residual, f.converged, peak);
    if (f.referenceSweeps >= 0) {
      std::printf(" %11d", f.referenceSweeps);
      if (network.mode == 0) std::printf(" %9.2f%%", 100.0 * f.referenceError);
    }
    std::printf("\n");
  }
  return 0;
}
