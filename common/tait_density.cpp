/*
 * Evaluates the pressure-volume-temperature law of a polymer, chosen by model number, and turns
 * the result into density or specific volume. The first function computes density, its pressure
 * derivative and the transition temperature, then mixes in the fibre. The mixture function calls
 * it once per component through a helper that keeps just the density, then blends by share and
 * inverts.
 */
#include <cmath>

#include "material_records.h"

void vTaitDensity(const TaitCoefficients& t, double pressure, double temperature, int pvtModel,
                  const FibreMixing& fibre, double& density, double& derivative,
                  double& transitionTemperature) {
  const double P = pressure, T = temperature;
  if (pvtModel == 1) {
    density = t.b1m;
    derivative = 0.0;
    transitionTemperature = 0.0;
  } else if (pvtModel == 3) {
    // The 1e-30 keeps 1 / b2m finite when b2m is zero.
    density = 1.0 / (1.0 / (t.b2m + 1e-30) + t.b3m * T / (t.b1m + P));
    derivative = (1.0 - density / t.b2m) / (t.b1m + P);
    transitionTemperature = 0.0;
  } else {
    // Two-domain Tait: V = V0 (1 - 0.0894 ln(1 + P/B)) + Vt, melt at and above Tt = b5 + b6 P.
    const bool withTransitionTerms = pvtModel != 10;
    const double Tt = t.b5 + t.b6 * P;
    // Measured from b5, not from Tt, so V0 and B take no pressure shift; pressure moves only the
    // choice of branch.
    const double Tbar = T - t.b5;
    double V0, B, Vt = 0.0;
    if (T >= Tt) {
      V0 = t.b1m + t.b2m * Tbar;
      B = t.b3m * std::exp(-t.b4m * Tbar);
    } else {
      V0 = t.b1s + t.b2s * Tbar;
      B = t.b3s * std::exp(-t.b4s * Tbar);
      // With model 10, Vt stays 0, which also removes the b9 term from the derivative.
      if (withTransitionTerms) Vt = t.b7 * std::exp(t.b8 * Tbar - t.b9 * P);
    }
    const double V = V0 * (1.0 - 0.0894 * std::log(1.0 + P / B)) + Vt;
    density = 1.0 / V;
    derivative = density * density * (0.0894 * V0 / (B + P) + t.b9 * Vt);
    transitionTemperature = Tt;
  }
  if (fibre.fibreFilled == 1) {
    const double w = fibre.weightFraction;
    const double fillerDensity = fibre.fillerDensity < 0.0 ? kFillerDefaultDensity : fibre.fillerDensity;
    // Specific volumes add by weight: w = 0.3, polymer 1.0 and filler 2.5 give 1 / (0.7 + 0.12) =
    // 1.22.
    density = 1.0 / ((1.0 - w) / density + w / fillerDensity);
  }
}

namespace {

double dMixtureDensity(const TaitCoefficients& tait, const FibreMixing& fibre, double pressure, double temperature) {
  double density = 0.0, derivative = 0.0, transition = 0.0;
  vTaitDensity(tait, pressure, temperature, tait.model, fibre, density, derivative, transition);
  return density;
}

}  // namespace

double dMixtureSpecificVolume(const PvtMixture& m, double firstShare, double pressure, double temperature) {
  if (!m.second) return 1.0 / dMixtureDensity(*m.first, m.fibre, pressure, temperature);
  // Densities are averaged, not volumes: equal shares of 0.8 and 1.0 give 1 / 0.9 = 1.11.
  return 1.0 / (firstShare * dMixtureDensity(*m.first, m.fibre, pressure, temperature) +
                (1.0 - firstShare) * dMixtureDensity(*m.second, m.fibre, pressure, temperature));
}
