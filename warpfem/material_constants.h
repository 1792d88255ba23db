#pragma once
// The constants of one material kind of a warpage run: stiffness in the material frame and the
// expansion along and across the fibres, from micromechanics (a fibre-filled isotropic
// matrix) or from the kind's own pairs of moduli, Poisson ratios and expansion coefficients
// (value 1 along, value 2 across the fibres).
#include <span>

#include "material_records.h"
#include "material_stiffness.h"

// Halpin-Tsai shape factor of the warpage solvers' longitudinal modulus.
inline constexpr double kWarpShapeFactor = 50.0;

// The kind's material-file values, as many as the file gives.
struct KindTables {
  std::span<const double> modulus;    // dyn/cm²
  std::span<const double> poisson;
  std::span<const double> expansion;  // 1/K
};

struct KindConstantsResult {
  KindConstants constants;
  EngineeringConstants engineering;
  bool micromechanics = false;      // from the matrix means and the filler
  bool modulusTableMean = false;    // not exactly two moduli: the table mean in both directions
  bool expansionTableMean = false;  // not exactly two expansion values: the table mean in both
};

// `filler` with its defaults applied (vApplyFillerDefaults); phi the filler volume fraction.
// Micromechanics when `filled` and the first two moduli differ by less than 1 dyn/cm² (a
// single modulus is an isotropic matrix): Em, num, am the table means, fibreCompositeConstants
// with shape factor 50 and, when the first two expansion values differ by less than 1e-15,
// fibreCompositeExpansion. Otherwise the pairs: E1, E2 = moduli 1, 2; nu12, nu23 = Poisson
// ratios 1, 2; G12 = E1 / (2(1 + nu12)); the expansion pair. A table without exactly two values
// takes its mean for both directions and raises its flag for the caller's report line. The
// stiffness stays zero when a modulus is not positive.
KindConstantsResult kindConstants(const KindTables& tables, bool filled, double phi, const FillerProperties& filler);
