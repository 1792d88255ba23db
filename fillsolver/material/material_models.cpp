/*
 * Evaluates viscosity, power-law parameters and cure rate from a material's coefficient rows,
 * which are read from index 1, with a model number choosing the formula. Where viscosity is given
 * as a function of stress, it appears on both sides of the law, so a shear-thinning factor is
 * first solved by iteration and then multiplied by a zero-shear viscosity. The plain viscosity
 * functions chain these two steps, and the WithFactor forms take a factor already found. Only the
 * vSelect functions write to the material record, and the working values they leave there are what
 * later calls with other model numbers read.
 */
#include "material/material_models.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPressureCap = 3e9;  // dyn/cm²: the viscosity models are not fitted beyond

// Newton's method from x = `start` on a residual F with derivative dF (`step` returns F / dF):
// full steps for the first 30 passes, then relaxed by 0.4, until the relative change of a
// pass is 1e-5 or less or after 1001 passes. Returns the Newton value of the last pass.
template <class NewtonStep>
double dRelaxedNewton(NewtonStep step, double start) {
  double x = start, newton = start;
  for (int pass = 1; pass <= 1001; ++pass) {
    // The iterate x and the Newton value are kept apart: after pass 30 x moves only part of the
    // way, so x = 1 with a Newton value of 0.5 continues from 0.8. This damps an iteration that
    // swings around the root.
    newton = x - step(x);
    const double change = std::fabs((newton - x) / newton);
    x += (pass <= 30 ? 1.0 : 0.4) * (newton - x);
    if (change <= 1e-5) break;
  }
  // Reaching the pass limit is not signalled; the caller gets the last value either way.
  return newton;
}

// The Cross shear-thinning factor: x = 1/(1 + (g/(x c))^(1-n)).
double dCrossFactor(double g, double c, double n, double start) {
  // x is viscosity over zero-shear viscosity, and g / x stands for zero-shear viscosity times
  // shear rate. With g = c, n = 0.5 and x = 1, u is 1, F is 0.5 and dF is 0.875, so the first pass
  // moves x to about 0.43.
  return dRelaxedNewton([=](double x) {
    const double u = std::pow(g / (x * c), 1.0 - n);
    const double F = x - 1.0 / (1.0 + u);
    const double dF = 1.0 + (n - 1.0) * u / (x * (1.0 + u) * (1.0 + u));
    return F / dF;
  }, start);
}

// The Carreau-type factor: x = (1 + (D2/D1) g/x)^(-D3), `ratio` = D2/D1.
double dCarreauFactor(double g, double ratio, double exponent, double start) {
  return dRelaxedNewton([=](double x) {
    const double b = 1.0 + ratio * g / x;
    const double F = x - std::pow(b, -exponent);
    const double dF = 1.0 - exponent * ratio * g / (x * x * std::pow(b, exponent + 1.0));
    return F / dF;
  }, start);
}

// log10 of the WLF-type shift of model 8 at Tc (°C): reference D4, base temperature D5.
double dCarreauLogShift(const Coefficients<kViscosityCapacity>& D, double Tc) {
  // At Tc = D4 above D5 the two terms cancel and the shift is 0, so D1 is the viscosity at the
  // reference temperature. At or below D5 the shift stays at its first term, which joins the upper
  // branch without a jump.
  double shift = 8.86 * (D[4] - D[5]) / (101.6 + D[4] - D[5]);
  if (Tc > D[5]) shift -= 8.86 * (Tc - D[5]) / (101.6 + Tc - D[5]);
  return shift;
}

// Zero-shear viscosity of the Cross-WLF model 7 (T* = D2, A1 = D4, A2 = D5). Below T* the
// temperature difference is bounded from below by the size of D1, the denominator held at
// 10 or more and the exponent at 50 or less, so the glassy range stays finite.
double dWlfZeroShear(const Coefficients<kViscosityCapacity>& D, double T) {
  const double Tstar = D[2], A1 = D[4], A2 = D[5];
  // Both branches give D1 at T = T*, so the curve is continuous there.
  if (T > Tstar) return D[1] * std::exp(-A1 * (T - Tstar) / (A2 + T - Tstar));
  double dT = T - Tstar;
  // The tests run from the largest D1 down, and the first match sets the bound. For D1 = 5e12, A1
  // = 30, A2 = 51.6 and T 20 K below T*, dT is held at -5 and the exponent is 150 / 46.6 = 3.2,
  // about 25 times D1. With D1 of 1e6 or less, dT itself has no bound.
  if (D[1] > 1e13) dT = std::max(dT, 0.0);
  else if (D[1] > 1e12) dT = std::max(dT, -5.0);
  else if (D[1] > 1e10) dT = std::max(dT, -10.0);
  else if (D[1] > 1e8) dT = std::max(dT, -15.0);
  else if (D[1] > 1e6) dT = std::max(dT, -20.0);
  const double exponent = std::min(-A1 * dT / std::max(A2 + dT, 10.0), 50.0);
  return D[1] * std::exp(exponent);
}

