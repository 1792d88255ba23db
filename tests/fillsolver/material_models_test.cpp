// The material models against values that follow from their equations: limits, slopes,
// conserved identities and the bounds of the fitted ranges.
#include "material/material_models.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A material whose PVT has no transition temperature (constant density), Tg 373.15 K.
MaterialData material(int model, std::vector<double> coefficients) {
  MaterialData d;
  d.viscosityModel[1] = model;
  for (size_t i = 0; i < coefficients.size(); ++i) d.viscosityCoef[1][i + 1] = coefficients[i];
  d.tait[1].model = 1;
  d.tait[1].b1m = 0.95;
  d.transitionTemperatureCount[1] = 1;
  d.transitionTemperature[1][1] = 373.15;
  return d;
}

struct Eval {
  double viscosity = 0.0, index = 0.0;
};
Eval viscosity(const MaterialData& d, double P, double T, double stress) {
  Eval e;
  vViscosity(d, 1, P, T, stress, d.viscosityModel[1], e.viscosity, e.index);
  return e;
}

TEST(MaterialModels, NewtonianIsConstant) {
  MaterialData d = material(1, {3000.0});
  for (double T : {300.0, 473.0, 600.0})
    for (double stress : {0.0, 1e3, 1e7}) {
      Eval e = viscosity(d, 1e8, T, stress);
      EXPECT_EQ(e.viscosity, 3000.0);
      EXPECT_EQ(e.index, 1.0);
    }
}

TEST(MaterialModels, PowerLawFormsFollowTheirRateLaw) {
  // Models 3 and 4 written in shear stress are eta = eta0 * rate^(n-1) with rate = stress/eta;
  // at zero stress they give eta0.
  struct Case {
    int model;
    std::vector<double> D;
    double T;
    double eta0;
    double n;
  };
  const Case cases[] = {
      {3, {2.0, 3000.0, 0.35}, 500.0, 2.0 * std::exp(3000.0 / 500.0), 0.35},
      {4, {5e4, -0.3, -0.02}, 500.0, 5e4 * std::exp(-0.02 * (500.0 - 273.0)), 0.7},
  };
  for (const Case& c : cases) {
    MaterialData d = material(c.model, c.D);
    EXPECT_DOUBLE_EQ(viscosity(d, 1e6, c.T, 0.0).viscosity, c.eta0) << c.model;
    for (double stress : {1e4, 1e6, 1e7}) {
      Eval e = viscosity(d, 1e6, c.T, stress);
      EXPECT_DOUBLE_EQ(e.index, c.n);
      EXPECT_NEAR(e.viscosity / (c.eta0 * std::pow(stress / e.viscosity, c.n - 1.0)), 1.0, 1e-12) << c.model;
    }
  }
}

TEST(MaterialModels, CrossModelsMeetTheCrossEquation) {
  // eta = eta0 / (1 + (eta0 rate / tau*)^(1-n)): zero-shear limit in one pass, the identity
  // at any stress, and the power-law slope n - 1 of log eta over log rate at high shear.
  const double T = 500.0, P = 2e8;
  struct Case {
    int model;
    std::vector<double> D;
    double eta0;
    double tauStar;
  };
  const double D1 = 5e-3, D2 = 7000.0, D5 = 1e-9, n = 0.3;
  const double wlfEta0 = 3.49e12 * std::exp(-28.36 * (T - 373.15) / (51.6 + T - 373.15));
  const Case cases[] = {
      {5, {D1, D2, 2e5, n, D5}, D1 * std::exp(D2 / T) * std::exp(D5 * P), 2e5},
      {6, {D1, D2, 1e-4, n, D5, 0}, D1 * std::exp(D2 / T) * std::exp(D5 * P), std::pow(1e4, 1.0 / (1.0 - n))},
      {7, {3.49e12, 373.15, 0, 28.36, 51.6, 3.8e5, 0.2881}, wlfEta0, 3.8e5},
  };
  for (const Case& c : cases) {
    MaterialData d = material(c.model, c.D);
    const double index = c.model == 7 ? 0.2881 : n;
    Eval zero = viscosity(d, P, T, 0.0);
    EXPECT_NEAR(zero.viscosity / c.eta0, 1.0, 1e-12) << c.model;
    EXPECT_DOUBLE_EQ(zero.index, index);
    for (double stress : {1e5, 1e6, 1e7}) {
      Eval e = viscosity(d, P, T, stress);
      const double rate = stress / e.viscosity;
      const double cross = c.eta0 / (1.0 + std::pow(c.eta0 * rate / c.tauStar, 1.0 - index));
      EXPECT_NEAR(e.viscosity / cross, 1.0, 1e-4) << c.model << " " << stress;
    }
    Eval a = viscosity(d, P, T, 1e8), b = viscosity(d, P, T, 1e9);
    const double slope = std::log(a.viscosity / b.viscosity) / std::log((1e8 / a.viscosity) / (1e9 / b.viscosity));
    EXPECT_NEAR(slope, index - 1.0, 0.02) << c.model;
  }
}

