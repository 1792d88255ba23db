#pragma once
// Material records that the filling, warpage and cooling programs read from the job's
// material file alike. Units inside the solvers: cm, g, s, K, dyn/cm².

// PVT coefficients of one polymer, in the order of the material file's PVT line. The model
// is the line's count: 1 constant density (b1m, g/cm³); 3 the simple three-coefficient form;
// 10 the two-domain Tait form without the transition terms (b7..b9 taken as 0); 13 and any
// other count the full two-domain Tait form. Specific volume cm³/g, T in K, P in dyn/cm².
struct TaitCoefficients {
  int model = 0;
  double b1m = 0.0, b2m = 0.0, b3m = 0.0, b4m = 0.0;  // melt domain
  double b1s = 0.0, b2s = 0.0, b3s = 0.0, b4s = 0.0;  // solid domain
  double b5 = 0.0, b6 = 0.0;                          // transition temperature b5 + b6 P
  double b7 = 0.0, b8 = 0.0, b9 = 0.0;                // transition term of the solid domain
};

// Largest count of the PVT line: 13 named coefficients, room for 15 values on the line.
inline constexpr int kTaitValueCapacity = 15;

// Capacities of the other coefficient lines of a polymer section.
inline constexpr int kTransitionCapacity = 2;
inline constexpr int kThermalCapacity = 6;     // specific heat, conductivity
inline constexpr int kViscosityCapacity = 10;
inline constexpr int kPropertyCapacity = 15;   // every other line

// Filler of a fibre-filled material; -1 marks a value the file does not give.
struct FillerProperties {
  double aspectRatio = -1.0;
  double expansion = -1.0;     // 1/K
  double modulus = -1.0;       // dyn/cm²
  double poissonRatio = -1.0;
  double density = -1.0;       // g/cm³
};

// Filler density that stands in for an absent one (the composite-property rules' default).
inline constexpr double kFillerDefaultDensity = 2.5;  // g/cm³

// Fibre mixing of the density: with `fibreFilled` 1 the density of the filled material is the
// inverse rule of mixtures over the weight fraction. An absent filler density (below 0)
// takes the filler default.
struct FibreMixing {
  int fibreFilled = 0;
  double weightFraction = 0.0;
  double fillerDensity = -1.0;  // g/cm³
};

// Density (g/cm³), its pressure derivative (g/(cm³ dyn/cm²)) and the transition temperature
// (K, 0 for the models without one) of the PVT model `pvtModel` at pressure P (dyn/cm²) and
// temperature T (K). Pure: safe to call from parallel loops.
void vTaitDensity(const TaitCoefficients& tait, double pressure, double temperature, int pvtModel,
                  const FibreMixing& fibre, double& density, double& derivative,
                  double& transitionTemperature);

// The polymers of a mixture for its specific volume: the first material and, in a run of two
// materials, the second, both with the run's fibre mixing; each at its own PVT model.
struct PvtMixture {
  const TaitCoefficients* first = nullptr;
  const TaitCoefficients* second = nullptr;  // nullptr in a run of one material
  FibreMixing fibre;
};

// Specific volume of the mixture (cm³/g) at pressure P (dyn/cm²) and temperature T (K):
// v = 1 / (phi rho1 + (1 - phi) rho2), phi the first material's share. A run of one material
// has v = 1 / rho1 whatever phi: its share of a missing second material is no empty volume.
double dMixtureSpecificVolume(const PvtMixture& mixture, double firstShare, double pressure, double temperature);
