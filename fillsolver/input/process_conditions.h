#pragma once
// Moulding conditions of a job, read from the process-condition file by item code and held in
// the solver's units: s, K, dyn/cm², cm³/s; fractions as 0..1.
#include <array>
#include <vector>

struct ProcessConditions {
  double fillTime = 0.0;                    // 31001, s
  std::array<double, 3> meltTemperature{};  // 31002 [1], 31015 [2], K; [0] unused
  double mouldTemperature = 0.0;            // 31003, K
  double maxInjectionPressure = 0.0;        // 31004, dyn/cm²
  double maxFlowRate = 0.0;                 // 31005, cm³/s
  double switchOverFraction = 0.0;          // 31006
  int packingRequested = 0;                 // 31007
  double holdingTime = 0.0;                 // 31008, s
  double totalPackingTime = 0.0;            // 31009, s
  int residualStress = 0;                   // 31010
  int fibreFilled = 0;                      // 31011
  int fibreFractionBasis = 0;               // 31012: 1 by weight, else by volume
  double fibreWeightFraction = 0.0;         // 31013 when the basis is 1
  double fibreVolumeFraction = 0.0;         // 31013 otherwise
  int twoMaterial = 0;                      // 31014
  int thermosetEndCriterion = 0;            // 31016: 1 by conversion, 2 by time
  double conversionTarget = 0.0;            // 31017
  int gateSequenceMode = 0;                 // 31019

  // Ram-speed profile: stroke and speed as fractions (file values / scale), 1-based.
  int ramSpeedMode = 0;
  int ramSpeedCount = 0;
  std::vector<double> ramStroke;
  std::vector<double> ramSpeed;

  // Packing pressure profile: time and pressure as fractions, 1-based.
  int pressureProfileMode = 0;
  int pressureProfileCount = 0;
  std::vector<double> profileTime;
  std::vector<double> profilePressure;
};