TEST(MaterialModels, CarreauTypeModelAtItsReferenceTemperature) {
  // At Tc = D4 above D5 the shift vanishes: the zero-shear viscosity is D1; at any stress x
  // solves x = (1 + (D2/D1) stress/x)^(-D3).
  MaterialData d = material(8, {2e4, 5.0, 0.6, 230.0, 120.0});
  const double T = 230.0 + 273.15;
  EXPECT_NEAR(viscosity(d, 1e6, T, 0.0).viscosity, 2e4, 2e4 * 1e-12);
  for (double stress : {1e4, 1e6}) {
    Eval e = viscosity(d, 1e6, T, stress);
    const double x = e.viscosity / 2e4;
    EXPECT_NEAR(x, std::pow(1.0 + 5.0 / 2e4 * stress / x, -0.6), 1e-4);
    EXPECT_DOUBLE_EQ(e.index, 0.4);
  }
}

TEST(MaterialModels, PressureIsCappedAt3e9) {
  MaterialData d = material(5, {5e-3, 7000.0, 2e5, 0.3, 1e-9});
  d.tait[1] = TaitCoefficients{13, 0.97, 5.8e-4, 1.7e9, 4.5e-3, 0.97, 2.2e-4, 2.3e9, 3e-3, 378.15, 2.5e-8, 0, 0, 0};
  // At 3e9 the Tait transition is 453.15 K, so 480 K is in the melt either way.
  EXPECT_EQ(viscosity(d, 5e9, 480.0, 1e5).viscosity, viscosity(d, 3e9, 480.0, 1e5).viscosity);
  EXPECT_LT(viscosity(d, 2e9, 480.0, 1e5).viscosity, viscosity(d, 3e9, 480.0, 1e5).viscosity);
}

TEST(MaterialModels, TemperatureFloor) {
  // Without a PVT transition the glass transition floors models 3, 4, 5 and 8, not 6 and 7.
  struct Case {
    int model;
    std::vector<double> D;
    bool floored;
  };
  const Case cases[] = {
      {3, {2.0, 3000.0, 0.35}, true},
      {4, {5e4, -0.3, -0.02}, true},
      {5, {5e-3, 7000.0, 2e5, 0.3, 0}, true},
      {8, {2e4, 5.0, 0.6, 230.0, 120.0}, true},
      {6, {5e-3, 7000.0, 1e-4, 0.3, 0, 0}, false},
      {7, {3.49e12, 373.15, 0, 28.36, 51.6, 3.8e5, 0.2881}, false},
  };
  for (const Case& c : cases) {
    MaterialData d = material(c.model, c.D);
    const double below = viscosity(d, 1e6, 340.0, 1e5).viscosity;
    const double at = viscosity(d, 1e6, 373.15, 1e5).viscosity;
    if (c.floored) EXPECT_EQ(below, at) << c.model;
    else EXPECT_NE(below, at) << c.model;
  }
  // With a Tait PVT the floor is its transition temperature b5 + b6 P.
  MaterialData d = material(3, {2.0, 3000.0, 0.35});
  d.tait[1] = TaitCoefficients{13, 0.97, 5.8e-4, 1.7e9, 4.5e-3, 0.97, 2.2e-4, 2.3e9, 3e-3, 400.0, 2e-8, 0, 0, 0};
  const double Tt = 400.0 + 2e-8 * 1e9;
  EXPECT_EQ(viscosity(d, 1e9, 380.0, 1e5).viscosity, viscosity(d, 1e9, Tt, 1e5).viscosity);
  EXPECT_NE(viscosity(d, 1e9, Tt + 1.0, 1e5).viscosity, viscosity(d, 1e9, Tt, 1e5).viscosity);
}

