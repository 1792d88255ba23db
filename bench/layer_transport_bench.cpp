// Figures of the upwind layer transport: one step of vSecondMaterialTransport (its sweeps,
// at most 500, repeated until the fraction settles) and one cure iteration of a thermoset
// pass (vCureIteration, at most maxIterations = 50 sweeps) on a flat plate of 0.2 cm gap,
// 1 cm x 1 cm cells split into two triangles, about 1e5 and 1e6 triangles. The fill fields are
// prescribed: every node filled, nodes still unfilled elsewhere, a pressure falling along x,
// a Newtonian melt; the second material enters along the edge x = 0. "first step": every
// neighbour contributes its iterate (the slowest case, the front moves one node per sweep);
// "later step": updated neighbours contribute their new values (from the fifth sweep for the
// fraction); "dt 20 s": a step over which the front crosses 20 cells, the many-sweep case.
// One line per case: triangles, layers, case, sweeps, seconds per step, ms per
// sweep, ns per node layer and sweep.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "flow/second_material.h"
#include "flow/thermoset_cure.h"
#include "model/model_allocation.h"
#include "plate_mesh.h"

namespace {

void vPlate(FillRun& run, int cells, int layers, bool thermoset) {
  vFlatPlate(run, cells, layers);
  MeshModel& m = run.mesh;

  MaterialData& mat = run.material;
  mat.materialKind = thermoset ? 2 : 1;
  for (int k = 1; k <= 2; ++k) {
    mat.viscosityModel[k] = 1;
    mat.viscosityCoef[k][1] = 1e4;
    mat.tait[k].model = 1;
    mat.tait[k].b1m = 1.0;
  }
  if (thermoset) {
    mat.cureModel[1] = 6;
    mat.cureCoef[1] = {0, 0.8, 1.4, 1e6, 3e7, 8000, 7500};
    vAllocateThermosetArrays(run);
  }
  run.compute.maxIterations = 50;
  run.process.twoMaterial = thermoset ? 0 : 1;
  run.state.secondMaterialActive = 1;
  run.state.fillFraction = 0.5;
  run.state.unfilledNodeCount = 1;
  run.state.timeStep = run.state.lastTimeStep = 0.05;

  SolutionFields& f = run.fields;
  for (int i = 1; i <= m.nodeCount; ++i) {
    f.nodeState[i] = 2;
    f.equationIndex[i] = i;
    f.pressure[i] = 2e8 - 2e6 * m.nodeX[i];
    for (int j = 1; j <= layers; ++j) f.layerTemperatureIterate[j][i] = 448.0f;
    if (m.nodeX[i] == 0.0) {
      m.gateNodeCode[i] = 2;
      m.gateType[i] = 2;
      m.gateWindowEnd2[i] = 100;
    }
  }
}

void vReport(const FillRun& run, const char* what, int sweeps, double seconds) {
  const double nodeLayers = static_cast<double>(run.mesh.nodeCount) * run.compute.layerCount;
  std::printf("%10d %7d %-26s %7d %12.3f %12.2f %14.1f\n", run.mesh.elementCount, run.compute.layerCount, what,
              sweeps, seconds, 1e3 * seconds / sweeps, 1e9 * seconds / (sweeps * nodeLayers));
}

}  // namespace

int main() {
  std::printf("%10s %7s %-26s %7s %12s %12s %14s\n", "triangles", "layers", "case", "sweeps", "s per step",
              "ms per sweep", "ns per node-layer");
  for (int cells : {224, 708}) {
    const int layers = 10;
    struct FractionCase {
      const char* name;
      int fillStep;
      double dt;
    };
    for (const FractionCase& c : {FractionCase{"fraction, first step", 0, 0.05}, FractionCase{"fraction, later step", 1, 0.05},
                                  FractionCase{"fraction, first, dt 20 s", 0, 20.0}}) {
      FillRun run;
      vPlate(run, cells, layers, false);
      run.state.fillStepCount = c.fillStep;
      run.state.timeStep = run.state.lastTimeStep = c.dt;
      const auto start = std::chrono::steady_clock::now();
      vSecondMaterialTransport(run);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const int sweeps = run.state.iterationCount > 500 ? 500 : run.state.iterationCount;
      vReport(run, c.name, sweeps, seconds);
    }
    for (int fillStep : {0, 1}) {
      FillRun run;
      vPlate(run, cells, layers, true);
      run.state.fillStepCount = fillStep;
      const auto start = std::chrono::steady_clock::now();
      vCureIteration(run);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const int sweeps = run.state.iterationCount > 50 ? 50 : run.state.iterationCount;
      vReport(run, fillStep == 0 ? "conversion, first step" : "conversion, later step", sweeps, seconds);
    }
  }
  return 0;
}
