#pragma once
// Numerical settings of the filling solver, read from the compute-data file by position.

struct ComputeParameters {
  int quickFill = 0;                   // item 1: 1 = QuickFill mode
  int linearSolver = 0;                // item 2: 1 or more = sparse assembly, SAMG solution
  double pressureTolerance = 0.0;      // item 3: relative tolerance, at most 0.01
  double temperatureTolerance = 0.0;   // item 4: °C
  double pressureRelaxation = 0.0;     // item 5: in (1e-20, 2]
  double temperatureRelaxation = 0.0;  // item 6
  int maxIterations = 0;               // item 7: at least 1
  int layerCount = 0;                  // item 8: gapwise layers of the half gap
  int halfLayerMode = 0;               // item 8: always 1
  double shortShotFraction = 0.0;      // item 9: flow-rate fraction of a short shot, 0..1
  int historySampling = 0;             // item 22: node-history sampling factor
  int fullGap = 0;                     // two-wall gap model; always 0
  double relaxationCap = 0.01;         // set from the viscosity model, 1 in QuickFill
  int zeroShearFluidity = 0;           // 1 in QuickFill
  double quickFillPowerLawIndex = 0.0;
  int quickFillActive = 0;             // 1 in QuickFill for a thermoplastic
};