TEST(MaterialModels, WlfZeroShearBoundsBelowTheReferenceTemperature) {
  struct Case {
    double D1;
    double T;
    double exponent;
  };
  const double Tstar = 373.15, A1 = 28.36, A2 = 51.6;
  const Case cases[] = {
      {5e12, Tstar - 50.0, -A1 * -5.0 / (A2 - 5.0)},  // dT held at -5
      {5e13, Tstar - 50.0, 0.0},                      // dT held at 0
      {5e9, Tstar - 12.0, -A1 * -12.0 / (A2 - 12.0)},  // within the bound of -15
      {1e5, Tstar - 100.0, 50.0},                     // unbounded; denominator 10, exponent capped
  };
  for (const Case& c : cases) {
    MaterialData d = material(7, {c.D1, Tstar, 0, A1, A2, 3.8e5, 0.3});
    EXPECT_NEAR(viscosity(d, 1e6, c.T, 0.0).viscosity / (c.D1 * std::exp(c.exponent)), 1.0, 1e-12) << c.D1;
  }
}

TEST(MaterialModels, ViscosityParameters) {
  struct Case {
    int model;
    std::vector<double> D;
    double T;
    double consistency;
    double index;
  };
  const double T = 500.0;
  const Case cases[] = {
      {1, {3000.0}, T, 3000.0, 1.0},
      {3, {2.0, 3000.0, 1.0}, T, 2.0 * std::exp(3000.0 / T), 1.0},  // n = 1: not halved
      {4, {5e4, -0.3, -0.02}, T, 5e4 * std::exp(-0.02 * (T - 273.0)), 0.7},
      {5, {5e-3, 7000.0, 2e5, 0.3, 0}, T, std::pow(2e5, 0.7) * std::pow(5e-3, 0.3) * std::exp(0.3 * 7000.0 / T), 0.3},
      {5, {5e-3, 7000.0, 2e5, 0.9995, 0}, T, 0.5 * std::pow(2e5, 0.0005) * std::pow(5e-3, 0.9995) * std::exp(0.9995 * 7000.0 / T),
       0.9995},
      {7, {3.49e12, 373.15, 0, 28.36, 51.6, 3.8e5, 0.2881}, T,
       std::pow(3.8e5, 1 - 0.2881) * std::pow(3.49e12, 0.2881) * std::exp(-0.2881 * 28.36 * (T - 373.15) / (51.6 + T - 373.15)),
       0.2881},
  };
  for (const Case& c : cases) {
    MaterialData d = material(c.model, c.D);
    double k = 0, n = 0;
    vViscosityParameters(d, 1, c.T, c.model, 0, 0.0, k, n);
    EXPECT_NEAR(k / c.consistency, 1.0, 1e-12) << c.model;
    EXPECT_DOUBLE_EQ(n, c.index) << c.model;
    // QuickFill: Newtonian at the element's shear rate, k rate^(n-1).
    vViscosityParameters(d, 1, c.T, c.model, 1, -250.0, k, n);
    EXPECT_EQ(n, 1.0) << c.model;
    EXPECT_NEAR(k / (c.model == 1 ? c.consistency : c.consistency * std::pow(250.0, c.index - 1.0)), 1.0, 1e-12)
        << c.model;
  }
}