// Gel-point factor max(gel / max(gel - a, 0.01), 1e-5) of the reactive models.
double dGelRatio(double gel, double conversion) {
  // With gel = 0.5, a conversion of 0.3 gives 2.5. From 0.49 on the ratio stays at 50, so passing
  // the gel point neither divides by zero nor turns the base of the later power negative.
  return std::max(gel / std::max(gel - conversion, 0.01), 1e-5);
}

}  // namespace

// Number 2 is excluded because the switches below have no case for it.
bool bKnownViscosityModel(int model) { return model == 1 || (model >= 3 && model <= 8); }

bool bKnownReactiveViscosityModel(int model) { return model == 1 || model == 5 || model == 7; }

double dShearThinningFactor(const MaterialData& material, int m, double shearStress, int model, double start) {
  const auto& D = material.viscosityCoef[m];
  // The tiny offset keeps the base of the powers above zero, so a melt at rest gets a factor of
  // practically 1.
  const double g = shearStress + 1e-30;
  switch (model) {
    case 5:
      return dCrossFactor(g, D[3], D[4], start);
    case 6: {
      // Model 6 gives D3 as a multiplier of the stress power, so it is turned into the stress
      // constant of the Cross form: D3 = 0.01 with n = 0.5 gives 100^2 = 10000. The conversion
      // needs n different from 1.
      const double n = D[4];
      return dCrossFactor(g, std::pow(1.0 / D[3], 1.0 / (1.0 - n)), n, start);
    }
    case 7:
      return dCrossFactor(g, D[6], D[7], start);
    case 8:
      return dCarreauFactor(g, D[2] / D[1], D[3], start);
    default:
      return 0.0;
  }
}

// Models 3 and 4 return 0 although vViscosity reports an index for them, because their power law
// is solved directly without a factor.
double dShearThinningIndex(const MaterialData& material, int m, int model, bool reactive) {
  const auto& D = material.viscosityCoef[m];
  if (reactive) return model == 7 ? D[4] : 0.0;
  switch (model) {
    case 5:
    case 6: return D[4];
    case 7: return D[7];
    case 8: return 1.0 - D[3];
    default: return 0.0;
  }
}

void vViscosity(const MaterialData& material, int m, double pressure, double temperature, double shearStress,
                int model, double& viscosity, double& powerLawIndex) {
  vViscosityWithFactor(material, m, pressure, temperature, shearStress, model,
                       dShearThinningFactor(material, m, shearStress, model), viscosity, powerLawIndex);
}

