// Figures of the filling solver's pressure solution on square plates (10 x 10 cm, gap
// 0.2 cm) of 1e4, 1e5 and 1e6 triangles: a Cross-WLF melt with Tait density, 9 gapwise layers,
// the left half filled from a gate at the middle of the left edge, flow-rate control. Per
// pressure iteration: fluidity, numbering and pattern (once per step, shown per iteration),
// element terms, serial scatter, solver checks, set-up and solve, relaxation; for 1, 2, 4 and
// 8 threads; then one front advance; on every plate the solver layer's multigrid settings on
// the same matrices. Figures only, no verdict.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "flow/element_fluidity.h"
#include "flow/pressure_solution.h"
#include "sparse_system.h"
#include "flow_fixture.h"
#include "step/filling_step.h"

namespace {

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

MeshBuilder plate(int cells) {
  MeshBuilder b;
  const double size = 10.0;
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) b.node(size * i / cells, size * j / cells, 0.0);
  }
  auto at = [&](int i, int j) { return 1 + i + j * (cells + 1); };
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      b.triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), 0.2);
      b.triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), 0.2);
    }
  }
  b.gate(at(0, cells / 2), 2, 2);
  return b;
}

void vCrossWlfMelt(FillRun& r) {
  MaterialData& m = r.material;
  m.viscosityModel[1] = m.viscosityModel[2] = 7;
  const double d[8] = {0, 3.49e12, 373.15, 0, 28.36, 51.6, 3.8e5, 0.2881};
  for (int k = 1; k <= 7; ++k) m.viscosityCoef[1][k] = m.viscosityCoef[2][k] = d[k];
  m.tait[1] = {13, 0.97, 5.8e-4, 1.7e9, 4.5e-3, 0.97, 2.2e-4, 2.3e9, 3.0e-3, 378.15, 2.5e-8, 0, 0, 0};
  m.tait[2] = m.tait[1];
  r.compute.relaxationCap = 0.2881;
  r.compute.pressureTolerance = 0.005;
}

// One candidate setting of the solver layer's multigrid for scalar systems.
struct Candidate {
  const char* name;
  SamgScalarOptions options;
};

// The assembled pressure system of the run's present state, rows normalised: solved once per
// candidate and round (rounds interleaved, each solve on fresh copies), median set-up + solve.
void vSettingsTable(FillRun& run, const char* what) {
  static const Candidate candidates[] = {
      {"HMIS ext+i(4) sym-GS 6/6", {10, 6, 6, 6, 4}},
      {"HMIS classical hyb-GS 3/4", {10, 0, 3, 4, 4}},
      {"HMIS ext+i(4) hyb-GS 3/4", {10, 6, 3, 4, 4}},  // the layer's default
      {"HMIS classical l1-GS 13/14", {10, 0, 13, 14, 4}},
      {"HMIS ext+i(4) l1-sym-GS 8/8", {10, 6, 8, 8, 4}},
  };
  vNumberEquations(run);
  PressureMatrix pm;
  vBuildPressurePattern(run, pm);
  std::fill(run.fields.rightHandSide.begin(), run.fields.rightHandSide.begin() + run.fields.equationCount + 1, 0.0);
  ompElementFluidity(run);
  vFlowRateSource(run);
  vAssemblePressureMatrix(run, pm);
  vNormaliseRows(run, pm);
  const int n = pm.equationCount;
  const std::vector<double> rhs(run.fields.rightHandSide.begin(), run.fields.rightHandSide.begin() + n + 1);
  constexpr int kRounds = 3;
  std::vector<std::vector<double>> seconds(std::size(candidates)), setups(std::size(candidates)),
      solves(std::size(candidates));
  std::vector<int> iterations(std::size(candidates)), codes(std::size(candidates));
  for (int round = 0; round < kRounds; ++round) {
    for (size_t c = 0; c < std::size(candidates); ++c) {
      vSetSamgScalarOptions(candidates[c].options);
      std::vector<int> rowStart = pm.rowStart, column = pm.column;
      std::vector<double> value = pm.value, f = rhs, u(static_cast<size_t>(n) + 1, 0.0);
      SparseSystem system;
      system.unknownCount = n;
      system.entryCount = pm.entryCount;
      system.rowStart = rowStart;
      system.column = column;
      system.value = value;
      system.rightHandSide = f;
      system.solution = u;
      codes[c] = iSolveWithSamg(system);
      const SamgSolveReport r = samgLastSolveReport();
      seconds[c].push_back(r.setupSeconds + r.solveSeconds);
      setups[c].push_back(r.setupSeconds);
      solves[c].push_back(r.solveSeconds);
      iterations[c] = r.iterations;
    }
  }
  vSetSamgScalarOptions(SamgScalarOptions{});
  std::printf("  %s, %d unknowns:\n", what, n);
  double best = 1e300;
  for (auto* table : {&seconds, &setups, &solves}) {
    for (auto& s : *table) std::sort(s.begin(), s.end());
  }
  for (auto& s : seconds) best = std::min(best, s[kRounds / 2]);
  // Set-up and solve apart: a step sets up once and solves on that hierarchy in every iteration.
  for (size_t c = 0; c < std::size(candidates); ++c) {
    std::printf("    %-28s %8.4f s (set-up %8.4f, solve %8.4f)  %3d its  ierr %2d  %5.2f x best\n", candidates[c].name,
                seconds[c][kRounds / 2], setups[c][kRounds / 2], solves[c][kRounds / 2], iterations[c], codes[c],
                seconds[c][kRounds / 2] / best);
  }
}

