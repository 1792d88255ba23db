// Figures of the gapwise temperature solution: seconds per step of vSolveGapTemperature on a
// flat plate of 0.2 cm gap, 1 cm x 1 cm cells split into two triangles, about 1e5 and 1e6
// triangles. The fill fields are prescribed: every node filled, every element marked as
// reached, nodes still unfilled elsewhere (convection and viscous heating on), a pressure
// falling along x, a Cross-WLF melt with a two-domain Tait PVT. One line per size and layer
// count: triangles, layers, seconds per step, nanoseconds per corner layer.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "flow/gap_temperature.h"
#include "plate_mesh.h"

namespace {

void vPlate(FillRun& run, int cells, int layers) {
  vFlatPlate(run, cells, layers);
  MeshModel& m = run.mesh;
  for (int k = 1; k <= m.elementCount; ++k) m.wallTemperatureA[k] = m.wallTemperatureB[k] = 320.0f;
  for (int& entry : m.nodeElementList.entries) entry = -std::abs(entry);

  MaterialData& mat = run.material;
  mat.materialKind = 1;
  mat.viscosityModel[1] = 7;  // Cross-WLF, poise and dyn/cm²
  mat.viscosityCoef[1] = {0, 3e12, 373.0, 0.0, 28.0, 51.6, 3e5, 0.3};
  mat.tait[1] = {13, 0.95, 6e-4, 1.8e9, 4e-3, 0.93, 3e-4, 2.5e9, 3e-3, 373.0, 2e-8, 0.02, 0.1, 1e-9};
  mat.specificHeatModel[1] = mat.conductivityModel[1] = 1;
  mat.specificHeatCoef[1][1] = 2e7;
  mat.conductivityCoef[1][1] = 2e4;
  mat.transitionTemperature[1][1] = 373.0;
  run.process.meltTemperature[1] = 500.0;

  SolutionFields& f = run.fields;
  for (int i = 1; i <= m.nodeCount; ++i) {
    f.nodeState[i] = 2;
    f.equationIndex[i] = i;
    f.pressure[i] = 1e8 * (1.0 - m.nodeX[i] / (cells + 1.0));
    for (int j = 1; j <= layers; ++j) f.layerTemperature[j][i] = static_cast<float>(500.0 - 0.05 * m.nodeX[i]);
  }
  run.state.unfilledNodeCount = 1;
  run.state.timeStep = 0.01;
}

}  // namespace

int main() {
  std::printf("%10s %7s %14s %16s\n", "triangles", "layers", "s per step", "ns per column pt");
  for (int cells : {224, 708}) {
    // 6: the example job's shell build; 16: the largest count of the surface build.
    for (int layers : {6, 16}) {
      FillRun run;
      vPlate(run, cells, layers);
      vSolveGapTemperature(run);  // first touch of the tables
      const int steps = cells < 500 ? 5 : 2;
      const auto start = std::chrono::steady_clock::now();
      for (int s = 0; s < steps; ++s) vSolveGapTemperature(run);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / steps;
      const double points = 3.0 * run.mesh.elementCount * layers;
      std::printf("%10d %7d %14.3f %16.1f\n", run.mesh.elementCount, layers, seconds, 1e9 * seconds / points);
    }
  }
  return 0;
}
