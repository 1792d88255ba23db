/*
 * Turns the run's material records into a density and into the per-kind constants the wedge cells
 * read. The composite step completes the filler record, settles one filler volume fraction,
 * calling the density function when a weight fraction is given, and then derives the constants of
 * each kind from that shared fraction.
 */
#include "warp_materials.h"

#include <cmath>

#include "material_constants.h"
#include "micromechanics.h"

double dWarpTaitDensity(const WarpSolveInput& in, const FillerProperties& filler, int k, double pressure,
                        double temperature, bool withFiller) {
  const WarpKindInput& kind = in.kind[k];
  const TaitCoefficients& t = kind.kindTait;
  MessageFiles& messages = *in.messages;
  if (kind.pvtModel == 3 && pressure + t.b1m == 0.0) {
    vLogMessage(messages, 1, "\n !! Error !!  PVT data of material %d: the pressure constant b1 %.2le cancels the pressure %.2le\n",
                k, t.b1m, pressure);
    vStopRun();
  }
  if (kind.pvtModel != 1 && kind.pvtModel != 3) {
    // The domain the point falls in decides which B the logarithm takes.
    const bool melt = temperature >= t.b6 * pressure + t.b5;
    // At temperature b5 the exponential is 1 and B equals b3m or b3s.
    const double b = melt ? t.b3m * std::exp(-t.b4m * (temperature - t.b5)) : t.b3s * std::exp(-t.b4s * (temperature - t.b5));
    // The negated comparison also catches a NaN, which b <= 0.0 would let through.
    if (!(b > 0.0)) {
      vLogMessage(messages, 1, "\n !! Error !!  PVT data of material %d: the %s Tait B %.2le is not positive at %.2lf K\n", k,
                  melt ? "melt" : "solid", b, temperature);
      vStopRun();
    }
  }
  FibreMixing mixing;
  if (withFiller && in.isFilled == 1) {
    mixing.fibreFilled = 1;
    mixing.weightFraction = in.fillerWeightFraction;
    mixing.fillerDensity = filler.density;
  }
  double density = 0.0, derivative = 0.0, transition = 0.0;
  vTaitDensity(t, pressure, temperature, kind.pvtModel, mixing, density, derivative, transition);
  return density;
}

void vCompositeProperties(const WarpSolveInput& in, WarpSolution& out) {
  // Defaults go into the copy, so the input stays as given; they must be in place before
  // out.filler.density is read below.
  out.filler = in.filler;
  vApplyFillerDefaults(out.filler);
  const int kinds = in.hasSecondMaterial == 1 ? 2 : 1;
  const bool filled = in.isFilled == 1;

  double phi = 0.0;
  if (filled) {
    if (in.fillerFractionKind == 1) {
      // The count doubles as the index of the last kind. The filler is left out of this density
      // because the conversion by weight needs the unfilled material.
      const double rho = dWarpTaitDensity(in, out.filler, kinds, 1e7, in.kind[kinds].materialTemperature, false);
      phi = dFibreVolumeFraction(in.fillerWeightFraction, rho, out.filler.density);
    } else {
      phi = in.fillerVolumeFraction;
    }
  }
  out.fillerVolumeFractionUsed = phi;

  for (int k = 1; k <= kinds; ++k) {
    const WarpKindInput& kind = in.kind[k];
    const KindConstantsResult r =
        kindConstants({kind.kindModulus, kind.kindPoisson, kind.kindExpansion}, filled, phi, out.filler);
    if (r.modulusTableMean)
      vLogMessage(*in.messages, 2, "   Material %d: %d moduli given, their mean %le taken along and across the fibres\n", k,
                  static_cast<int>(kind.kindModulus.size()), r.engineering.e1);
    if (r.expansionTableMean)
      vLogMessage(*in.messages, 2,
                  "   Material %d: %d expansion coefficients given, their mean %le taken along and across the fibres\n", k,
                  static_cast<int>(kind.kindExpansion.size()), r.constants.longitudinalExpansion);
    out.kindConstants[k] = r.constants;
  }
  // warpCellInput takes kind 2 for a first-material share of 0.5 or less, even in a run with one
  // material, so this slot must hold valid constants.
  if (kinds == 1) out.kindConstants[2] = out.kindConstants[1];
}
