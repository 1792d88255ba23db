#pragma once
// Micromechanics of a fibre-filled polymer: the transversely isotropic engineering constants
// and expansion coefficients of an isotropic matrix reinforced by aligned fibres of volume
// fraction phi (Halpin-Tsai moduli, Hashin shear moduli, Schapery-type expansion). Pure
// formulas shared by the residual-stress model of the filling solver and the warpage
// solvers; each program keeps its own shape factor, fraction conversion and shear convention.
// Moduli in dyn/cm², expansion in 1/K.
#include "material_records.h"

// Filler values that stand in for absent (negative) ones of a FillerProperties record.
inline constexpr double kFillerDefaultAspectRatio = 25.0;
inline constexpr double kFillerDefaultExpansion = 3.5e-6;  // 1/K
inline constexpr double kFillerDefaultModulus = 7e11;      // dyn/cm²
inline constexpr double kFillerDefaultPoissonRatio = 0.23;

// Replaces every negative field of the filler by its default, in place.
void vApplyFillerDefaults(FillerProperties& filler);

// Bulk modulus E / (3(1 - 2 nu)) of an isotropic solid; a Poisson ratio at 0.5
// (incompressible, |3(1 - 2 nu)| <= 1e-10) gives 1e20.
double dBulkModulus(double modulus, double poissonRatio);

// Constants along (1) and across (2, 3) the fibres.
struct FibreCompositeConstants {
  double e11 = 0.0, e22 = 0.0;    // Halpin-Tsai, shape factors zeta (along) and 1 (across)
  double nu12 = 0.0, nu23 = 0.0;  // rule of mixtures; nu23 = E22 / (2 G23) - 1
  double g12 = 0.0, g23 = 0.0;    // Hashin
};

// Halpin-Tsai: E = Em (1 + zeta eta phi) / (1 - eta phi), eta = (Ef/Em - 1) / (Ef/Em + zeta),
// with zeta = `shapeFactor` along the fibres and 1 across them; nu12 = (1 - phi) num + phi nuf;
// G12 = Gm ((1 - phi) Gm + (1 + phi) Gf) / ((1 + phi) Gm + (1 - phi) Gf);
// G23 = Gm (1 + phi / (Gm / (Gf - Gm) + (Km + 7 Gm / 3) / (2 Km + 8 Gm / 3))), whose limit
// for a filler as stiff in shear as the matrix (Gf = Gm) is Gm. Needs em > 0.
FibreCompositeConstants fibreCompositeConstants(double em, double num, double ef, double nuf, double phi,
                                                double shapeFactor);

// Expansion along and across the fibres: with S = (1 - phi)/Em + phi/Ef, Ebar = (1 - phi) Em +
// phi Ef, abar = (1 - phi) am + phi af and the bulk-weighted aK = (Km am (1 - phi) + Kf af phi)
// / ((1 - phi) Km + phi Kf): along = abar + (S - 1/E11) / (S - 1/Ebar + 1e-20) (aK - abar);
// across = (1 + num) am (1 - phi) + (1 + nuf) af phi - abar nu12.
struct FibreExpansion {
  double longitudinal = 0.0, transverse = 0.0;
};
FibreExpansion fibreCompositeExpansion(double em, double num, double alpham, double ef, double nuf, double alphaf,
                                       double phi, const FibreCompositeConstants& constants);

// Filler volume fraction of the weight fraction w, with the polymer density rhoPolymer and
// the filler density rhoFiller (g/cm³): (w / rhoF) / ((1/rhoF - 1/rhoP) w + 1/rhoP).
inline double dFibreVolumeFraction(double w, double rhoPolymer, double rhoFiller) {
  return (w / rhoFiller) / ((1.0 / rhoFiller - 1.0 / rhoPolymer) * w + 1.0 / rhoPolymer);
}
