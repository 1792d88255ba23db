#pragma once
// Specific volume of the melt mixture at a node, for the volumetric shrinkage of the filling
// and packing results: v(p, T) = 1 / (phi rho1(p, T) + (1 - phi) rho2(p, T)), phi the node's
// first-material share and rho_m the PVT density of material m (with the fibre mixing of the
// run). A run of one material has rho2 = 0 and phi = 1.
#include "run/fill_run.h"

// cm³/g at pressure p (dyn/cm²) and temperature T (K).
double dMixtureSpecificVolume(const FillRun& run, double firstShare, double pressure, double temperature);

// The reference state of the shrinkage: 1e6 dyn/cm² and 298 K.
inline constexpr double kShrinkageReferencePressure = 1e6;
inline constexpr double kShrinkageReferenceTemperature = 298.0;