void vViscosityWithFactor(const MaterialData& material, int m, double pressure, double temperature,
                          double shearStress, int model, double factor, double& viscosity, double& powerLawIndex) {
  const auto& D = material.viscosityCoef[m];
  // Pressure acts through the exp(D5 P) term of models 5 and 6 and through the transition
  // temperature; the other formulas do not use it.
  const double P = std::min(pressure, kPressureCap);
  const double T = temperature;
  const double g = shearStress + 1e-30;

  // Temperature floor of models 3, 4, 5 and 8: the PVT transition temperature at this
  // pressure, or the glass transition when the PVT model has none. The other models do not
  // use it, and it costs a density evaluation per call.
  double Tm = T;
  if (model == 3 || model == 4 || model == 5 || model == 8) {
    double density, derivative, Tt;
    vTaitDensity(material.tait[m], P, T, material.tait[m].model, FibreMixing{}, density, derivative, Tt);
    const double floor = std::fabs(Tt) > 0.1 ? Tt : material.transitionTemperature[m][1];
    // Below the floor the viscosity stops rising with further cooling, as Tm no longer follows T.
    Tm = std::max(T, floor);
  }

  switch (model) {
    case 1:
      powerLawIndex = 1.0;
      viscosity = D[1];
      return;
    case 3: {
      const double n = D[3];
      const double eta0 = D[1] * std::exp(D[2] / Tm);
      powerLawIndex = n;
      // The power law in shear rate is solved for stress: eta0 = 1000, n = 0.5 and a stress of 100
      // give (1000 / 10)^2 = 10000, which matches a rate of 0.01. At almost no stress this would
      // grow without limit, so eta0 is returned.
      viscosity = shearStress <= 1e-20 ? eta0 : std::pow(eta0 / std::pow(g, 1.0 - n), 1.0 / n);
      return;
    }
    case 4: {
      const double eta0 = D[1] * std::exp(D[3] * (Tm - 273.0));
      powerLawIndex = D[2] + 1.0;
      // The same inversion as model 3, with D2 standing for n - 1.
      viscosity = shearStress <= 1e-20 ? eta0 : std::pow(eta0 * std::pow(g, D[2]), 1.0 / (D[2] + 1.0));
      return;
    }
    case 5: {
      const double eta0 = D[1] * std::exp(D[2] / Tm) * std::exp(D[5] * P);
      powerLawIndex = D[4];
      viscosity = factor * eta0;
      return;
    }
    case 6: {
      // Uses T itself, unlike model 5, since no floor was computed for this model.
      const double eta0 = D[1] * std::exp(D[2] / T) * std::exp(D[5] * P);
      powerLawIndex = D[4];
      viscosity = factor * eta0;
      return;
    }
    case 7:
      powerLawIndex = D[7];
      viscosity = factor * dWlfZeroShear(D, T);
      return;
    case 8: {
      const double eta0 = D[1] * std::pow(10.0, dCarreauLogShift(D, Tm - 273.15));
      powerLawIndex = 1.0 - D[3];
      viscosity = factor * eta0;
      return;
    }
    default:
      powerLawIndex = 1.0;
      viscosity = 0.0;
      return;
  }
}

// Gives k and n of viscosity = k rate^(n-1). For models 5 to 8 this is the high-rate limit of the
// full curve, without the pressure term.
void vViscosityParameters(const MaterialData& material, int m, double temperature, int model, int quickFill,
                          double shearRate, double& consistency, double& powerLawIndex) {
  const auto& D = material.viscosityCoef[m];
  const double T = temperature;
  double n = 1.0, k = 0.0;
  switch (model) {
    case 1:
      n = 1.0;
      k = D[1];
      break;
    case 3:
      n = D[3];
      k = D[1] * std::exp(D[2] / T);
      break;
    case 4:
      n = D[2] + 1.0;
      k = D[1] * std::exp(D[3] * (T - 273.0));
      break;
    case 5:
      n = D[4];
      // At high rates the Cross law tends to D3^(1-n) eta0^n rate^(n-1). The zero-shear viscosity
      // enters to the power n, hence the n inside the exponential.
      k = std::pow(D[3], 1.0 - n) * std::pow(D[1], n) * std::exp(n * D[2] / T);
      break;
    case 6:
      n = D[4];
      k = std::pow(std::pow(1.0 / D[3], 1.0 / (1.0 - n)), 1.0 - n) * std::pow(D[1], n) * std::exp(n * D[2] / T);
      break;
    case 7:
      n = D[7];
      k = std::pow(D[6], 1.0 - n) * std::pow(D[1], n);
      // At or below D2 the temperature factor is left out, so k keeps its value at T*.
      if (T > D[2]) k *= std::exp(-n * D[4] * (T - D[2]) / (D[5] + T - D[2]));
      break;
    case 8:
      n = 1.0 - D[3];
      k = std::pow(std::pow(10.0, dCarreauLogShift(D, T - 273.15)), 1.0 - D[3]) * D[1] / std::pow(D[2], D[3]);
      break;
    default:
      break;
  }
  // In the Cross form an exponent 1 - n of zero makes u equal to 1 at any stress, so the factor is
  // 1/2 and not the high-rate limit.
  if (model >= 5 && model <= 8 && std::fabs(n - 1.0) < 0.001) k *= 0.5;
  if (quickFill == 1 && model != 1) {
    // Newtonian at the element's shear rate: m se^n / se with n := 1.
    const double se = std::fabs(shearRate) + 1e-30;
    // The new k is the viscosity at this one rate: k = 1000, n = 0.5 and a rate of 100 give 1000 *
    // 10 / 100 = 100. The offsets keep a zero rate from dividing by zero.
    k = k * std::pow(se, n) / (se + 1e-30);
    n = 1.0;
  }
  consistency = k;
  powerLawIndex = n;
}

