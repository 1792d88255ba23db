#pragma once
// Orthotropic elastic constants and thermal expansion of the (possibly fibre-filled) polymers,
// for the in-mould residual stress. Moduli in dyn/cm², expansion in 1/K.
//
// A fibre-filled material whose matrix is isotropic (its two moduli within 1 dyn/cm²) takes
// Halpin-Tsai constants from the matrix means and the filler data, with the fibre volume
// fraction; otherwise the material's modulus, Poisson and expansion pairs are taken as the
// constants along (1) and across (2) the flow. The 6 x 6 compliance is inverted into
// compositeStiffness.
//
// A material without a usable modulus pair (no pair outside the fibre micromechanics, or no
// positive matrix modulus) counts as unfilled: it takes the isotropic constants of its own
// mean modulus, Poisson ratio and expansion, and the report carries a warning. Without any
// positive modulus its stiffness is zero, so it builds up no in-mould stress.
#include "micromechanics.h"
#include "run/fill_run.h"

// Filler values given as negative (absent) are replaced by the defaults of micromechanics.h
// and written back into run.filler, so every later reader sees them.

// The engineering constants of one material, kept for the report and the tests.
struct CompositeConstants {
  double fibreVolumeFraction = 0.0;
  double e11 = 0.0, e22 = 0.0, g12 = 0.0, g23 = 0.0, nu12 = 0.0, nu23 = 0.0;
  bool micromechanics = false;  // Halpin-Tsai from the matrix and the filler
  bool matrixFallback = false;  // no usable modulus pair: the matrix's own isotropic constants
};

// Fills compositeStiffness, expansionLongitudinal and expansionTransverse of run.stress for
// materials 1 and 2 (material 2 a copy of material 1 in a single-material run). Returns the
// constants of material m in constants[m].
void vCompositeProperties(FillRun& run, std::array<CompositeConstants, 3>* constants = nullptr);
