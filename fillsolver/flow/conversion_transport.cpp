/*
 * Advances the conversion of the active nodes by one sweep, with the inlets reset around it. The
 * shared layer update does the transport; this code prepares its inputs and then, during filling,
 * overrides its result at the inlets.
 */
#include "flow/conversion_transport.h"

void vConversionSweep(FillRun& run, const TransportConstants& constants) {
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const int L = run.compute.layerCount;
  const int N = run.state.activeNodeCount;
  const bool filling = run.state.unfilledNodeCount > 0;
  for (int i = 1; i <= N; ++i) {
    f.newlyFilled[i] = 0;
    for (int k = 1; k <= L; ++k) f.layerConversion[k][i] = 0.0f;
    if (m.gateNodeCode[i] < 1) continue;
    f.newlyFilled[i] = 1;
    // Cleared before the update, which reads upstream values from the iterate.
    if (filling)
      for (int k = 1; k <= L; ++k) f.layerConversionIterate[k][i] = 0.0f;
  }
  vUpdateLayerQuantity(run, LayerQuantity::Conversion, constants);
  if (!filling) return;  // after the fill the inlets keep what the update gave them
  for (int i = 1; i <= N; ++i) {
    if (m.gateNodeCode[i] < 1) continue;
    for (int k = 1; k <= L; ++k) f.layerConversionIterate[k][i] = f.layerConversion[k][i] = 0.0f;
  }
}