TEST(MaterialModels, ReactiveViscosityGelCaps) {
  const double T = 400.0;
  // Model 5: beyond the gel conversion D3 the gel factor is D3 / 0.01; the result is capped.
  MaterialData d = material(5, {1e-3, 4000.0, 0.5, 1.5, 1.0});
  double eta = 0, n = 0;
  vReactiveViscosity(d, 1, T, 0.0, 0.0, 5, eta, n);
  EXPECT_NEAR(eta / (1e-3 * std::exp(4000.0 / T)), 1.0, 1e-12);
  EXPECT_EQ(n, 1.0);
  vReactiveViscosity(d, 1, T, 0.0, 0.8, 5, eta, n);
  EXPECT_NEAR(eta / (1e-3 * std::exp(4000.0 / T) * std::pow(50.0, 1.5 + 0.8)), 1.0, 1e-12);
  d.viscosityCoef[1][4] = 40.0;
  vReactiveViscosity(d, 1, T, 0.0, 0.6, 5, eta, n);
  EXPECT_EQ(eta, 1e30);
  // Model 7: the conversion factor is held at 1e10; at zero stress the Cross factor is 1.
  MaterialData c = material(7, {1e-3, 4000.0, 2e5, 0.4, 0.5, 10.0, 0.0});
  vReactiveViscosity(c, 1, T, 0.0, 0.45, 7, eta, n);
  EXPECT_NEAR(eta / (1e-3 * std::exp(4000.0 / T) * 1e10), 1.0, 1e-12);
  EXPECT_EQ(n, 0.4);
  vReactiveViscosity(c, 1, T, 0.0, 0.0, 7, eta, n);
  EXPECT_NEAR(eta / (1e-3 * std::exp(4000.0 / T)), 1.0, 1e-12);
}

TEST(MaterialModels, TaitDensity) {
  const TaitCoefficients abs{13, 0.97, 5.8e-4, 1.7e9, 4.5e-3, 0.97, 2.2e-4, 2.3e9, 3e-3, 378.15, 2.5e-8, 0.01, 0.05, 1e-9};
  double rho = 0, drho = 0, Tt = 0;
  // At zero pressure V = V0 in either domain (plus the transition term in the solid).
  vTaitDensity(abs, 0.0, 503.15, 13, {}, rho, drho, Tt);
  EXPECT_NEAR(rho, 1.0 / (0.97 + 5.8e-4 * 125.0), 1e-14);
  EXPECT_EQ(Tt, 378.15);
  vTaitDensity(abs, 0.0, 300.0, 13, {}, rho, drho, Tt);
  EXPECT_NEAR(rho, 1.0 / (0.97 + 2.2e-4 * -78.15 + 0.01 * std::exp(0.05 * -78.15)), 1e-14);
  // Model 10 has no transition term.
  vTaitDensity(abs, 0.0, 300.0, 10, {}, rho, drho, Tt);
  EXPECT_NEAR(rho, 1.0 / (0.97 + 2.2e-4 * -78.15), 1e-14);
  // Exactly at the transition temperature the melt branch holds.
  const double transition = abs.b5 + abs.b6 * 1e8;
  vTaitDensity(abs, 1e8, transition, 13, {}, rho, drho, Tt);
  EXPECT_EQ(Tt, transition);
  const double Tbar = transition - abs.b5;
  EXPECT_NEAR(rho,
              1.0 / ((0.97 + 5.8e-4 * Tbar) * (1.0 - 0.0894 * std::log(1.0 + 1e8 / (1.7e9 * std::exp(-4.5e-3 * Tbar))))),
              1e-14);
  // The derivative is the pressure slope of the density.
  const double h = 1e3;
  double up = 0, down = 0, unused = 0;
  vTaitDensity(abs, 5e8 + h, 480.0, 13, {}, up, unused, Tt);
  vTaitDensity(abs, 5e8 - h, 480.0, 13, {}, down, unused, Tt);
  vTaitDensity(abs, 5e8, 480.0, 13, {}, rho, drho, Tt);
  EXPECT_NEAR(drho / ((up - down) / (2 * h)), 1.0, 1e-6);
  // Constant density and the simple three-coefficient form.
  vTaitDensity(TaitCoefficients{1, 0.9}, 1e9, 500.0, 1, {}, rho, drho, Tt);
  EXPECT_EQ(rho, 0.9);
  EXPECT_EQ(drho, 0.0);
  EXPECT_EQ(Tt, 0.0);
  vTaitDensity(TaitCoefficients{3, 2e9, 1.05, 3e6}, 0.0, 500.0, 3, {}, rho, drho, Tt);
  EXPECT_NEAR(rho, 1.0 / (1.0 / 1.05 + 3e6 * 500.0 / 2e9), 1e-14);
}

