#pragma once
// The material constants of the solid warpage solver: the density of a polymer kind from its
// Tait coefficients (with the fibre mixing of the material) and the stiffness and expansion of
// both kinds of a material (micromechanics of a fibre-filled matrix or the kind's own pairs),
// through the shared material kernels.
#include "model/solid_warp_model.h"

// The Tait coefficients of slot 3m + k with the model code `model`.
TaitCoefficients taitCoefficientsOf(const SolidWarpModel& run, int material, int kind, int model);

// Density (g/cm³) of kind `kind` of material `material` at pressure p (dyn/cm²) and
// temperature T (K) under the model code `model`. A fibre-filled material mixes in its filler
// by weight with the fixed filler specific volume 0.4 cm³/g.
double dSolidTaitDensity(const SolidWarpModel& run, int kind, int material, double pressure, double temperature,
                         int model);

// Filler defaults written back, the filler fraction not given converted from the one given
// (with the polymer density of the material's last kind at 1e7 dyn/cm² and its melt
// temperature), then the stiffness and the two expansion coefficients of each kind; a
// material of one kind copies kind 1 into kind 2. A compliance that cannot be inverted (an
// isotropic Poisson ratio of 0.5 on the tabulated path) stops the run with a data error
// naming the material and kind.
void vCompositeProperties(SolidWarpModel& run, int material);
