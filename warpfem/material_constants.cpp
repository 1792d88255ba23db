/*
 * Chooses between two sources for a material kind's constants: a fibre model fed with table means,
 * or the tabulated pairs themselves. The modulus table decides first, and the expansion table can
 * then still fall back to its own values even when the stiffness came from the fibre model.
 */
#include "material_constants.h"

#include <cmath>

#include "micromechanics.h"

namespace {

double dMean(std::span<const double> v) {
  if (v.empty()) return 0.0;
  double sum = 0.0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

// The first two values of a table are equal within `tolerance` (a single value counts as equal).
bool bPairEqual(std::span<const double> v, double tolerance) {
  // An empty table is not equal, and values after the second are not compared.
  return v.size() == 1 || (v.size() >= 2 && std::fabs(v[0] - v[1]) < tolerance);
}

// Values 1 and 2 of a table of exactly two, else its mean twice; `meanTaken` tells which.
void vPairOrMean(std::span<const double> v, double& along, double& across, bool& meanTaken) {
  // An empty table also counts as a mean and yields 0 in both directions.
  meanTaken = v.size() != 2;
  if (meanTaken)
    along = across = dMean(v);
  else
    along = v[0], across = v[1];
}

}  // namespace

KindConstantsResult kindConstants(const KindTables& t, bool filled, double phi, const FillerProperties& filler) {
  KindConstantsResult r;
  EngineeringConstants& e = r.engineering;
  const double em = dMean(t.modulus), num = dMean(t.poisson), alpham = dMean(t.expansion);
  // The mean covers the whole table, so with three moduli the third shifts em although only the
  // first two are compared.
  r.micromechanics = filled && bPairEqual(t.modulus, 1.0) && em > 0.0;
  FibreCompositeConstants fibre;
  if (r.micromechanics) {
    fibre = fibreCompositeConstants(em, num, filler.modulus, filler.poissonRatio, phi, kWarpShapeFactor);
    e = {fibre.e11, fibre.e22, fibre.nu12, fibre.nu23, fibre.g12};
  } else {
    vPairOrMean(t.modulus, e.e1, e.e2, r.modulusTableMean);
    bool poissonMean = false;
    vPairOrMean(t.poisson, e.nu12, e.nu23, poissonMean);
    e.g12 = e.e1 / (2.0 * (1.0 + e.nu12));
  }
  // Guards the divisions by these three constants in the compliance.
  if (e.e1 > 0.0 && e.e2 > 0.0 && e.g12 > 0.0) r.constants.stiffness = transverselyIsotropicStiffness(e);

  // Reads fibre, which is filled only in the micromechanics branch above, hence the repeated
  // condition.
  if (r.micromechanics && bPairEqual(t.expansion, 1e-15)) {
    const FibreExpansion x =
        fibreCompositeExpansion(em, num, alpham, filler.modulus, filler.poissonRatio, filler.expansion, phi, fibre);
    r.constants.longitudinalExpansion = x.longitudinal;
    r.constants.transverseExpansion = x.transverse;
  } else {
    vPairOrMean(t.expansion, r.constants.longitudinalExpansion, r.constants.transverseExpansion,
                r.expansionTableMean);
  }
  return r;
}
