#pragma once
// Property data of the one or two polymers of a filling run, from the material file's
// "[First_Kind]" and "[Second_Kind]" sections. Per-material tables are indexed by the
// material m = 1, 2 (index 0 unused) and their coefficients 1-based (index 0 unused).
// Units: K, erg/(g K), erg/(s cm K), P, 1/K, dyn/cm², s.
#include <array>

#include "material_records.h"

template <class T>
using PerMaterial = std::array<T, 3>;
template <int N>
using Coefficients = std::array<double, N + 1>;

struct MaterialData {
  PerMaterial<int> transitionTemperatureCount{};
  PerMaterial<Coefficients<kTransitionCapacity>> transitionTemperature{};  // K; [m][1] = Tg
  PerMaterial<int> specificHeatModel{};
  PerMaterial<Coefficients<kThermalCapacity>> specificHeatCoef{};
  PerMaterial<int> conductivityModel{};
  PerMaterial<Coefficients<kThermalCapacity>> conductivityCoef{};
  PerMaterial<int> viscosityModel{};  // the coefficient count is the model type
  PerMaterial<Coefficients<kViscosityCapacity>> viscosityCoef{};
  PerMaterial<TaitCoefficients> tait{};
  PerMaterial<int> relaxationModulusCount{};  // -1: no relaxation spectrum
  PerMaterial<Coefficients<kPropertyCapacity>> relaxationModulus{};
  PerMaterial<int> relaxationTimeCount{};
  PerMaterial<Coefficients<kPropertyCapacity>> relaxationTime{};
  PerMaterial<int> expansionCount{};
  PerMaterial<Coefficients<kPropertyCapacity>> expansionCoef{};
  PerMaterial<int> modulusCount{};
  PerMaterial<Coefficients<kPropertyCapacity>> modulus{};
  PerMaterial<int> poissonCount{};
  PerMaterial<Coefficients<kPropertyCapacity>> poissonRatio{};
  PerMaterial<int> cureModel{};
  PerMaterial<Coefficients<kPropertyCapacity>> cureCoef{};
  double ejectionTemperature = 0.0;  // K, of the last section read
  int materialKind = 0;              // 1 thermoplastic, 2 thermoset
  double workSpecificHeat = 0.0;     // constant properties of the material in use
  double workConductivity = 0.0;
  // Working cure coefficients of the six-coefficient cure model (set by vSelectCureKinetics).
  double cureExponentM = 0.0;
  double cureExponentN = 0.0;
  double cureRateA1 = 0.0;
  double cureRateA2 = 0.0;
  double cureActivationE1 = 0.0;
  double cureActivationE2 = 0.0;
};
