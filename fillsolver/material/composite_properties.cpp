// Composite elastic constants and expansion of the filled polymers.
#include "material/composite_properties.h"

#include <cmath>

#include "material_records.h"
#include "message.h"
#include "micromechanics.h"

namespace {

// The mean of values 1..count of a coefficient line (0 without values).
template <class Line>
double dLineMean(const Line& line, int count) {
  // Values sit at indices 1 to count, so entry 0 never enters the sum.
  if (count <= 0) return 0.0;
  double sum = 0.0;
  for (int i = 1; i <= count && i < static_cast<int>(line.size()); ++i) sum += line[i];
  return sum / count;
}

// Compliance of the orthotropic constants (tensor shear strains: 0.5 / G) and its inverse.
Matrix6 stiffnessOf(const CompositeConstants& c) {
  // Index 0 is the flow direction, 1 and 2 lie across it, and 3 to 5 are shears. The moduli are
  // divisors, so the caller must pass positive ones.
  Matrix6 s{};
  s[0][0] = 1.0 / c.e11;
  s[0][1] = s[0][2] = s[1][0] = s[2][0] = -c.nu12 / c.e11;
  s[1][1] = s[2][2] = 1.0 / c.e22;
  s[1][2] = s[2][1] = -c.nu23 / c.e22;
  s[3][3] = s[4][4] = 0.5 / c.g12;
  s[5][5] = 0.5 / c.g23;
  vInvertMatrix6(s);
  return s;
}

}  // namespace

void vCompositeProperties(FillRun& run, std::array<CompositeConstants, 3>* constants) {
  const ProcessConditions& p = run.process;
  const MaterialData& md = run.material;
  ResidualStressFields& out = run.stress;
  const int materials = p.twoMaterial == 1 ? 2 : 1;
  FillerProperties& filler = run.filler;
  // Must run before the next line copies the filler values, or the markers for absent data would
  // enter the micromechanics.
  vApplyFillerDefaults(filler);
  const double ef = filler.modulus, nuf = filler.poissonRatio, alphaf = filler.expansion;
  const bool fibre = p.fibreFilled == 1;

  std::array<CompositeConstants, 3> all{};
  for (int m = 1; m <= materials; ++m) {
    CompositeConstants& c = all[m];
    // Fibre volume fraction; by weight through the melt density of the last material treated.
    double phi = p.fibreVolumeFraction;
    // The weight fraction needs both densities positive to be converted; otherwise the volume
    // fraction from the process conditions stays in use.
    if (fibre && p.fibreFractionBasis == 1) {
      const TaitCoefficients& tait = md.tait[materials];
      double rhoM = 0.0, derivative = 0.0, transition = 0.0;
      vTaitDensity(tait, 1e7, p.meltTemperature[materials], tait.model, FibreMixing{}, rhoM, derivative, transition);
      const double wf = p.fibreWeightFraction, rhoF = filler.density;
      if (rhoM > 0.0 && rhoF > 0.0) phi = dFibreVolumeFraction(wf, rhoM, rhoF);
    }
    c.fibreVolumeFraction = phi;

    const double em = dLineMean(md.modulus[m], md.modulusCount[m]);
    const double num = dLineMean(md.poissonRatio[m], md.poissonCount[m]);
    const double alpham = dLineMean(md.expansionCoef[m], md.expansionCount[m]);
    const bool isotropicMatrix = std::fabs(md.modulus[m][1] - md.modulus[m][2]) < 1.0;
    const double gm = em / (2.0 * (1.0 + num));

    // Three ways to get the constants: micromechanics for fibres in an isotropic matrix, the
    // material's own pair, or the isotropic means. A fibre run with moduli 2e10 and 1e10 fails the
    // isotropy test and so takes its pair.
    if (fibre && isotropicMatrix && em > 0.0) {
      c.micromechanics = true;
      const FibreCompositeConstants f = fibreCompositeConstants(em, num, ef, nuf, phi, 2.0 * filler.aspectRatio);
      c.e11 = f.e11;
      c.e22 = f.e22;
      c.g12 = f.g12;
      c.g23 = f.g23;
      c.nu12 = f.nu12;
      c.nu23 = f.nu23;
    } else if (!(fibre && isotropicMatrix) && md.modulusCount[m] == 2 && md.modulus[m][1] > 0.0 &&
               md.modulus[m][2] > 0.0) {
      c.e11 = md.modulus[m][1];
      c.e22 = md.modulus[m][2];
      c.nu12 = md.poissonRatio[m][1];
      c.nu23 = md.poissonRatio[m][2];
      // Only moduli and Poisson ratios are given, so shear follows the isotropic relation in each
      // direction: e11 = 2.6e10 with nu12 = 0.3 gives g12 = 1e10.
      c.g12 = c.e11 / (2.0 * (1.0 + c.nu12));
      c.g23 = c.e22 / (2.0 * (1.0 + c.nu23));
    } else {
      // Also reached by an unfilled material whose modulus line does not hold exactly two values.
      // The run goes on after the warning.
      c.matrixFallback = true;
      c.e11 = c.e22 = em;
      c.nu12 = c.nu23 = num;
      c.g12 = c.g23 = gm;
      vLogMessage(run.settings, 1,
                  "\n ## Warning: material %d has no usable modulus pair for the residual stress; it is taken as "
                  "unfilled with its own isotropic properties \n",
                  m);
    }

    // Each modulus is a divisor in the compliance, so one that is not positive gives the zero
    // matrix instead of an inversion.
    out.compositeStiffness[m] = c.e11 > 0.0 && c.e22 > 0.0 && c.g12 > 0.0 && c.g23 > 0.0 ? stiffnessOf(c) : Matrix6{};

    if (c.micromechanics && std::fabs(md.expansionCoef[m][1] - md.expansionCoef[m][2]) < 1e-15) {
      // The braces fill the struct by position, Poisson ratios before shear moduli, so this order
      // must follow its declaration.
      const FibreCompositeConstants f{c.e11, c.e22, c.nu12, c.nu23, c.g12, c.g23};
      const FibreExpansion x = fibreCompositeExpansion(em, num, alpham, ef, nuf, alphaf, phi, f);
      out.expansionLongitudinal[m] = x.longitudinal;
      out.expansionTransverse[m] = x.transverse;
    } else if (md.expansionCount[m] == 2) {
      out.expansionLongitudinal[m] = md.expansionCoef[m][1];
      out.expansionTransverse[m] = md.expansionCoef[m][2];
    } else {
      out.expansionLongitudinal[m] = out.expansionTransverse[m] = alpham;
    }
  }
  // Material 2 is filled as well, so code that indexes by material finds valid values in a
  // single-material run.
  if (materials == 1) {
    out.compositeStiffness[2] = out.compositeStiffness[1];
    out.expansionLongitudinal[2] = out.expansionLongitudinal[1];
    out.expansionTransverse[2] = out.expansionTransverse[1];
    all[2] = all[1];
  }
  if (constants) *constants = all;
}
