/*
 * Estimates the stiffness and thermal expansion of a fibre-filled polymer from its two phases by
 * closed formulas, with no state kept between calls. Negative filler values are replaced first,
 * since the formulas would take them as real data. fibreCompositeConstants then yields the moduli,
 * and fibreCompositeExpansion reads e11 and nu12 from that result, so both calls need the same
 * phases and phi.
 */
#include "micromechanics.h"

#include <cmath>

void vApplyFillerDefaults(FillerProperties& f) {
  // Only a negative value counts as absent; a given zero is kept.
  if (f.aspectRatio < 0.0) f.aspectRatio = kFillerDefaultAspectRatio;
  if (f.expansion < 0.0) f.expansion = kFillerDefaultExpansion;
  if (f.modulus < 0.0) f.modulus = kFillerDefaultModulus;
  if (f.poissonRatio < 0.0) f.poissonRatio = kFillerDefaultPoissonRatio;
  if (f.density < 0.0) f.density = kFillerDefaultDensity;
}

double dBulkModulus(double e, double nu) {
  const double d = 3.0 * (1.0 - 2.0 * nu);
  return std::fabs(d) > 1e-10 ? e / d : 1e20;
}

FibreCompositeConstants fibreCompositeConstants(double em, double num, double ef, double nuf, double phi,
                                                double zeta) {
  const double gm = em / (2.0 * (1.0 + num));
  const double km = dBulkModulus(em, num);
  const double gf = ef / (2.0 * (1.0 + nuf));
  FibreCompositeConstants c;
  const double ratio = ef / em;
  // Both moduli run from em at phi = 0 to ef at phi = 1. With ratio 4, zeta 2 and phi 0.2, etaL is
  // 0.5 and etaT 0.6, so e11 is 1.2 / 0.9 = 1.33 em and e22 is 1.12 / 0.88 = 1.27 em.
  const double etaL = (ratio - 1.0) / (ratio + zeta), etaT = (ratio - 1.0) / (ratio + 1.0);
  c.e11 = em * (1.0 + zeta * etaL * phi) / (1.0 - etaL * phi);
  c.e22 = em * (1.0 + etaT * phi) / (1.0 - etaT * phi);
  c.g12 = gm * ((1.0 - phi) * gm + (1.0 + phi) * gf) / ((1.0 + phi) * gm + (1.0 - phi) * gf);
  // A filler as stiff in shear as the matrix leaves the transverse shear modulus unchanged
  // (the limit of the term Gm / (Gf - Gm)).
  const double shearContrast = gf - gm;
  c.g23 = std::fabs(shearContrast) > 1e-12 * gm
              ? gm * (1.0 + phi / ((km + 7.0 * gm / 3.0) / (2.0 * km + 8.0 * gm / 3.0) + gm / shearContrast))
              : gm;
  c.nu12 = (1.0 - phi) * num + phi * nuf;
  c.nu23 = c.e22 / (2.0 * c.g23) - 1.0;
  return c;
}

FibreExpansion fibreCompositeExpansion(double em, double num, double alpham, double ef, double nuf, double alphaf,
                                       double phi, const FibreCompositeConstants& c) {
  const double km = dBulkModulus(em, num);
  const double kf = dBulkModulus(ef, nuf);
  const double mixed = (1.0 - phi) * alpham + phi * alphaf;
  const double r = (1.0 - phi) / em + phi / ef;
  const double v = (1.0 - phi) * em + phi * ef;
  const double alphaK = ((1.0 - phi) * km * alpham + phi * kf * alphaf) / ((1.0 - phi) * km + phi * kf);
  FibreExpansion x;
  // With equal moduli both differences vanish; the 1e-20 then avoids 0 / 0 and the result stays at
  // the mixed value.
  x.longitudinal = mixed + (r - 1.0 / c.e11) / (r - 1.0 / v + 1e-20) * (alphaK - mixed);
  x.transverse = (1.0 + num) * alpham * (1.0 - phi) + (1.0 + nuf) * alphaf * phi - mixed * c.nu12;
  return x;
}
