/*
 * Reduces the property tables of a material to a stiffness and two expansion coefficients per
 * kind, and supplies the polymer density this needs. vCompositeProperties drives the work: it
 * completes the filler fractions with a Tait density, passes the tables as views to the shared
 * micromechanics and stores the results by slot. The process and material data must be in the run
 * beforehand. The run's fibre weight fraction changes for a moment on the way, so nothing else may
 * read it meanwhile.
 */
#include "material/solid_material.h"

#include <algorithm>
#include <span>

#include "material_constants.h"
#include "message.h"
#include "micromechanics.h"

namespace {

inline size_t at(int i) { return static_cast<size_t>(i); }

// The specific volume of the filler in the density mixing, cm³/g.
constexpr double kFillerSpecificVolume = 0.4;

// Pressure (dyn/cm²) of the polymer density that converts the filler fractions.
constexpr double kConversionPressure = 1.0e7;

// Entry 0 is skipped because the tables start at 1, and the clamp keeps a bad count from reaching
// past the table. The span is a view into the run, not a copy.
std::span<const double> tableOf(const SolidWarpModel::SlotValues& values, int count) {
  return {values.data() + 1, static_cast<size_t>(std::clamp(count, 0, kPropertyCapacity))};
}

}  // namespace

TaitCoefficients taitCoefficientsOf(const SolidWarpModel& run, int material, int kind, int model) {
  const SolidWarpModel::SlotValues& b = run.taitTable[at(iMaterialSlot(material, kind))];
  TaitCoefficients t;
  t.model = model;
  t.b1m = b[1], t.b2m = b[2], t.b3m = b[3], t.b4m = b[4];
  t.b1s = b[5], t.b2s = b[6], t.b3s = b[7], t.b4s = b[8];
  t.b5 = b[9], t.b6 = b[10], t.b7 = b[11], t.b8 = b[12], t.b9 = b[13];
  return t;
}

double dSolidTaitDensity(const SolidWarpModel& run, int kind, int material, double pressure, double temperature,
                         int model) {
  const size_t m = at(material);
  // The mixing takes 1 / 0.4 = 2.5 g/cm³ for the filler, not the density in the material's filler
  // data. The weight fraction comes from the run, which is why vCompositeProperties has to change
  // it there.
  const FibreMixing fibre{run.fibreFilled[m], run.fibreWeightFraction[m], 1.0 / kFillerSpecificVolume};
  double density = 0.0, derivative = 0.0, transition = 0.0;
  vTaitDensity(taitCoefficientsOf(run, material, kind, model), pressure, temperature, model, fibre, density,
               derivative, transition);
  return density;
}

void vCompositeProperties(SolidWarpModel& run, int material) {
  const size_t m = at(material);
  // Held by reference, so the defaults land in the run and the filler density read further down
  // already includes them.
  FillerProperties& filler = run.filler[m];
  vApplyFillerDefaults(filler);
  const int kinds = run.twoMaterial[m] == 1 ? 2 : 1;
  const bool filled = run.fibreFilled[m] == 1;
  for (int k = 1; k <= kinds; ++k) {
    if (filled) {
      // The polymer density without filler: the weight fraction is held at 0 meanwhile.
      const double w = run.fibreWeightFraction[m];
      run.fibreWeightFraction[m] = 0.0;
      // The last kind serves in both passes, so k = 1 and k = 2 convert with the same polymer
      // density. The slot's Tait count doubles as the model code.
      const int last = iMaterialSlot(material, kinds);
      const double rhoP = dSolidTaitDensity(run, kinds, material, kConversionPressure, run.meltTemperature[at(kinds)][m],
                                            run.taitCount[at(last)]);
      run.fibreWeightFraction[m] = w;
      const double rhoF = filler.density;
      if (run.fibreFractionBasis[m] == 1) {
        run.fibreVolumeFraction[m] = dFibreVolumeFraction(w, rhoP, rhoF);
      } else if (run.fibreFractionBasis[m] == 2) {
        const double v = run.fibreVolumeFraction[m];
        // Filler weight over total weight: with rhoF 2.5, rhoP 1.0 and v 0.2 this is 0.5 / 1.3 =
        // 0.385. v is left alone, so a second pass gives the same value.
        run.fibreWeightFraction[m] = rhoF * v / ((rhoF - rhoP) * v + rhoP);
      }
    }
    const size_t s = at(iMaterialSlot(material, k));
    const KindTables full{tableOf(run.modulusTable[s], run.modulusCount[s]),
                          tableOf(run.poissonTable[s], run.poissonCount[s]),
                          tableOf(run.expansionTable[s], run.expansionCount[s])};
    const double phi = run.fibreVolumeFraction[m];
    KindConstantsResult r = kindConstants(full, filled, phi, filler);
    if (!r.micromechanics) {
      // The tabulated path takes values 1 and 2 of the modulus and Poisson tables whatever
      // their counts (the reader repeats a single value).
      const KindTables pairs{std::span<const double>(run.modulusTable[s].data() + 1, 2),
                             std::span<const double>(run.poissonTable[s].data() + 1, 2), full.expansion};
      r = kindConstants(pairs, false, phi, filler);
    }
    if (!bCompliancePivotsSound(transverselyIsotropicCompliance(r.engineering))) {
      vLogMessage(run.files, 1,
                  "\n !! Error !!  Material %d kind %d: the elastic constants (E1= %le, E2= %le, nu12= %lf, nu23= %lf) "
                  "give a compliance that cannot be inverted (a Poisson ratio of 0.5 keeps the volume)\n",
                  material, k, r.engineering.e1, r.engineering.e2, r.engineering.nu12, r.engineering.nu23);
      vStopRun();
    }
    run.stiffnessTable[s] = r.constants.stiffness;
    // A tabulated pair wins over the computed coefficients; with any other count the computed ones
    // are stored.
    if (run.expansionCount[s] == 2) {
      run.longitudinalExpansion[s] = run.expansionTable[s][1];
      run.transverseExpansion[s] = run.expansionTable[s][2];
    } else {
      run.longitudinalExpansion[s] = r.constants.longitudinalExpansion;
      run.transverseExpansion[s] = r.constants.transverseExpansion;
    }
  }
  if (kinds == 1) {
    // Only the derived constants are copied, so a lookup of kind 2 finds usable ones; the input
    // tables of slot 2 stay as they are.
    const size_t one = at(iMaterialSlot(material, 1)), two = at(iMaterialSlot(material, 2));
    run.stiffnessTable[two] = run.stiffnessTable[one];
    run.longitudinalExpansion[two] = run.longitudinalExpansion[one];
    run.transverseExpansion[two] = run.transverseExpansion[one];
  }
}
