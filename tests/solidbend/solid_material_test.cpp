// The material constants of the solid model: filler defaults, the tabulated path, one kind and
// two kinds of a fibre-filled material, the engineering shear of an isotropic material and the
// singular compliance of a Poisson ratio of 0.5.
#include <gtest/gtest.h>

#include "micromechanics.h"
#include "solve_fixture.h"

namespace {

size_t slot(int m, int k) { return static_cast<size_t>(iMaterialSlot(m, k)); }

// Material 1 with two kinds of constant densities 1.1 and 1.3 g/cm³ (kind 2 at 250 °C melt).
void vTwoKinds(SolidWarpModel& run) {
  run.polymerMaterialCount = 1;
  vSetPolymer(run, 1, {});
  run.twoMaterial[1] = 1;
  run.taitTable[slot(1, 1)][1] = 1.1;
  run.taitTable[slot(1, 2)][1] = 1.3;
  run.meltTemperature[2][1] = 523.15;
}

}  // namespace

TEST(SolidMaterial, FillerDefaultsAndOneKindCopied) {
  SolidWarpModel run;
  run.polymerMaterialCount = 1;
  vSetPolymer(run, 1, {3.0e10, 0.3, 5e-5, 7e-5}, 1.5e10);
  vCompositeProperties(run, 1);
  const FillerProperties& f = run.filler[1];
  EXPECT_EQ(f.aspectRatio, 25.0);
  EXPECT_EQ(f.expansion, 3.5e-6);
  EXPECT_EQ(f.modulus, 7e11);
  EXPECT_EQ(f.poissonRatio, 0.23);
  EXPECT_EQ(f.density, 2.5);
  EXPECT_EQ(run.stiffnessTable[slot(1, 2)], run.stiffnessTable[slot(1, 1)]);
  EXPECT_EQ(run.longitudinalExpansion[slot(1, 1)], 5e-5);
  EXPECT_EQ(run.transverseExpansion[slot(1, 1)], 7e-5);
  EXPECT_EQ(run.longitudinalExpansion[slot(1, 2)], 5e-5);
  EXPECT_EQ(run.transverseExpansion[slot(1, 2)], 7e-5);
  // The tabulated path: the stiffness times the compliance of the pairs is the identity.
  const EngineeringConstants e{3.0e10, 1.5e10, 0.3, 0.3, 3.0e10 / 2.6};
  const Matrix6 s = transverselyIsotropicCompliance(e);
  const Matrix6& c = run.stiffnessTable[slot(1, 1)];
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double p = 0.0;
      for (int k = 0; k < 6; ++k) p += c[i][k] * s[k][j];
      EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-12) << i << j;
    }
}

// A fibre-filled material of two kinds given by weight: both kinds convert the fraction with
// the density of kind 2 at its melt temperature (without the filler); the density then mixes
// the filler in with 0.4 cm³/g.
TEST(SolidMaterial, BothKindsConvertWithTheSecondKindsDensity) {
  SolidWarpModel run;
  vTwoKinds(run);
  run.fibreFilled[1] = 1;
  run.fibreFractionBasis[1] = 1;
  run.fibreWeightFraction[1] = 0.3;
  run.filler[1].density = 2.6;
  vCompositeProperties(run, 1);
  EXPECT_DOUBLE_EQ(run.fibreVolumeFraction[1], dFibreVolumeFraction(0.3, 1.3, 2.6));
  EXPECT_EQ(run.fibreWeightFraction[1], 0.3);
  EXPECT_DOUBLE_EQ(dSolidTaitDensity(run, 1, 1, 1e6, 300.0, 1), 1.0 / (0.7 / 1.1 + 0.3 * 0.4));
  // Given by volume: the weight fraction from it.
  run.fibreFractionBasis[1] = 2;
  run.fibreVolumeFraction[1] = 0.2;
  vCompositeProperties(run, 1);
  EXPECT_DOUBLE_EQ(run.fibreWeightFraction[1], 2.6 * 0.2 / ((2.6 - 1.3) * 0.2 + 1.3));
  // Micromechanics: stiffer along the fibres than across; kind 2 its own constants.
  const Matrix6& c1 = run.stiffnessTable[slot(1, 1)];
  EXPECT_GT(c1[0][0], c1[1][1]);
  EXPECT_GT(run.transverseExpansion[slot(1, 1)], 0.0);
}

// Isotropic: shear entries G (engineering shear), and the cell's D is the same in any frame
// and for any orientation shares.
TEST(SolidMaterial, IsotropicStiffnessIsInvariantUnderFrameAndShares) {
  SolidWarpModel run;
  run.polymerMaterialCount = 1;
  vSetPolymer(run, 1, {2.0e10, 0.35, 8e-5, 8e-5});
  vCompositeProperties(run, 1);
  const Matrix6& c = run.stiffnessTable[slot(1, 1)];
  EXPECT_NEAR(c[3][3], 2.0e10 / 2.7, 1e-6 * c[3][3]);
  EXPECT_NEAR(c[5][5], 2.0e10 / 2.7, 1e-6 * c[3][3]);
  KindConstants k{c, 8e-5, 8e-5};
  const double a = 0.7, b = -1.1;
  const Mat3 r{{{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)},
                {-std::sin(a), std::cos(a), 0.0},
                {-std::cos(a) * std::sin(b), -std::sin(a) * std::sin(b), std::cos(b)}}};
  const OrientedMaterial m = orientedMaterial(k, {0.5, 0.3, 0.2}, r);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(m.stiffness[i][j], c[i][j], 1e-9 * c[0][0]) << i << j;
    EXPECT_NEAR(m.expansion[i], i < 3 ? 8e-5 : 0.0, 1e-18);
  }
}

TEST(SolidMaterial, PoissonRatioOfOneHalfStopsWithADataError) {
  SolidModelFixture f;
  f.run.polymerMaterialCount = 1;
  vSetPolymer(f.run, 1, {2.0e10, 0.5, 8e-5, 8e-5});
  EXPECT_TRUE(f.stops([&] { vCompositeProperties(f.run, 1); }));
  EXPECT_NE(f.console().find("!! Error !!  Material 1 kind 1: the elastic constants"), std::string::npos);
  // Just below: inverted.
  vSetPolymer(f.run, 1, {2.0e10, 0.499, 8e-5, 8e-5});
  EXPECT_FALSE(f.stops([&] { vCompositeProperties(f.run, 1); }));
}