TEST(MaterialModels, FibreMixingIsTheInverseRuleOfMixtures) {
  const TaitCoefficients constant{1, 1.0};
  struct Case {
    FibreMixing fibre;
    double density;
  };
  const Case cases[] = {
      {{1, 0.3, 2.6}, 1.0 / (0.7 / 1.0 + 0.3 / 2.6)},
      {{1, 0.3, -1.0}, 1.0 / (0.7 / 1.0 + 0.3 / kFillerDefaultDensity)},  // absent filler density
      {{1, 0.0, 2.6}, 1.0},  // fraction by volume: no weight fraction
      {{0, 0.3, 2.6}, 1.0},
  };
  for (const Case& c : cases) {
    double rho = 0, drho = 0, Tt = 0;
    vTaitDensity(constant, 0.0, 500.0, 1, c.fibre, rho, drho, Tt);
    EXPECT_NEAR(rho, c.density, 1e-15) << c.fibre.fillerDensity;
    EXPECT_TRUE(std::isfinite(rho));
  }
}

TEST(MaterialModels, Selectors) {
  MaterialData d;
  d.specificHeatCoef[2][1] = 1.9e7;
  d.conductivityCoef[2][1] = 2e4;
  vSelectSpecificHeat(d, 2, 1);
  vSelectConductivity(d, 2, 1);
  EXPECT_EQ(d.workSpecificHeat, 1.9e7);
  EXPECT_EQ(d.workConductivity, 2e4);
  d.specificHeatCoef[1][1] = 5.0;
  vSelectSpecificHeat(d, 1, 3);
  EXPECT_EQ(d.workSpecificHeat, 1.9e7);
  d.cureCoef[1] = {0, 0.5, 1.5, 1e6, 1e7, 8000, 7000};
  d.cureCoef[2] = {0, 9, 9, 9, 9, 9, 9};
  vSelectCureKinetics(d, 6);
  EXPECT_EQ(d.cureExponentM, 0.5);
  EXPECT_EQ(d.cureExponentN, 1.5);
  EXPECT_EQ(d.cureRateA1, 1e6);
  EXPECT_EQ(d.cureRateA2, 1e7);
  EXPECT_EQ(d.cureActivationE1, 8000.0);
  EXPECT_EQ(d.cureActivationE2, 7000.0);
  MaterialData other;
  vSelectCureKinetics(other, 5);
  EXPECT_EQ(other.cureExponentM, 0.0);
}

// The cure rate (k1 + k2 X^m)(1 - X)^n, ki = Ai exp(-Ei / T): its value at a mid conversion,
// the k1 alone at X = 0 (X held at 1e-20), nothing left at X = 1 (1 - X held at 1e-20), and
// 0 from coefficients never selected.
TEST(MaterialModels, CureRate) {
  MaterialData d;
  d.cureCoef[1] = {0, 0.5, 1.5, 1e6, 1e7, 8000, 7000};
  const CureKinetics k = selectedCureKinetics(d, 6);
  const double T = 420.0, k1 = 1e6 * std::exp(-8000 / T), k2 = 1e7 * std::exp(-7000 / T);
  EXPECT_NEAR(dCureRate(k, 0.3, T), (k1 + k2 * std::sqrt(0.3)) * std::pow(0.7, 1.5), 1e-12 * k2);
  EXPECT_NEAR(dCureRate(k, 0.0, T), k1 + k2 * 1e-10, 1e-12 * k1);
  EXPECT_LT(dCureRate(k, 1.0, T), 1e-29 * (k1 + k2));
  EXPECT_EQ(dCureRate(selectedCureKinetics(MaterialData{}, 5), 0.3, T), 0.0);
}

}  // namespace
