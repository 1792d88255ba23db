/*
 * Turns the checked model into the view the surface analysis works on, runs the analysis and hands
 * its outcome back to the model. The view is filled in two steps, shared fields first, and is
 * moved into the model once the analysis has finished with it.
 */
#include "part_side.h"

#include <algorithm>

#include "check/mould_system_input.h"
#include "cool_results.h"
#include "run/cool_cycle_gather.h"
#include "surface_analysis.h"

namespace {

size_t ix(int i) { return static_cast<size_t>(i); }

}  // namespace

FullThicknessCycleModel fullThicknessCycleModel(const CoolModel& m) {
  // The cooling run's analysis view, with the surface model's own grid through the whole
  // thickness and each part triangle's second face.
  FullThicknessCycleModel c;
  // Assigns the base part alone, and comes first so that the values set below are not overwritten.
  static_cast<CoolCycleModel&>(c) = coolCycleModel(m);
  c.halfGridPoints = m.compute.gridPoints;  // the whole thickness
  c.outerIteration = 1;
  const int E = m.elementCount;
  c.elementSecondEquation.reserve(ix(E));
  // Equation 7 is stored as 6 in slot e - 1; -1 marks an element without a second face.
  for (int e = 1; e <= E; ++e)
    c.elementSecondEquation.push_back(m.elementKind[ix(e)] == kPartTriangleKind ? m.elementSecondEquation[ix(e)] - 1 : -1);
  c.partElementCount = m.partTriangleCount + m.runnerCount + m.connectorCount;
  c.elementCoolingTime.assign(ix(E), 0.0f);
  return c;
}

void vSurfaceCoolAnalysis(CoolModel& m) {
  FullThicknessCycleModel c = fullThicknessCycleModel(m);
  const QuadratureTables tables =
      vSetQuadratureTables(m.compute.lineQuadraturePoints, m.compute.triangleQuadraturePoints);
  // Holds c by reference, so each call writes the view's current state.
  auto results = [&] { vWriteCoolResults(c, m.files); };
  SurfaceAnalysisState s =
      vSurfaceCoolAnalysis(c, mouldSystemInput(m), tables, coolAnalysisSettings(m), results, m.files);
  m.process.coolingTime = c.coolingTime;
  m.analysis = std::move(s.loop);
  m.cycle = std::move(c);
}
