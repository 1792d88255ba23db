// The warpage solve of the shell solver on flat plates of n x n squares of 0.1 cm, wall 0.2 cm
// (2 n² wedges), and on a closed thin box 15 x 15 x 1 cm of 0.1 cm squares (about 1e5
// triangles): times of the wedge build with the nodal averaging, the layout, the element
// matrices, their addition, the multigrid set-up and the solve; iterations, the true final
// residual and the peak resident memory. Then the multigrid settings are compared on the same
// matrices, candidate after candidate in turn, twice. Prints figures; no pass or fail.
//   warp_solve_bench [rounds=R] [pick=i,j,...] [only] [layer] [wall=t] [plate sizes n ... | bendN ... | box]
//   (default: 100 200 400 box, two rounds, every candidate, wall 0.2 cm);
//   rounds=0 measures the phases with the chosen settings only; rounds=-1 the phases before
//   the solve only; pick= compares only the candidates of those numbers (from 1, in the order
//   printed); only leaves out the solve with the chosen settings before the comparison;
//   layer measures the phases with the layer's own settings instead of the chosen ones;
//   wall= sets the plates' wall in cm (the iterations follow the span over the wall); bendN
//   is the plate of n x n squares of the isotropic default material whose top face is 20 K
//   hotter, without in-mould stress (bending only).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "fixed_nodes.h"
#include "warp_job.h"
#include "warp_materials.h"
#include "warp_solve.h"
#include "wedge_mesh.h"

