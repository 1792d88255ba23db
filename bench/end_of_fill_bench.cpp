// Figures of the filling solver's end-of-fill node work on a flat 10 x 10 cm plate of 0.2 cm
// meshed with n x n squares (two triangles each), the left half filled and the right half
// left unreached by the front:
//   completion   vCompleteNodalResults in mode 0 (neighbour sweeps, smoothing passes)
//   cooling      vEndOfFillFields with 9 layers (two marches of every element; the column
//                solves are the test stand-in, so the figure is the march around them)
//   history      the tenth vWriteNodeHistories sample (rewriting ".PX2" and ".DP2" whole)
// Each line: triangles, nodes, seconds of the three, and the growth exponent of each against
// the line before (1 is linear in the triangles; the history grows with nodes x samples).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <array>
#include <string>

#include "column_solver_stand_in.h"
#include "model/mesh_graph.h"
#include "model/model_allocation.h"
#include "results/end_of_fill_fields.h"
#include "results/history_files.h"
#include "results/nodal_completion.h"
#include "run/fill_run.h"
#include "test_support.h"

namespace {

double seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void vPlate(FillRun& run, int n, const std::string& folder) {
  MeshModel& m = run.mesh;
  run.compute.layerCount = 9;
  m.nodeCount = (n + 1) * (n + 1);
  m.elementCount = m.partElementCount = 2 * n * n;
  vAllocateMeshArrays(run);
  SolutionFields& f = run.fields;
  const double h = 10.0 / n;
  auto id = [&](int i, int j) { return i * (n + 1) + j + 1; };
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      m.nodeX[id(i, j)] = j * h;
      m.nodeY[id(i, j)] = i * h;
    }
  int e = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int a = id(i, j), b = id(i, j + 1), c = id(i + 1, j + 1), d = id(i + 1, j);
      const std::array<std::array<int, 3>, 2> halves = {{{a, b, c}, {a, c, d}}};
      for (const std::array<int, 3>& t : halves) {
        ++e;
        m.node1[e] = t[0];
        m.node2[e] = t[1];
        m.node3[e] = t[2];
        m.thickness[e] = 0.2;
        m.elementSize[e] = 0.5 * h * h;
        m.wallTemperatureA[e] = m.wallTemperatureB[e] = 323.0f;
        for (int k = 0; k < 3; ++k) {
          m.nodeArea[t[k]] += m.elementSize[e] / 3.0;
          f.nodeVolume[t[k]] += m.elementSize[e] * 0.2 / 3.0;
        }
      }
    }
  run.state.activeNodeCount = m.modelNodeCount = m.nodeCount;
  run.state.activeElementCount = m.elementCount;
  run.state.time = 1.5;
  int equation = 0;
  for (int k = 1; k <= m.nodeCount; ++k) {
    const bool filled = m.nodeX[k] < 5.0;
    f.nodeState[k] = filled ? 2 : -1;
    if (filled) {
      f.equationIndex[k] = ++equation;
      f.pressure[equation] = f.previousPressure[equation] = 1e7 * (5.0 - m.nodeX[k]);
      f.nodeFillTime[k] = static_cast<float>(0.3 * m.nodeX[k]);
    } else {
      ++run.state.unfilledNodeCount;
    }
    f.bulkTemperature[k] = f.averageTemperature[k] = f.centralTemperature[k] = 503.0f;
    for (int j = 1; j <= 9; ++j) f.layerTemperature[j][k] = f.layerTemperatureIterate[j][k] = 503.0f;
  }
  f.fillOrderCount = equation;
  MaterialData& mat = run.material;
  mat.specificHeatModel[1] = mat.conductivityModel[1] = 1;
  mat.specificHeatCoef[1][1] = 2e7;
  mat.conductivityCoef[1][1] = 2e4;
  mat.tait[1].model = 1;
  mat.tait[1].b1m = 1.0;
  mat.ejectionTemperature = 373.0;
  run.process.meltTemperature[1] = 503.0;
  run.process.mouldTemperature = 323.0;
  run.settings.baseName = folder + "/plate";
  run.settings.nodeHistoryPath = run.settings.baseName + ".PX2";
  run.settings.nodeHistoryWorkPath = run.settings.baseName + ".DP2";
  vNodeElementLists(run);
}

}  // namespace

int main() {
  std::printf("End-of-fill node work on a 10 x 10 cm plate, right half unreached\n");
  std::printf("%10s %9s %12s %8s %12s %8s %12s %8s\n", "triangles", "nodes", "completion s", "exp",
              "cooling s", "exp", "history s", "exp");
  double last[3] = {0, 0, 0};
  int lastTriangles = 0;
  for (int n : {71, 224, 500}) {
    testsupport::TempDir dir;
    FillRun run;
    vPlate(run, n, dir.path());
    columnstandin::CountingSolvers solvers;
    double figure[3];
    auto start = std::chrono::steady_clock::now();
    vCompleteNodalResults(run, 0);
    figure[0] = seconds(start);
    start = std::chrono::steady_clock::now();
    vEndOfFillFields(run, solvers.solvers);
    figure[1] = seconds(start);
    for (int s = 0; s < 9; ++s) {
      run.state.time = 0.1 * s;
      vWriteNodeHistories(run);
    }
    start = std::chrono::steady_clock::now();
    vWriteNodeHistories(run);
    figure[2] = seconds(start);
    const int triangles = run.mesh.elementCount;
    std::printf("%10d %9d", triangles, run.mesh.nodeCount);
    for (int i = 0; i < 3; ++i) {
      std::printf(" %12.3f", figure[i]);
      if (lastTriangles > 0 && last[i] > 0.0)
        std::printf(" %8.2f", std::log(figure[i] / last[i]) / std::log(static_cast<double>(triangles) / lastTriangles));
      else
        std::printf(" %8s", "-");
      last[i] = figure[i];
    }
    std::printf("\n");
    std::fflush(stdout);
    lastTriangles = triangles;
  }
  return 0;
}