struct Row {
  PressureSolveTimes t;
  double total = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
  // Plate sizes in cells per side (2 cells² triangles); "-quick" leaves out the 1e6 plate.
  std::vector<int> sides = {71, 224, 707};
  if (argc > 1 && std::strcmp(argv[1], "-quick") == 0) sides.pop_back();
  std::printf("fill: pressure iteration on a half-filled plate, Cross-WLF melt, Tait density, 9 layers\n");
  std::printf("(triangles: the active half of the plate; times per pressure iteration in s; outside_%%: the work\n"
              " outside the solver in per cent of the solver's; slv_its: solver iterations per solve)\n");
  std::printf("%9s %3s %4s %8s %8s %8s %8s %8s %8s %8s %8s %8s %9s %7s\n", "triangles", "thr", "its", "fluid_s",
              "number_s", "elem_s", "scatt_s", "check_s", "setup_s", "solve_s", "relax_s", "iter_s", "outside_%",
              "slv_its");
  for (int side : sides) {
    const double before = peakMegabytes();
    FlowSettings settings{.viscosity = 0.0, .layers = 9, .flowRate = 100.0, .tolerance = 0.005,
                          .relaxation = 1.0, .maxIterations = 3, .meltTemperature = 503.0};
    FlowRun f(plate(side), settings, vCrossWlfMelt);
    for (auto& row : f.run.mesh.wallTemperatureA) row = 323.0f;
    for (auto& row : f.run.mesh.wallTemperatureB) row = 323.0f;
    const int n = f.run.mesh.modelNodeCount;
    vPrescribeFillState(f.run, [&](int i) {
      const double x = f.run.mesh.nodeX[i];
      return x < 5.0 - 1e-9 ? 2 : x < 5.0 + 10.0 / side - 1e-9 ? 1 : -1;
    });
    f.run.state.controlMode = 1;
    f.run.state.flowRate = 100.0;
    const int elements = f.run.fields.activeElementListCount;
    std::vector<double> start(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
      f.run.fields.equationIndex[i] = i;
      start[i] = f.run.fields.nodeState[i] == 2 ? 1e7 * (5.0 - f.run.mesh.nodeX[i]) : 0.0;
    }
    const std::vector<int> startIndex(f.run.fields.equationIndex.begin(), f.run.fields.equationIndex.begin() + n + 1);
    if (side == sides.front()) vSolvePressureStep(f.run);  // starts MPI and the solver library
    double checksum = 0.0;
    for (int threads : {1, 2, 4, 8}) {
      if (side > 300 && threads == 2) continue;  // the largest plate: 1, 4 and 8 threads
      f.run.settings.threadCount = threads;
      std::copy(startIndex.begin(), startIndex.end(), f.run.fields.equationIndex.begin());
      std::copy(start.begin(), start.end(), f.run.fields.pressure.begin());
      f.run.fields.layerShearFactor.clear();  // the fluidity's Newton starts of the run before
      f.run.compute.pressureRelaxation = 1.0;
      Row r;
      const auto t0 = std::chrono::steady_clock::now();
      vSolvePressureStep(f.run, &r.t);
      r.total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      const double its = r.t.iterations;
      const double solver = r.t.check + r.t.setup + r.t.solve;
      const double outside = r.total - solver;
      std::printf("%9d %3d %4d %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %9.0f %7.1f\n", elements,
                  threads, r.t.iterations, r.t.fluidity / its, r.t.numbering / its, r.t.elements / its,
                  r.t.scatter / its, r.t.check / its, r.t.setup / its, r.t.solve / its, r.t.relaxation / its,
                  r.total / its, 100.0 * outside / solver, r.t.solverIterations / its);
      double sum = 0.0;
      for (int k = 1; k <= f.run.fields.equationCount; ++k) sum += f.run.fields.pressure[k] * (1.0 + 1e-3 * k);
      if (threads == 1) checksum = sum;
      else if (sum != checksum) std::printf("  pressures differ from the one-thread run\n");
    }
    // The solver settings on this step's matrices, under flow-rate and under pressure control.
    {
      std::copy(startIndex.begin(), startIndex.end(), f.run.fields.equationIndex.begin());
      std::copy(start.begin(), start.end(), f.run.fields.pressure.begin());
      vSettingsTable(f.run, "flow-rate control");
      f.run.state.controlMode = 2;
      f.run.state.gatePressure = 5e7;
      std::copy(startIndex.begin(), startIndex.end(), f.run.fields.equationIndex.begin());
      std::copy(start.begin(), start.end(), f.run.fields.pressure.begin());
      vSettingsTable(f.run, "pressure control (inlet rows)");
      f.run.state.controlMode = 1;
    }
    const auto t0 = std::chrono::steady_clock::now();
    vFlowRateStep(f.run);
    const double front = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%9d front advance %.4f s, %.0f MB peak (%.0f MB over the run before, %.2f kB per element)\n",
                elements, front, peakMegabytes(), peakMegabytes() - before,
                1024.0 * (peakMegabytes() - before) / (2.0 * side * side));
  }
  return 0;
}
