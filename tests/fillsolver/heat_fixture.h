#pragma once
// Runs for the gapwise temperature tests: a small mesh from MeshBuilder with its element
// geometry and node-element lists, a constant-property Newtonian melt, every node filled
// (equation i = node i) and every layer at one start temperature; the tests then prescribe
// pressures, fill state and temperatures and step the temperature solution.
#include <cmath>
#include <cstdlib>

#include "mesh_fixture.h"
#include "model/mesh_graph.h"

struct HeatMaterial {
  double viscosity = 1e4;      // P
  double density = 1.0;        // g/cm³
  double specificHeat = 2e7;   // erg/(g K)
  double conductivity = 2e4;   // erg/(s cm K): diffusivity 1e-3 cm²/s
  double transition = 373.0;   // K
  double diffusivity() const { return conductivity / (density * specificHeat); }
};

inline void vHeatMaterial(FillRun& run, const HeatMaterial& h, int m = 1) {
  MaterialData& d = run.material;
  d.materialKind = 1;
  d.viscosityModel[m] = 1;
  d.viscosityCoef[m][1] = h.viscosity;
  d.tait[m].model = 1;
  d.tait[m].b1m = h.density;
  d.specificHeatModel[m] = 1;
  d.specificHeatCoef[m][1] = h.specificHeat;
  d.conductivityModel[m] = 1;
  d.conductivityCoef[m][1] = h.conductivity;
  d.transitionTemperature[m][1] = h.transition;
}

// The mesh of `b` with `layers` gap layers, wall temperature `wall` on every element, melt
// temperature `melt`, every node filled at `start` in every layer and pressure 0.
inline void vHeatRun(FillRun& run, const MeshBuilder& b, int layers, double wall, double start,
                     const HeatMaterial& h = {}, double melt = 500.0) {
  run.compute.layerCount = layers;
  b.vBuild(run);
  MeshModel& m = run.mesh;
  double areaSum = 0.0;
  int triangles = 0;
  for (int e = 1; e <= m.elementCount; ++e) {
    if (m.node3[e] == 0) continue;
    const auto& p1 = b.nodes[m.node1[e] - 1];
    const auto& p2 = b.nodes[m.node2[e] - 1];
    const auto& p3 = b.nodes[m.node3[e] - 1];
    const double ux = p2[0] - p1[0], uy = p2[1] - p1[1], uz = p2[2] - p1[2];
    const double vx = p3[0] - p1[0], vy = p3[1] - p1[1], vz = p3[2] - p1[2];
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    areaSum += 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
    ++triangles;
  }
  m.meanTriangleArea = triangles > 0 ? areaSum / triangles : 0.0;
  for (int e = 1; e <= m.elementCount; ++e) {
    vElementGeometryCoefficients(run, e);
    m.wallTemperatureA[e] = m.wallTemperatureB[e] = static_cast<float>(wall);
  }
  vNodeElementLists(run);
  vHeatMaterial(run, h);
  run.process.meltTemperature[1] = run.process.meltTemperature[2] = melt;
  SolutionFields& f = run.fields;
  for (int i = 1; i <= m.nodeCount; ++i) {
    f.nodeState[i] = 2;
    f.equationIndex[i] = i;
    f.pressure[i] = 0.0;
    f.nodeFillTime[i] = 0.0f;
    for (int j = 1; j <= layers; ++j) f.layerTemperature[j][i] = static_cast<float>(start);
  }
  run.state.unfilledNodeCount = 0;
  run.state.timeStep = 0.01;
}

// Marks every element as reached at every node, as the filling step does for elements that
// touch melt.
inline void vMarkAllReached(FillRun& run) {
  for (int& entry : run.mesh.nodeElementList.entries) entry = -std::abs(entry);
}

// Builders of the column meshes: one triangle (0,0), (1,0), (0,1) in cm, and a runner
// of length 1 cm along x.
inline MeshBuilder oneTriangle(double thickness) {
  MeshBuilder b;
  b.node(0, 0, 0);
  b.node(1, 0, 0);
  b.node(0, 1, 0);
  b.triangle(1, 2, 3, thickness);
  return b;
}

inline MeshBuilder oneRunner(double diameter) {
  MeshBuilder b;
  b.node(0, 0, 0);
  b.node(1, 0, 0);
  b.line(1, 2, diameter);
  return b;
}
