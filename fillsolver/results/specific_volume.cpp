#include "results/specific_volume.h"

#include "material_records.h"

namespace {

double dDensity(const FillRun& run, int m, double pressure, double temperature) {
  const TaitCoefficients& tait = run.material.tait[m];
  const FibreMixing fibre{run.process.fibreFilled, run.process.fibreWeightFraction, run.filler.density};
  double density = 0.0, derivative = 0.0, transition = 0.0;
  vTaitDensity(tait, pressure, temperature, tait.model, fibre, density, derivative, transition);
  return density;
}

}  // namespace

double dMixtureSpecificVolume(const FillRun& run, double firstShare, double pressure, double temperature) {
  if (run.process.twoMaterial != 1) return 1.0 / dDensity(run, 1, pressure, temperature);
  return 1.0 / (firstShare * dDensity(run, 1, pressure, temperature) +
                (1.0 - firstShare) * dDensity(run, 2, pressure, temperature));
}