double dReactiveShearThinningFactor(const MaterialData& material, int m, double shearStress, int model,
                                     double start) {
  const auto& D = material.viscosityCoef[m];
  return model == 7 ? dCrossFactor(shearStress + 1e-30, D[3], D[4], start) : 0.0;
}

void vReactiveViscosity(const MaterialData& material, int m, double temperature, double shearStress,
                        double conversion, int model, double& viscosity, double& powerLawIndex) {
  vReactiveViscosityWithFactor(material, m, temperature, conversion, model,
                               dReactiveShearThinningFactor(material, m, shearStress, model), viscosity,
                               powerLawIndex);
}

void vReactiveViscosityWithFactor(const MaterialData& material, int m, double temperature, double conversion,
                                  int model, double factor, double& viscosity, double& powerLawIndex) {
  const auto& D = material.viscosityCoef[m];
  const double T = temperature, a = conversion;
  switch (model) {
    case 1:
      powerLawIndex = 1.0;
      viscosity = D[1];
      return;
    case 5:
      powerLawIndex = 1.0;
      // The exponent grows with conversion: D3 = 0.5, a = 0.3, D4 = 1 and D5 = 2 raise 2.5 to 1.6,
      // about 4.3. The cap keeps a gelled melt finite.
      viscosity = std::min(D[1] * std::exp(D[2] / T) * std::pow(dGelRatio(D[3], a), D[4] + D[5] * a), 1e30);
      return;
    case 7: {
      const double n = D[4];
      // Here the cap applies to the gel term alone, before the factor and the temperature term.
      const double gel = std::min(std::pow(dGelRatio(D[5], a), D[6] + D[7] * a), 1e10);
      powerLawIndex = n;
      viscosity = factor * D[1] * std::exp(D[2] / T) * gel;
      return;
    }
    default:
      powerLawIndex = 1.0;
      viscosity = 0.0;
      return;
  }
}

// For a model other than 1 the argument m has no effect; the result is whatever was last put in
// the working value, so the order of selector calls matters.
double dSelectedSpecificHeat(const MaterialData& material, int m, int model) {
  return model == 1 ? material.specificHeatCoef[m][1] : material.workSpecificHeat;
}

double dSelectedConductivity(const MaterialData& material, int m, int model) {
  return model == 1 ? material.conductivityCoef[m][1] : material.workConductivity;
}

void vSelectSpecificHeat(MaterialData& material, int m, int model) {
  material.workSpecificHeat = dSelectedSpecificHeat(material, m, model);
}

void vSelectConductivity(MaterialData& material, int m, int model) {
  material.workConductivity = dSelectedConductivity(material, m, model);
}

CureKinetics selectedCureKinetics(const MaterialData& material, int model) {
  if (model != 6) {
    return {material.cureExponentM, material.cureExponentN, material.cureRateA1,
            material.cureRateA2,    material.cureActivationE1, material.cureActivationE2};
  }
  // The cure line holds m, n, A1, A2, E1, E2 in the field order of CureKinetics, which the braces
  // rely on.
  const auto& c = material.cureCoef[1];
  return {c[1], c[2], c[3], c[4], c[5], c[6]};
}

void vSelectCureKinetics(MaterialData& material, int model) {
  // For a model other than 6 this writes the working coefficients back unchanged.
  const CureKinetics k = selectedCureKinetics(material, model);
  material.cureExponentM = k.exponentM;
  material.cureExponentN = k.exponentN;
  material.cureRateA1 = k.rateA1;
  material.cureRateA2 = k.rateA2;
  material.cureActivationE1 = k.activationE1;
  material.cureActivationE2 = k.activationE2;
}

double dCureRate(const CureKinetics& k, double conversion, double temperature) {
  const double k1 = k.rateA1 * std::exp(-k.activationE1 / temperature);
  const double k2 = k.rateA2 * std::exp(-k.activationE2 / temperature);
  const double a = conversion <= 1e-20 ? 1e-20 : conversion;
  const double b = 1.0 - conversion <= 1e-20 ? 1e-20 : 1.0 - conversion;
  // With k1 = 0.001, k2 = 0.1, both exponents 1 and X = 0.5 the rate is 0.051 * 0.5 = 0.0255. The
  // k1 term lets cure start from zero conversion.
  return (k1 + k2 * std::pow(a, k.exponentM)) * std::pow(b, k.exponentN);
}
