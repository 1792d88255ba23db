#include "flow/residual_stress.h"

#include <gtest/gtest.h>

#include <cmath>

#include "elastic_pairs.h"
#include "fibre_fixture.h"
#include "material/composite_properties.h"

namespace {

using fibrefixture::StripRun;

constexpr double kE = 2e10, kNu = 0.35, kAlpha = 8e-5;

// An isotropic unfilled material: both pairs equal.
void vIsotropic(FillRun& run) {
  run.process.fibreFilled = 0;
  for (int m : {1, 2}) vSetElasticPairs(run.material, m, isotropicPairs(kE, kNu, kAlpha));
  vCompositeProperties(run);
}

// Every node of every layer from `from` to `to` in the step.
void vLayerTemperatures(FillRun& run, double from, double to) {
  SolutionFields& f = run.fields;
  for (int l = 1; l <= run.compute.layerCount; ++l)
    for (int i = 1; i <= run.mesh.nodeCount; ++i) {
      f.layerTemperatureOld[l][i] = static_cast<float>(from);
      f.layerTemperature[l][i] = static_cast<float>(to);
    }
}

// Uniform cooling of equal layers held by the mould on every side: each layer takes the fully
// constrained thermal stress E alpha |dT| / (1 - 2 nu) along both axes, the same in triangles and
// two-node elements; the resultant is the trapezoid sum over the stress layers divided by their
// count. Warming adds nothing, and nothing builds up in a step that ends within the holding
// time.
TEST(ResidualStress, UniformCoolingGivesTheConstrainedThermalStress) {
  struct Case {
    const char* what;
    int layers;
    double packingTime, from, to;
    int steps;
    double layerFactor;      // of E alpha 20 K / (1 - 2 nu)
    double resultantFactor;  // of the same
  };
  const Case cases[] = {
      {"cooling, five layers", 5, 12.0, 480, 460, 1, 1.0, 3.0 / 4.0},
      {"two steps accumulate", 5, 12.0, 480, 460, 2, 2.0, 2 * 3.0 / 4.0},
      {"layer count 2: half the stress", 2, 12.0, 480, 460, 1, 1.0, 0.5},
      {"warming", 5, 12.0, 460, 480, 1, 0.0, 0.0},
      {"the step that ends on the holding time", 5, 10.0, 480, 460, 1, 0.0, 0.0},
      {"the first step after the holding time", 5, 11.0, 480, 460, 1, 1.0, 3.0 / 4.0},
  };
  const double sigma = kE * kAlpha * 20.0 / (1 - 2 * kNu);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StripRun r(1, c.layers);
    MeshBuilder b;
    b.node(0, 0, 0), b.node(1, 0, 0), b.node(0, 1, 0), b.node(0, 0, -1);
    b.triangle(1, 2, 3);
    b.line(1, 4);
    r.vBuildFrom(b);
    vIsotropic(r.run);
    r.run.process.holdingTime = 10.0;
    r.run.state.timeStep = 1.0;
    r.run.state.packingTime = c.packingTime;
    vLayerTemperatures(r.run, c.from, c.to);
    for (int s = 0; s < c.steps; ++s) vResidualStressStep(r.run);
    const ResidualStressFields& f = r.run.stress;
    for (int e : {1, 2}) {
      for (int j = 1; j < c.layers; ++j) {
        EXPECT_NEAR(f.layerStress1[j][e], c.layerFactor * sigma, 1e-5 * sigma) << e << " " << j;
        EXPECT_NEAR(f.layerStress2[j][e], c.layerFactor * sigma, 1e-5 * sigma) << e << " " << j;
      }
      EXPECT_EQ(f.layerStress1[c.layers][e], 0.0f);  // the wall layer carries none
      EXPECT_NEAR(f.stressResultant1[e], c.resultantFactor * sigma, 1e-5 * sigma) << e;
      EXPECT_NEAR(f.stressResultant2[e], c.resultantFactor * sigma, 1e-5 * sigma) << e;
    }
  }
}

// A layer whose second-material share is at least one half takes material 2's constants.
TEST(ResidualStress, SecondMaterialLayersTakeTheirOwnStiffness) {
  StripRun r(1, 3);
  vIsotropic(r.run);
  r.run.process.twoMaterial = 1;
  r.run.material.modulus[2][1] = r.run.material.modulus[2][2] = 2 * kE;
  vCompositeProperties(r.run);
  r.run.state.packingTime = 20.0;
  vLayerTemperatures(r.run, 480, 460);
  for (int i = 1; i <= r.run.mesh.nodeCount; ++i) r.run.fields.layerFraction[2][i] = 0.5f;
  vResidualStressStep(r.run);
  const double sigma = kE * kAlpha * 20.0 / (1 - 2 * kNu);
  EXPECT_NEAR(r.run.stress.layerStress1[1][1], sigma, 1e-5 * sigma);
  EXPECT_NEAR(r.run.stress.layerStress1[2][1], 2 * sigma, 1e-5 * sigma);
}

// The orientation factors: unfilled (or a two-node element) a1 = 1, a2 = 0 reproduces the
// stiffness rows; a planar random tensor (a1 = a2 = 1) treats both axes alike; an oriented
// tensor makes the axes differ.
TEST(ResidualStress, LayerStiffnessFollowsTheOrientationFactors) {
  StripRun r(1, 4);
  vSetElasticPairs(r.run.material, 1, {2e10, 1e10, 0.35, 0.40, 8e-5, 9e-5});
  r.run.process.fibreFilled = 0;
  vCompositeProperties(r.run);
  const Matrix6& c = r.run.stress.compositeStiffness[1];
  LayerStiffness q = vLayerStiffness(r.run, 1, 1);
  EXPECT_NEAR(q.q11, c[0][0], 1e-6 * c[0][0]);
  EXPECT_NEAR(q.q12, c[0][1], 1e-6 * c[0][0]);
  EXPECT_NEAR(q.q13, c[0][1], 1e-6 * c[0][0]);
  EXPECT_NEAR(q.q22, c[1][1], 1e-6 * c[0][0]);
  EXPECT_NEAR(q.q23, c[1][2], 1e-6 * c[0][0]);
  EXPECT_DOUBLE_EQ(q.alpha1, 8e-5);
  EXPECT_DOUBLE_EQ(q.alpha2, 9e-5);
  EXPECT_DOUBLE_EQ(q.alpha3, 9e-5);

  r.run.process.fibreFilled = 1;
  FibreOrientationFields& fo = r.run.fibre;
  fo.a11[3][1] = fo.a22[3][1] = 0.5f;  // planar random next to the wall (layer L - 1 = 3)
  q = vLayerStiffness(r.run, 1, 1);
  EXPECT_NEAR(q.q11, q.q22, 1e-9 * std::fabs(q.q11));
  EXPECT_NEAR(q.q13, q.q23, 1e-9 * std::fabs(q.q11));
  EXPECT_DOUBLE_EQ(q.alpha1, 8e-5);  // (alphaL - alphaT) a + alphaT with a = 1
  EXPECT_DOUBLE_EQ(q.alpha2, 8e-5);
  fo.a11[3][1] = 1.0f, fo.a22[3][1] = 0.0f;  // aligned: s = 0.5, a1 = 0.5, a2 = 1.5
  q = vLayerStiffness(r.run, 1, 1);
  EXPECT_NEAR(q.alpha1, 8.5e-5, 1e-18);
  EXPECT_NEAR(q.alpha2, 7.5e-5, 1e-18);
  EXPECT_NE(q.q11, q.q22);
}

}  // namespace
