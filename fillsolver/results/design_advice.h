#pragma once
// The design-advice file (base path + ".ADV2"): a short summary of the filling with coded
// advice. Every advice code is a label number whose text the front end shows.
#include "run/fill_run.h"

// The maxima of the filling summary that the advice is drawn from.
struct DesignAdviceInput {
  double clampForceTonne = 0.0;          // largest directional clamping force (tonne)
  double requiredPressure = 0.0;         // required injection pressure P (dyn/cm²)
  double maxTemperature = 0.0;           // maximum bulk temperature (K)
  double maxTemperatureRise = 0.0;       // rise above the melt temperature G (K)
  double maxShrinkage = 0.0;             // maximum volumetric shrinkage (fraction)
  double maxShearStress = 0.0;           // dyn/cm²
  double ratio7 = 0.0;                   // advice 74001 above 0.3
  double maxShearRate = 0.0;             // 1/s
  double ratio9 = 0.0;                   // advice 73001 above 0.3
  double maxCoolingTime = 0.0;           // s
  double maxCoolingEndTemperature = 0.0; // K
  double maxFrontTemperature = 0.0;      // highest flow-front temperature (K)
  double minFrontTemperature = 0.0;      // lowest flow-front temperature (K)
};

// The normal form, written at the end of filling. The filling time is `time` of the
// injection state; Pmax and the melt temperature come from the process conditions.
void vWriteDesignAdvise(FillRun& run, const DesignAdviceInput& in);

// The short-shot form, written when the filling stops short.
void vWriteShortShotAdvise(FillRun& run);
