// Material constants of the warpage solve: filler defaults, the filler volume fraction from
// the weight fraction by the last kind's density, the PVT density and its data errors.
#include "warp_materials.h"

#include <gtest/gtest.h>

#include <cmath>

#include "warp_job.h"

namespace {

WarpJob& filledJob(WarpJob& job) {
  job.in.isFilled = 1;
  job.in.fillerFractionKind = 1;
  job.in.fillerWeightFraction = 0.3;
  job.in.hasSecondMaterial = 1;
  job.in.kind[1].kindTait.b1m = 1.05;
  job.in.kind[2].kindTait.b1m = 1.4;  // constant densities, g/cm³
  return job;
}

}  // namespace

// Filler data all absent: 25, 3.5e-6, 7e11, 0.23, 2.5 are used and written back; both kinds
// convert the weight fraction 0.3 with the density of kind 2.
TEST(WarpMaterials, FillerDefaultsAndTheFractionOfBothKindsFromTheSecondKindsDensity) {
  WarpJob job(examplejob::midPlanePlate(1, 1, 1, 1, 0.2));
  filledJob(job);
  WarpSolution s;
  vCompositeProperties(job.in, s);
  EXPECT_EQ(s.filler.aspectRatio, 25.0);
  EXPECT_EQ(s.filler.expansion, 3.5e-6);
  EXPECT_EQ(s.filler.modulus, 7e11);
  EXPECT_EQ(s.filler.poissonRatio, 0.23);
  EXPECT_EQ(s.filler.density, 2.5);
  const double w = 0.3, rhoF = 2.5, rho = 1.4;
  const double phi = (w / rhoF) / ((1 / rhoF - 1 / rho) * w + 1 / rho);
  EXPECT_NEAR(s.fillerVolumeFractionUsed, phi, 1e-15);
  // Both kinds share the matrix and the fraction: the same fibre-reinforced constants, stiffer
  // and less expanding along the fibres than across.
  EXPECT_EQ(s.kindConstants[1].stiffness, s.kindConstants[2].stiffness);
  EXPECT_GT(s.kindConstants[1].stiffness[0][0], 1.5 * s.kindConstants[1].stiffness[1][1]);
  EXPECT_LT(s.kindConstants[1].longitudinalExpansion, s.kindConstants[1].transverseExpansion);
}

// Without a second material kind 2 is a copy of kind 1; a volume fraction 0 is the matrix.
TEST(WarpMaterials, OneKindIsCopiedAndAZeroFractionIsTheMatrix) {
  WarpJob job(examplejob::midPlanePlate(1, 1, 1, 1, 0.2));
  job.in.isFilled = 1;
  job.in.fillerFractionKind = 2;
  job.in.fillerVolumeFraction = 0.0;
  job.modulus[2] = {9e10, 9e10};  // not read: one kind
  job.view();
  WarpSolution s;
  vCompositeProperties(job.in, s);
  const double E = 2.4e10, nu = 0.38, G = E / (2 * (1 + nu));
  const Matrix6& C = s.kindConstants[2].stiffness;
  const double lambda = E * nu / ((1 + nu) * (1 - 2 * nu));
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(C[i][i], lambda + 2 * G, 1e-6 * E);
    EXPECT_NEAR(C[i][(i + 1) % 3], lambda, 1e-6 * E);
    EXPECT_NEAR(C[i + 3][i + 3], G, 1e-6 * E);
  }
  EXPECT_NEAR(s.kindConstants[2].longitudinalExpansion, 5e-5, 1e-18);
  EXPECT_NEAR(s.kindConstants[2].transverseExpansion, 5e-5, 1e-18);
}

// A kind without exactly two expansion values or moduli takes the table mean for both
// directions and says so in the report.
TEST(WarpMaterials, TableMeansAreReported) {
  WarpJob job(examplejob::midPlanePlate(1, 1, 1, 1, 0.2));
  job.expansion[1] = {4e-5, 6e-5, 8e-5};
  job.modulus[1] = {3e10};
  job.view();
  WarpSolution s;
  vCompositeProperties(job.in, s);
  EXPECT_NEAR(s.kindConstants[1].longitudinalExpansion, 6e-5, 1e-18);
  EXPECT_EQ(s.kindConstants[1].transverseExpansion, s.kindConstants[1].longitudinalExpansion);
  const std::string report = testsupport::readFile(job.messages.reportPath);
  EXPECT_NE(report.find("   Material 1: 1 moduli given, their mean 3.000000e+010 taken along and across the fibres\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("   Material 1: 3 expansion coefficients given, their mean 6.000000e-005 taken along and "
                        "across the fibres\n"),
            std::string::npos);
}

