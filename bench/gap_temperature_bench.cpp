// Figures of the gapwise temperature solution beside the pressure solution of the same step:
// seconds per step of vSolveGapTemperature and of vSolvePressureStep on a flat plate of
// 0.2 cm gap, 1 cm x 1 cm cells split into two triangles, about 1e5 and 1e6 triangles, a
// Cross-WLF melt with a two-domain Tait PVT. The fill state is prescribed: the plate filled
// up to half its length from inlets along its x = 0 edge, the front beyond, under flow-rate
// control at a mean speed of 20 cm/s; the pressure solution runs on 8 threads, the
// temperature solution on each of the given thread counts. One line per size, layer count
// and thread count: triangles, layers, threads, seconds per temperature step, nanoseconds
// per corner layer, seconds per pressure step and its iterations. The sizes can be given as
// arguments (cells per side), the thread counts as threads=1,8.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/gap_temperature.h"
#include "flow/pressure_solution.h"
#include "model/analysis_setup.h"
#include "plate_mesh.h"
#include "step/filling_step.h"

namespace {

// The report and log-message files of the set-up go to a fresh folder under /tmp.
void vPlate(FillRun& run, int cells, int layers) {
  RunSettings& rs = run.settings;
  char folder[] = "/tmp/gap_temperature_benchXXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  rs.baseName = std::string(folder) + "/part";
  rs.installDirectory = std::string(folder) + "/";
  vBuildFileNames(rs, run.variant);
  rs.console = std::tmpfile();
  rs.modelStyle = 0;
  rs.threadCount = 8;
  run.platform.sleepMs = [](int) {};
  ComputeParameters& c = run.compute;
  c.linearSolver = 1;
  c.pressureTolerance = 0.005;
  c.pressureRelaxation = 1.0;
  c.maxIterations = 50;
  c.layerCount = layers;
  c.historySampling = 1;
  c.relaxationCap = 0.3;
  ProcessConditions& p = run.process;
  p.meltTemperature[1] = p.meltTemperature[2] = 500.0;
  p.mouldTemperature = 320.0;
  p.maxInjectionPressure = 1e12;
  p.maxFlowRate = 4.0 * cells;  // a mean speed of 20 cm/s across the plate
  p.switchOverFraction = 1.0;

  vFlatPlate(run, cells, layers);
  MeshModel& m = run.mesh;
  for (int e = 1; e <= m.elementCount; ++e) {
    m.thicknessRatio[e] = 1.0;
    m.wallTemperatureA[e] = m.wallTemperatureB[e] = 320.0f;
  }
  const int side = cells + 1;
  auto node = [&](int i, int j) { return j * side + i + 1; };
  for (int j = 0; j < side; ++j) {
    const int g = node(0, j);
    m.gateNodeCode[g] = m.boundaryCode[g] = 2;
    m.gateType[g] = 2;
    m.gateWindowEnd1[g] = 100;
    ++run.state.inletGateCount;
  }
  m.gateWallTemperature = {320.0, 320.0};

  MaterialData& mat = run.material;
  mat.materialKind = 1;
  mat.viscosityModel[1] = mat.viscosityModel[2] = 7;  // Cross-WLF, poise and dyn/cm²
  mat.viscosityCoef[1] = {0, 3e12, 373.0, 0.0, 28.0, 51.6, 3e5, 0.3};
  mat.tait[1] = {13, 0.95, 6e-4, 1.8e9, 4e-3, 0.93, 3e-4, 2.5e9, 3e-3, 373.0, 2e-8, 0.02, 0.1, 1e-9};
  mat.viscosityCoef[2] = mat.viscosityCoef[1];
  mat.tait[2] = mat.tait[1];
  mat.specificHeatModel[1] = mat.conductivityModel[1] = 1;
  mat.specificHeatCoef[1][1] = 2e7;
  mat.conductivityCoef[1][1] = 2e4;
  mat.transitionTemperature[1][1] = 373.0;

  vAnalysisSetup(run);
  vNodeAdjacency(run);
  vNodeElementLists(run);
  SolutionFields& f = run.fields;
  for (int l = 1; l <= layers; ++l)
    for (auto* t : {&f.layerTemperature, &f.layerTemperatureOld, &f.layerTemperatureIterate})
      std::fill((*t)[l].begin(), (*t)[l].end(), 500.0f);

  // Filled up to half the length, the front one column beyond.
  InjectionState& st = run.state;
  st.activeNodeCount = m.modelNodeCount;
  st.activeElementCount = m.modelElementCount;
  int unfilled = 0;
  for (int i = 1; i <= st.activeNodeCount; ++i) {
    const double x = m.nodeX[i];
    f.nodeState[i] = x < 0.5 * cells ? 2 : x < 0.5 * cells + 1 ? 1 : -1;
    f.nodeFill[i] = f.nodeState[i] == 2 ? 1.0 : 0.0;
    unfilled += f.nodeState[i] != 2;
    m.gateNodeCode[i] = m.boundaryCode[i];
  }
  st.unfilledNodeCount = unfilled;
  st.openGateCount = st.inletGateCount;
  st.stepCount = st.fillStepCount = 3;
  st.controlMode = 1;
  st.flowRate = p.maxFlowRate;
  st.timeStep = 0.01;
  vUpdateFillState(run);
  // The marks a real fill leaves behind: every element that touches melt is marked in the
  // lists of its reached nodes (each was a front node once).
  for (int i = 1; i <= m.nodeCount; ++i) {
    if (f.nodeState[i] < 1) continue;
    for (int& entry : m.nodeElementList.row(i)) {
      const int k = std::abs(entry);
      if (f.nodeState[m.node1[k]] >= 1 || f.nodeState[m.node2[k]] >= 1 || f.nodeState[m.node3[k]] >= 1)
        entry = -k;
    }
  }
}

}  // namespace

