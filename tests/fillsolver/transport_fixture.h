#pragma once
// Runs for the upwind transport tests: the strip of the gap-temperature tests with every
// node filled, a pressure falling linearly along x, a Newtonian melt and the inlet column
// x = 0. With viscosity eta and gradient G the layer speeds are exactly
// u(z) = G (H² - z²) / (2 eta) (the trapezoid rule integrates the linear shear rate
// exactly), H the half gap.
#include <vector>

#include "heat_fixture.h"
#include "model/model_allocation.h"

// A strip `cells` cm long and 1 cm wide along x: nodes 2c + 1 at (c, 0) and 2c + 2 at (c, 1),
// two triangles per cell.
inline MeshBuilder transportStrip(int cells = 10, double thickness = 0.2) {
  MeshBuilder b;
  for (int c = 0; c <= cells; ++c) {
    b.node(c, 0, 0);
    b.node(c, 1, 0);
  }
  for (int c = 0; c < cells; ++c) {
    const int a = 2 * c + 1;
    b.triangle(a, a + 2, a + 3, thickness);
    b.triangle(a, a + 3, a + 1, thickness);
  }
  return b;
}

// Node volume shares h A / 3 of the triangles.
inline void vNodeVolumes(FillRun& run) {
  MeshModel& m = run.mesh;
  for (int e = 1; e <= m.elementCount; ++e) {
    if (m.node3[e] == 0) continue;
    for (int k : {m.node1[e], m.node2[e], m.node3[e]}) run.fields.nodeVolume[k] += m.thickness[e] * m.elementSize[e] / 3.0;
  }
}

// p = p0 - G x on every node, the temperature iterate at the layer temperatures; the inlet
// nodes (x = 0) get gate code `inletCode` and gate type `inletType`; still filling (one node
// unfilled); dt on both time-step fields.
inline void vStripFlow(FillRun& run, double G, double dt, int inletCode = 2, int inletType = 2) {
  MeshModel& m = run.mesh;
  for (int i = 1; i <= m.nodeCount; ++i) {
    run.fields.pressure[i] = 2e7 - G * m.nodeX[i];
    for (int j = 1; j <= run.compute.layerCount; ++j) run.fields.layerTemperatureIterate[j][i] = run.fields.layerTemperature[j][i];
    if (m.nodeX[i] == 0.0) {
      m.gateNodeCode[i] = m.boundaryCode[i] = inletCode;
      m.gateType[i] = inletType;
    }
  }
  run.state.unfilledNodeCount = 1;
  run.state.fillStepCount = 1;
  run.state.timeStep = run.state.lastTimeStep = dt;
  vMarkAllReached(run);
}

// Cure kinetics dX/dt = (A1 exp(-E1/T) + A2 exp(-E2/T) X^m) (1 - X)^n as cure model 6 of
// material 1.
struct Kinetics {
  double m = 1.0, n = 1.0, A1 = 0.0, A2 = 0.0, E1 = 0.0, E2 = 0.0;
};

// Makes the run's material a thermoset: reactive viscosity model 1 (constant `viscosity`),
// cure model 6 with `k`, the conversion tables allocated and zero; coupling settings.
inline void vThermoset(FillRun& run, const Kinetics& k, double viscosity, int maxIterations = 50) {
  MaterialData& d = run.material;
  d.materialKind = 2;
  d.viscosityModel[1] = 1;
  d.viscosityCoef[1][1] = viscosity;
  d.cureModel[1] = 6;
  d.cureCoef[1] = {0, k.m, k.n, k.A1, k.A2, k.E1, k.E2};
  vAllocateThermosetArrays(run);
  run.compute.maxIterations = maxIterations;
  run.compute.temperatureTolerance = 0.1;
  run.compute.temperatureRelaxation = 0.8;
}
