#pragma once
// Material constants of the warpage solve: the PVT density of a kind (two-domain Tait with
// filler mixing by weight) and, per kind, the transversely isotropic stiffness in the
// material frame and the expansion along and across the fibres.
#include "warp_solve_data.h"

// Density (g/cm³) of kind k (1, 2) at pressure P (dyn/cm²) and temperature T (K) by the kind's
// PVT model, mixed with the filler by weight when `withFiller` and the material is filled:
// 1 / ((1 - w)/rho + w/rhoF). Coefficients that make the model undefined (a Tait B that is
// not positive where it is used, P + b1m = 0 in the three-coefficient model) stop the run
// with a message naming the kind.
double dWarpTaitDensity(const WarpSolveInput& in, const FillerProperties& filler, int k, double pressure,
                        double temperature, bool withFiller);

// Writes the filler defaults back into out.filler and the constants of kind 1 and kind 2
// (kind 2 a copy of kind 1 without a second material) into out.kindConstants. The filler
// volume fraction of a fraction given by weight comes from the unfilled density of the last
// kind at 1e7 dyn/cm² and its melt temperature, for both kinds. A kind whose table lacks
// exactly two moduli or two expansion values takes the table mean for both directions and
// says so in the report.
void vCompositeProperties(const WarpSolveInput& in, WarpSolution& out);