namespace {

struct Candidate {
  const char* name;
  SamgSystemsOptions options;
  bool rigidModes = true;
};

// The chosen settings first, then the layer's own defaults (multipass interpolation across
// the aggressive level) and variations of one setting each.
std::vector<Candidate> candidates() {
  const SamgSystemsOptions chosen = warpSystemsOptions(), layer;
  std::vector<Candidate> c;
  c.push_back({"chosen settings", chosen});
  c.push_back({"layer settings, rigid modes", layer});
  c.push_back({"layer settings, no rigid modes", layer, false});
  SamgSystemsOptions o = layer;
  o.relaxType = 8;
  c.push_back({"layer + l1 Gauss-Seidel", o});
  o = layer;
  o.interpolationVectorMax = 4;
  c.push_back({"layer + interpolation vectors to 4", o});
  o = layer;
  o.smoothInterpolationVectors = true;
  o.interpolationRefinement = 1;
  c.push_back({"layer + smoothed, refined vectors", o});
  for (double threshold : {0.25, 0.75}) {
    o = layer;
    o.strongThreshold = threshold;
    c.push_back({threshold < 0.5 ? "layer, strong threshold 0.25" : "layer, strong threshold 0.75", o});
  }
  o = layer;
  o.aggressiveLevels = 0;
  c.push_back({"layer, no aggressive level", o});
  const struct {
    const char* name;
    int type;
    double threshold;
  } twoStage[] = {{"2-stage extended+i", 1, 0.5},
                  {"2-stage standard", 2, 0.5},
                  {"2-stage extended+i, threshold 0.25", 1, 0.25},
                  {"2-stage standard, threshold 0.25", 2, 0.25},
                  {"2-stage standard, threshold 0.35", 2, 0.35},
                  {"2-stage extended+i, threshold 0.35", 1, 0.35}};
  for (const auto& t : twoStage) {
    o = layer;
    o.aggressiveInterpolation = t.type;
    o.strongThreshold = t.threshold;
    c.push_back({t.name, o});
  }
  return c;
}

// The candidates to compare: all, or the numbers (from 1, in the order printed) of pick=.
std::vector<int> picked;
// only: the candidates alone, without the solve with the chosen settings first.
bool candidatesOnly = false;
// layer: the phases measured with the layer's own settings instead of the chosen ones.
bool layerSettings = false;

void vRunJob(const char* label, const examplejob::ShellShape& shape, int rounds, bool bendingOnly = false) {
  WarpJob job(shape, 460.0);
  if (bendingOnly) {
    for (size_t e = 1; e < job.topT.size(); ++e) job.topT[e] = 480.0;
  } else {
    job.useOrientedStressedPart(480.0);
  }
  job.view();
  std::fclose(job.messages.console);
  job.messages.console = std::fopen("/dev/null", "w");
  WarpSolution s;

  auto start = std::chrono::steady_clock::now();
  vSelectFixedNodes(job.in, s);
  vBuildWedgeMesh(job.in, s);
  vNumberEquations(job.in, s);
  vApplyFixedNodes(job.in, s);
  const double wedgeTime = dSeconds(start);
  vCompositeProperties(job.in, s);
  start = std::chrono::steady_clock::now();
  vLayOutWarpSystem(job.in, s);
  const double layoutTime = dSeconds(start);
  std::vector<double> value, rhs;
  WarpPassReport r;
  vAssembleWarpSystem(job.in, s, 1, 1, value, rhs, r);
  const std::vector<double> assembled = value, load = rhs;
  std::vector<double> solution(static_cast<size_t>(s.pattern.rowCount) + 1, 0.0);
  if (rounds >= 0 && !(rounds > 0 && candidatesOnly)) iSolveWarpSystem(job.in, s, value, rhs, solution, layerSettings ? SamgSystemsOptions{} : warpSystemsOptions(), true, r);
  const long peak = iPeakResidentKiB();
  std::printf("%-10s wedges %7d  rows %8d  entries %9d | wedges+averaging %6.3f  layout %6.3f  elements %6.3f  "
              "addition %6.3f  set-up %7.3f  solve %7.3f s | %4d iterations, code %d, |f - K u|/|f| %.2e | peak %ld MiB, "
              "%.2f kB per wedge\n",
              label, job.in.elementCount, s.pattern.rowCount, s.pattern.entryCount, wedgeTime, layoutTime,
              r.elementSeconds, r.assemblySeconds, r.setupSeconds, r.solveSeconds, r.iterations, r.ierr,
              r.finalResidual / r.initialResidual, peak / 1024, peak * 1.024 / job.in.elementCount);
  std::fflush(stdout);
  if (rounds <= 0) return;
  const std::vector<Candidate> list = candidates();
  std::vector<double> best(list.size(), 1e300);
  std::vector<int> iterations(list.size(), 0), codes(list.size(), 0);
  std::vector<bool> wanted(list.size(), picked.empty());
  for (int k : picked)
    if (k >= 1 && k <= static_cast<int>(list.size())) wanted[k - 1] = true;
  for (int round = 0; round < rounds; ++round)
    for (size_t i = 0; i < list.size(); ++i) {
      if (!wanted[i]) continue;
      value = assembled, rhs = load;
      std::fill(solution.begin(), solution.end(), 0.0);
      WarpPassReport c;
      iSolveWarpSystem(job.in, s, value, rhs, solution, list[i].options, list[i].rigidModes, c);
      best[i] = std::min(best[i], c.setupSeconds + c.solveSeconds);
      iterations[i] = c.iterations, codes[i] = c.ierr;
    }
  for (size_t i = 0; i < list.size(); ++i)
    if (wanted[i])
      std::printf("   %2zu %-36s set-up + solve %7.3f s  %4d iterations  code %d\n", i + 1, list[i].name, best[i],
                  iterations[i], codes[i]);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> jobs;
  int rounds = 2;
  double wall = 0.2;  // cm
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind("rounds=", 0) == 0) {
      rounds = std::stoi(word.substr(7));
    } else if (word.rfind("wall=", 0) == 0) {
      wall = std::stod(word.substr(5));
    } else if (word == "layer") {
      layerSettings = true;
    } else if (word == "only") {
      candidatesOnly = true;
    } else if (word.rfind("pick=", 0) == 0) {
      for (size_t at = 5; at < word.size();) {
        const size_t comma = std::min(word.find(',', at), word.size());
        picked.push_back(std::stoi(word.substr(at, comma - at)));
        at = comma + 1;
      }
    } else {
      jobs.push_back(word);
    }
  }
  if (jobs.empty()) jobs = {"100", "200", "400", "box"};
  for (const std::string& j : jobs) {
    if (j == "box") {
      examplejob::ShellShape box = examplejob::thinBox(15.0, 15.0, 1.0, 150, 150, 10);
      for (examplejob::ShapeElement& e : box.elements) e.thickness = 0.2;
      vRunJob("box", box, rounds);
    } else if (j.rfind("bend", 0) == 0) {
      const int n = std::stoi(j.substr(4));
      vRunJob(("bending " + j.substr(4)).c_str(), examplejob::midPlanePlate(0.1 * n, 0.1 * n, n, n, wall), rounds, true);
    } else {
      const int n = std::stoi(j);
      vRunJob(("plate " + j).c_str(), examplejob::midPlanePlate(0.1 * n, 0.1 * n, n, n, wall), rounds);
    }
  }
  return 0;
}