// Two-domain Tait: melt coefficients at and above b5 + b6 P, solid ones below with the
// transition term, which model 10 leaves out; filler mixing by weight on request.
TEST(WarpMaterials, TaitDensityDomainsAndFillerMixing) {
  WarpJob job(examplejob::midPlanePlate(1, 1, 1, 1, 0.2));
  TaitCoefficients& t = job.in.kind[1].kindTait;
  t = {13, 0.95, 6e-4, 2e9, 4e-3, 0.93, 2e-4, 3e9, 3e-3, 420.0, 2e-8, 0.02, 0.1, 1e-9};
  job.in.kind[1].pvtModel = 13;
  const double P = 5e8;
  auto density = [&](bool melt, double T, bool transition) {
    const double D = T - t.b5;
    const double vz = melt ? t.b1m + t.b2m * D : t.b1s + t.b2s * D;
    const double B = melt ? t.b3m * std::exp(-t.b4m * D) : t.b3s * std::exp(-t.b4s * D);
    const double vt = transition ? t.b7 * std::exp(t.b8 * D - t.b9 * P) : 0.0;
    return 1.0 / ((1.0 - 0.0894 * std::log(1.0 + P / B)) * vz + vt);
  };
  const double Tt = t.b5 + t.b6 * P;  // 430 K
  FillerProperties filler;
  EXPECT_NEAR(dWarpTaitDensity(job.in, filler, 1, P, Tt, false), density(true, Tt, false), 1e-14);
  EXPECT_NEAR(dWarpTaitDensity(job.in, filler, 1, P, Tt - 1, false), density(false, Tt - 1, true), 1e-14);
  job.in.kind[1].pvtModel = 10;
  EXPECT_NEAR(dWarpTaitDensity(job.in, filler, 1, P, Tt - 1, false), density(false, Tt - 1, false), 1e-14);
  job.in.isFilled = 1;
  job.in.fillerWeightFraction = 0.3;
  filler.density = 2.5;
  const double rho = density(false, Tt - 1, false);
  EXPECT_NEAR(dWarpTaitDensity(job.in, filler, 1, P, Tt - 1, true), 1.0 / (0.7 / rho + 0.3 / 2.5), 1e-14);
}

// Coefficients that leave the density undefined stop the run with a message, not a NaN.
TEST(WarpMaterials, UndefinedTaitDataStopTheRun) {
  struct Case {
    const char* name;
    int model;
    TaitCoefficients tait;
    double pressure, temperature;
    const char* text;
  };
  const Case cases[] = {
      {"melt B zero", 13, {13, 0.95, 6e-4, 0.0, 4e-3, 0.93, 2e-4, 3e9, 3e-3, 420.0}, 1e7, 500.0,
       "\n !! Error !!  PVT data of material 1: the melt Tait B 0.00e+000 is not positive at 500.00 K\n"},
      {"solid B negative", 10, {10, 0.95, 6e-4, 2e9, 4e-3, 0.93, 2e-4, -3e9, 0.0, 420.0}, 1e7, 300.0,
       "\n !! Error !!  PVT data of material 1: the solid Tait B -3.00e+009 is not positive at 300.00 K\n"},
      {"pressure constant cancels", 3, {3, -1e7, 1.0, 1e-3}, 1e7, 300.0,
       "\n !! Error !!  PVT data of material 1: the pressure constant b1 -1.00e+007 cancels the pressure 1.00e+007\n"},
  };
  for (const Case& c : cases) {
    WarpJob job(examplejob::midPlanePlate(1, 1, 1, 1, 0.2));
    job.in.kind[1].kindTait = c.tait;
    job.in.kind[1].pvtModel = c.model;
    EXPECT_THROW(dWarpTaitDensity(job.in, FillerProperties{}, 1, c.pressure, c.temperature, false), RunStop) << c.name;
    EXPECT_NE(job.console().find(c.text), std::string::npos) << c.name << "\n" << job.console();
  }
}
