#include "material/composite_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "elastic_pairs.h"
#include "results_fixture.h"
#include "test_support.h"

namespace {

using resultsfixture::ResultsRun;

// The engineering constants back from the stiffness: its inverse is the compliance.
Matrix6 compliance(const Matrix6& c) {
  Matrix6 s = c;
  vInvertMatrix6(s);
  return s;
}

// Without fibres the given pairs are the constants along and across the flow, and a single
// material leaves material 2 equal to material 1.
TEST(CompositeProperties, UnfilledMaterialTakesItsPairsAndMaterialTwoIsACopy) {
  ResultsRun r;
  vSetElasticPairs(r.run.material, 1, {2.0e10, 1.0e10, 0.35, 0.40, 8e-5, 9e-5});
  vCompositeProperties(r.run);
  const ResidualStressFields& f = r.run.stress;
  const Matrix6 s = compliance(f.compositeStiffness[1]);
  EXPECT_NEAR(1.0 / s[0][0], 2.0e10, 1e-3);
  EXPECT_NEAR(1.0 / s[1][1], 1.0e10, 1e-3);
  EXPECT_NEAR(-s[0][1] / s[0][0], 0.35, 1e-12);
  EXPECT_NEAR(-s[1][2] / s[1][1], 0.40, 1e-12);
  EXPECT_NEAR(0.5 / s[3][3], 2.0e10 / 2.7, 1e-3);  // G12 = E11 / (2 (1 + nu12))
  EXPECT_DOUBLE_EQ(f.expansionLongitudinal[1], 8e-5);
  EXPECT_DOUBLE_EQ(f.expansionTransverse[1], 9e-5);
  EXPECT_EQ(f.compositeStiffness[2], f.compositeStiffness[1]);
  EXPECT_DOUBLE_EQ(f.expansionLongitudinal[2], 8e-5);
  EXPECT_DOUBLE_EQ(f.expansionTransverse[2], 9e-5);
  // Filler defaults are written back for every later reader.
  const FillerProperties& fl = r.run.filler;
  EXPECT_DOUBLE_EQ(fl.aspectRatio, 25.0);
  EXPECT_DOUBLE_EQ(fl.expansion, 3.5e-6);
  EXPECT_DOUBLE_EQ(fl.modulus, 7e11);
  EXPECT_DOUBLE_EQ(fl.poissonRatio, 0.23);
  EXPECT_DOUBLE_EQ(fl.density, 2.5);
}

// Halpin-Tsai limits: no fibres gives the matrix; fibres stiffen along the flow most, each
// modulus between the series (Reuss) and parallel (Voigt) bounds of the two phases; a filler
// equal to the matrix changes nothing (and its shear contrast of 0 divides nothing).
TEST(CompositeProperties, HalpinTsaiLimits) {
  const double em = 2.4e10, num = 0.38, alpham = 7e-5, gm = em / (2 * (1 + num));
  struct Case {
    double phi;
    double fillerModulus, fillerPoisson;
  };
  for (const Case& c : {Case{0.0, 7e11, 0.23}, Case{0.2, 7e11, 0.23}, Case{0.3, em, num}}) {
    ResultsRun r;
    r.run.process.fibreFilled = 1;
    r.run.process.fibreVolumeFraction = c.phi;
    r.run.filler.modulus = c.fillerModulus;
    r.run.filler.poissonRatio = c.fillerPoisson;
    if (c.fillerModulus == em) r.run.filler.expansion = alpham;  // a filler that is the matrix
    vSetElasticPairs(r.run.material, 1, isotropicPairs(em, num, alpham));
    std::array<CompositeConstants, 3> k;
    vCompositeProperties(r.run, &k);
    const CompositeConstants& cc = k[1];
    SCOPED_TRACE(c.phi);
    ASSERT_TRUE(cc.micromechanics);
    for (double v : {cc.e11, cc.e22, cc.g12, cc.g23, cc.nu12, cc.nu23}) EXPECT_TRUE(std::isfinite(v));
    const ResidualStressFields& f = r.run.stress;
    if (c.phi == 0.0 || c.fillerModulus == em) {
      EXPECT_NEAR(cc.e11, em, 1e-6 * em);
      EXPECT_NEAR(cc.e22, em, 1e-6 * em);
      EXPECT_NEAR(cc.g12, gm, 1e-6 * gm);
      EXPECT_NEAR(cc.g23, gm, 1e-6 * gm);
      EXPECT_NEAR(cc.nu12, num, 1e-12);
      EXPECT_NEAR(f.expansionLongitudinal[1], alpham, 1e-12 * alpham);
      EXPECT_NEAR(f.expansionTransverse[1], alpham, 1e-12 * alpham);
    } else {
      const double ef = c.fillerModulus;
      const double voigt = c.phi * ef + (1 - c.phi) * em, reuss = 1.0 / (c.phi / ef + (1 - c.phi) / em);
      EXPECT_GT(cc.e11, cc.e22);
      EXPECT_GT(cc.e22, em);
      EXPECT_LT(cc.e11, voigt);
      EXPECT_GT(cc.e22, reuss);
      // Stiff fibres restrain the expansion along them most.
      EXPECT_LT(f.expansionLongitudinal[1], f.expansionTransverse[1]);
      EXPECT_LT(f.expansionLongitudinal[1], alpham);
      EXPECT_GT(f.expansionLongitudinal[1], 3.5e-6);
      const Matrix6 s = compliance(f.compositeStiffness[1]);
      EXPECT_NEAR(1.0 / s[0][0], cc.e11, 1e-9 * cc.e11);
      EXPECT_NEAR(1.0 / s[1][1], cc.e22, 1e-9 * cc.e22);
    }
  }
}

// By weight, the fibre volume fraction comes from the melt density of the last material
// treated: material 1 alone, material 2 for both in a two-material run. The fixture's PVT model
// gives the density (1e6 + P) / T.
TEST(CompositeProperties, WeightFractionUsesTheDensityOfTheLastMaterial) {
  for (int two : {0, 1}) {
    ResultsRun r;
    ProcessConditions& p = r.run.process;
    p.fibreFilled = 1;
    p.fibreFractionBasis = 1;
    p.fibreWeightFraction = 0.3;
    p.twoMaterial = two;
    p.meltTemperature[1] = 500.0;
    p.meltTemperature[2] = 600.0;
    r.run.filler.density = 40.0;
    vSetElasticPairs(r.run.material, 1, isotropicPairs(2e10, 0.35, 8e-5));
    vSetElasticPairs(r.run.material, 2, isotropicPairs(3e10, 0.35, 8e-5));
    std::array<CompositeConstants, 3> k;
    vCompositeProperties(r.run, &k);
    const double rhoM = 1.1e7 / (two ? 600.0 : 500.0), rhoF = 40.0, w = 0.3;
    const double phi = (w / rhoF) / (w / rhoF + (1 - w) / rhoM);  // fibre volume over total volume
    EXPECT_NEAR(k[1].fibreVolumeFraction, phi, 1e-12) << two;
    EXPECT_NEAR(k[2].fibreVolumeFraction, phi, 1e-12) << two;
    if (two) EXPECT_GT(k[2].e11, k[1].e11);  // its own, stiffer matrix
  }
}

// A material without a modulus pair outside the micromechanics counts as unfilled: its own
// isotropic constants, with a warning in the report; without any modulus it has no stiffness
// and nothing in it is undefined.
TEST(CompositeProperties, MissingModulusPairFallsBackToTheMatrixWithAWarning) {
  ResultsRun r;
  vSetElasticPairs(r.run.material, 1, {2e10, 0.0, 0.35, 0.0, 8e-5, 0.0, 1});
  r.run.process.twoMaterial = 1;  // material 2 has no data at all
  std::array<CompositeConstants, 3> k;
  vCompositeProperties(r.run, &k);
  EXPECT_TRUE(k[1].matrixFallback);
  EXPECT_DOUBLE_EQ(k[1].e11, 2e10);
  EXPECT_DOUBLE_EQ(k[1].e22, 2e10);
  EXPECT_DOUBLE_EQ(k[1].nu23, 0.35);
  EXPECT_DOUBLE_EQ(r.run.stress.expansionLongitudinal[1], 8e-5);
  EXPECT_DOUBLE_EQ(r.run.stress.expansionTransverse[1], 8e-5);
  EXPECT_NEAR(1.0 / compliance(r.run.stress.compositeStiffness[1])[1][1], 2e10, 1e-3);
  EXPECT_TRUE(k[2].matrixFallback);
  for (const auto& row : r.run.stress.compositeStiffness[2])
    for (double v : row) EXPECT_EQ(v, 0.0);
  std::fflush(r.run.settings.console);
  const std::string report = r.read(".KD2");
  for (const char* m : {"material 1", "material 2"})
    EXPECT_NE(report.find(std::string("## Warning: ") + m + " has no usable modulus pair for the residual stress"),
              std::string::npos)
        << report;
}

}  // namespace
