#pragma once
// A flat strip of triangles in the plane z = 0 for the fibre-orientation and residual-stress
// tests: squares of 1 cm along x, each split into two triangles (lower k: 2k-1 = (a, b, c),
// upper: 2k = (b, d, c) with a, b the lower corners and c, d the upper ones), 0.2 cm wall,
// normals +z, node-element lists built, layer tables allocated for `layers` gapwise layers.
// The melt is Newtonian (viscosity model 1) at 1000 P; fibre orientation and residual stress
// are requested. Fields start at 0; tests prescribe what they need.
#include <cstdio>

#include <gtest/gtest.h>

#include "mesh_fixture.h"
#include "residual_stress_profile.h"
#include "model/mesh_graph.h"
#include "model/model_allocation.h"
#include "test_support.h"

namespace fibrefixture {

inline constexpr double kViscosity = 1000.0;  // P

struct StripRun {
  testsupport::TempDir dir;
  FillRun run;
  int squares = 0;

  // Lower nodes 1..squares + 1 at y = 0, upper nodes squares + 2 .. at y = 1.
  int lower(int i) const { return i + 1; }
  int upper(int i) const { return squares + 2 + i; }

  explicit StripRun(int squareCount, int layers = 5, double thickness = 0.2) : squares(squareCount) {
    RunSettings& s = run.settings;
    s.modelStyle = 1;
    run.variant.modelStyle = 1;
    s.baseName = dir.file("part");
    s.fillResultsPath = s.baseName + ".FR2";
    s.reportPath = s.baseName + ".KD2";
    s.logMessagePath = s.baseName + ".KLG2";
    s.console = std::fopen(dir.file("console.txt").c_str(), "w");
    run.platform.sleepMs = [](int) {};
    run.compute.layerCount = layers;
    run.compute.halfLayerMode = 1;
    run.process.fibreFilled = 1;
    run.process.residualStress = 1;
    run.material.viscosityModel[1] = run.material.viscosityModel[2] = 1;
    run.material.viscosityCoef[1][1] = run.material.viscosityCoef[2][1] = kViscosity;

    MeshBuilder b;
    for (int i = 0; i <= squares; ++i) b.node(i, 0, 0);
    for (int i = 0; i <= squares; ++i) b.node(i, 1, 0);
    for (int k = 0; k < squares; ++k) {
      b.triangle(lower(k), lower(k + 1), upper(k), thickness);
      b.triangle(lower(k + 1), upper(k + 1), upper(k), thickness);
    }
    vBuildFrom(b);
  }

  // Replaces the mesh by `b` (same settings).
  void vBuildFrom(const MeshBuilder& b) {
    b.vBuild(run);
    vAllocateFieldArrays(run);
    vElementAreaNormal(run);
    vNodeElementLists(run);
    run.mesh.modelNodeCount = run.mesh.nodeCount;
    run.mesh.modelElementCount = run.mesh.elementCount;
    run.mesh.meanEdgeLength = 1.0;
    SolutionFields& f = run.fields;
    for (int i = 1; i <= run.mesh.nodeCount; ++i) f.equationIndex[i] = i;
  }

  ~StripRun() { std::fclose(run.settings.console); }
};

// A triangle's residual-stress record of a fibre-filled run that has cooled after the holding
// time: directions the warpage readers accept, the fibre flag, a tensile stress along the flow
// and an orientation factor 1 - R within (0, 1].
inline void expectCooledFibreRecord(const InMoldStressRecord& rec) {
  SCOPED_TRACE(rec.element);
  EXPECT_TRUE(bInMoldDirectionsValid(rec));
  EXPECT_EQ(rec.fibreFlag, 1);
  EXPECT_GT(rec.resultant1, 0.0);
  EXPECT_GT(rec.orientationFactor, 0.0);
  EXPECT_LE(rec.orientationFactor, 1.0);
}

}  // namespace fibrefixture