// Arguments: the plate sizes in cells per side (224 and 708 when none is given) and
// threads=a,b,... (1 and 8 when not given).
int main(int argc, char** argv) {
  std::vector<int> sizes, threads;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg.rfind("threads=", 0) == 0) {
      for (size_t at = 8; at < arg.size();) {
        const size_t comma = std::min(arg.find(',', at), arg.size());
        threads.push_back(std::atoi(arg.substr(at, comma - at).c_str()));
        at = comma + 1;
      }
    } else {
      sizes.push_back(std::atoi(arg.c_str()));
    }
  }
  if (sizes.empty()) sizes = {224, 708};
  if (threads.empty()) threads = {1, 8};
  std::printf("%10s %7s %7s %12s %12s %12s %6s\n", "triangles", "layers", "threads", "T s/step", "T ns/point",
              "p s/step", "iters");
  for (int cells : sizes) {
    // 6: the example job's shell build; 16: the largest count of the surface build.
    for (int layers : {6, 16}) {
      FillRun run;
      vPlate(run, cells, layers);
      const auto p0 = std::chrono::steady_clock::now();
      vSolvePressureStep(run);
      const double pressureSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - p0).count();
      vSolveGapTemperature(run);  // first touch of the tables
      long points = 0;
      const MeshModel& m = run.mesh;
      const auto& state = run.fields.nodeState;
      for (int e = 1; e <= m.elementCount; ++e) points += state[m.node1[e]] > 1 || state[m.node2[e]] > 1 || state[m.node3[e]] > 1;
      points *= 3L * layers;
      const int steps = cells < 500 ? 5 : 2;
      for (int t : threads) {
        run.settings.threadCount = t;
        const auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < steps; ++s) vSolveGapTemperature(run);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / steps;
        std::printf("%10d %7d %7d %12.3f %12.1f %12.3f %6d\n", run.mesh.elementCount, layers, t, seconds,
                    1e9 * seconds / points, pressureSeconds, run.state.iterationNumber);
      }
      std::fclose(run.settings.console);
    }
  }
  return 0;
}
