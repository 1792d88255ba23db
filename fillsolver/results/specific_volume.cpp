/*
 * Bundles the run's Tait records, fibre settings and filler density into a PvtMixture, with a null
 * second material unless twoMaterial is 1, for the overload that evaluates it.
 */
#include "results/specific_volume.h"

#include "material_records.h"

double dMixtureSpecificVolume(const FillRun& run, double firstShare, double pressure, double temperature) {
  const PvtMixture mixture{&run.material.tait[1], run.process.twoMaterial == 1 ? &run.material.tait[2] : nullptr,
                           FibreMixing{run.process.fibreFilled, run.process.fibreWeightFraction, run.filler.density}};
  return dMixtureSpecificVolume(mixture, firstShare, pressure, temperature);
}
