#include "run/variant.h"

const char* sCompletionBanner(const FillVariant& variant, int quickFillActive) {
  if (!variant.quickFillCompletionBanner) return variant.completionBanner;
  if (quickFillActive == 0) return variant.completionBanner;
  if (quickFillActive == 1) return variant.quickFillCompletionBanner;
  return nullptr;
}

double dPartFlowRate(const FillVariant& variant, double flowRate, double shellVolumeRatio) {
  // A ratio the set-up has not set (0) leaves the flow as it is rather than dividing by zero.
  if (!variant.flowPerShellVolumeRatio || !(shellVolumeRatio > 0.0)) return flowRate;
  return flowRate / shellVolumeRatio;
}

double dClampForceComponent(const FillVariant& variant, double dyn) { return dyn / 1e9 * variant.clampForceFactor; }

double dThermosetHistoryFlowRate(const FillVariant& variant, double flowRate) {
  return variant.thermosetFlowHalved ? flowRate * 0.5 : flowRate;
}
