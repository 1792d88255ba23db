#pragma once
// A solid model read from its meshes and prepared for the solve by hand: one polymer material
// with tabulated constants, uniform cells (no in-mould stress, principal directions of the
// caller's choice) and a temperature per cell; then the numbering, coupling and averages of
// the pre-processing. And the meshes of other cell kinds made from hexahedron boxes.
#include <cmath>

#include "material/solid_material.h"
#include "model/cell_faces.h"
#include "model/solid_numbering.h"
#include "point_geometry.h"
#include "solid_fixture.h"
#include "solve/solid_elements.h"

struct IsotropicPolymer {
  double modulus = 2.0e10, poisson = 0.35;      // dyn/cm²
  double alphaL = 8.0e-5, alphaT = 8.0e-5;      // 1/K
};

// Material 1 (and, when given, material 2 as another polymer) from tabulated pairs.
inline void vSetPolymer(SolidWarpModel& run, int m, const IsotropicPolymer& p, double modulusAcross = -1.0) {
  for (int k = 1; k <= 2; ++k) {
    const size_t s = static_cast<size_t>(iMaterialSlot(m, k));
    run.modulusCount[s] = run.poissonCount[s] = run.expansionCount[s] = 2;
    run.modulusTable[s][1] = p.modulus;
    run.modulusTable[s][2] = modulusAcross > 0.0 ? modulusAcross : p.modulus;
    run.poissonTable[s][1] = run.poissonTable[s][2] = p.poisson;
    run.expansionTable[s][1] = p.alphaL;
    run.expansionTable[s][2] = p.alphaT;
    run.taitCount[s] = 1;
    run.taitTable[s][1] = 1.0;
  }
  run.twoMaterial[static_cast<size_t>(m)] = 0;
  run.fibreFilled[static_cast<size_t>(m)] = 0;
}

// Faces, volumes, numbering, coupling; every cell at `cellK` with the directions `rotation`,
// shares (1, 0, 0), no stress; reference temperature `referenceK`; the nodal averages and the
// composite properties. One pass (no profile).
inline void vPrepareSolve(SolidModelFixture& f, double cellK, double referenceK, const Mat3& rotation,
                          const IsotropicPolymer& polymer = {}, double modulusAcross = -1.0) {
  SolidWarpModel& run = f.run;
  vSetPolymer(run, 1, polymer, modulusAcross);
  run.warpReferenceTemperature = referenceK;
  vBuildCellFaces(run);
  vComputeCellVolumes(run);
  vNumberEquations(run);
  vClearSolution(run);
  vMapShellToSolid(run);
  for (int c = 1; c <= run.cellCount; ++c) {
    run.cellTemperature[c] = cellK;
    run.cellFirstKindFraction[c] = 1.0;
    run.cellOrientation1[c] = 1.0;
    run.cellOrientation2[c] = run.cellOrientation3[c] = 0.0;
    run.cellFlowStress[c] = run.cellCrossStress[c] = run.cellNormalStress[c] = 0.0;
    run.cellFlowDirX[c] = rotation[0][0], run.cellFlowDirY[c] = rotation[0][1], run.cellFlowDirZ[c] = rotation[0][2];
    run.cellCrossDirX[c] = rotation[1][0], run.cellCrossDirY[c] = rotation[1][1], run.cellCrossDirZ[c] = rotation[1][2];
    run.cellNormalDirX[c] = rotation[2][0], run.cellNormalDirY[c] = rotation[2][1], run.cellNormalDirZ[c] = rotation[2][2];
  }
  run.residualStressPass = 0;
  vComputeNodalAverages(run);
  for (int m = 1; m <= run.polymerMaterialCount; ++m) vCompositeProperties(run, m);
}

inline constexpr Mat3 kIdentityRotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

inline Vec3 nodeDisplacement(const SolidWarpModel& run, int node) {
  const int e = run.nodeFirstDof[node];
  if (run.nodeDofCount[node] == 0) return {};
  return {run.displacement[e], run.displacement[e + 1], run.displacement[e + 2]};
}

// A cell whose natural frame is left-handed gets its node order reversed (base or faces).
inline double dCellVolume(const SolidMesh& mesh, const SolidCellRecord& c) {
  CellNodes nodes;
  nodes.count = static_cast<int>(c.nodes.size());
  for (int k = 0; k < nodes.count; ++k) {
    const SolidNodeRecord& r = mesh.nodes[static_cast<size_t>(c.nodes[k] - 1)];
    nodes.x[k] = {r.x, r.y, r.z};
  }
  const CellKind kind = solidCellKind(nodes.count);
  return cellVolume(kind, nodes, makeRule(kind)).volume;
}

// Every hexahedron split into two wedges across its bottom diagonal 0-2.
inline SolidMesh splitIntoWedges(const SolidMesh& hex) {
  SolidMesh m = hex;
  m.cells.clear();
  int number = 0;
  for (const SolidCellRecord& c : hex.cells) {
    const auto& n = c.nodes;
    m.cells.push_back({++number, 7, {n[0], n[1], n[2], n[4], n[5], n[6]}, c.material});
    m.cells.push_back({++number, 7, {n[0], n[2], n[3], n[4], n[6], n[7]}, c.material});
  }
  m.header.cellCount = number;
  return m;
}

// Every hexahedron split into six pyramids on its faces with a new apex node at its centre.
inline SolidMesh splitIntoPyramids(const SolidMesh& hex) {
  SolidMesh m = hex;
  m.cells.clear();
  int number = 0;
  static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
  for (const SolidCellRecord& c : hex.cells) {
    double x = 0, y = 0, z = 0;
    for (int k : c.nodes) {
      const SolidNodeRecord& r = hex.nodes[static_cast<size_t>(k - 1)];
      x += r.x / 8, y += r.y / 8, z += r.z / 8;
    }
    const int apex = static_cast<int>(m.nodes.size()) + 1;
    m.nodes.push_back({apex, x, y, z, 0, {}});
    for (const auto& face : kFaces) {
      SolidCellRecord p{++number, 6, {c.nodes[face[0]], c.nodes[face[1]], c.nodes[face[2]], c.nodes[face[3]], apex},
                        c.material};
      if (dCellVolume(m, p) < 0.0) std::swap(p.nodes[1], p.nodes[3]);
      m.cells.push_back(p);
    }
  }
  m.header.cellCount = number;
  return m;
}
