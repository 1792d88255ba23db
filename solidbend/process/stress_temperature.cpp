/*
 * Carries the process results from shell elements to solid cells in two steps: records are first
 * stored in tables indexed by element number, then each cell copies the entry of its cellTriangle.
 * The nearest-triangle search must therefore have run before. Stress and temperature take separate
 * tables, so one can be absent while the other is still handed on.
 */
#include "process/stress_temperature.h"

#include <vector>

#include "warp_process_results.h"

namespace {

inline size_t at(long i) { return static_cast<size_t>(i); }

// The defaults are what a cell receives when its element has no stress record: zero stress,
// first-material share 1, orientation (1, 0, 0) and the global axes as directions.
struct ElementStress {
  double resultant1 = 0.0, resultant2 = 0.0, fraction = 1.0, factor = 1.0;
  Vec3 flow{1, 0, 0}, cross{0, 1, 0}, normal{0, 0, 1};
};

// Every cell takes the values of its shell element: the stress along and across the flow, the
// cross-flow value again as the normal stress, the orientation (f, 1 - f, 0), the directions
// and the first-material share.
void vStressToCells(SolidWarpModel& run, const std::vector<ElementStress>& elements) {
  for (int c = 1; c <= run.cellCount; ++c) {
    // Indexes without a range test; the caller has already stopped the run for a cellTriangle
    // outside 1..E.
    const ElementStress& e = elements[at(run.cellTriangle[at(c)])];
    const size_t k = at(c);
    run.cellFlowStress[k] = e.resultant1;
    run.cellCrossStress[k] = e.resultant2;
    run.cellNormalStress[k] = e.resultant2;
    run.cellFirstKindFraction[k] = e.fraction;
    run.cellOrientation1[k] = e.factor;
    run.cellOrientation2[k] = 1.0 - e.factor;
    run.cellOrientation3[k] = 0.0;
    run.cellFlowDirX[k] = e.flow.x;
    run.cellFlowDirY[k] = e.flow.y;
    run.cellFlowDirZ[k] = e.flow.z;
    run.cellCrossDirX[k] = e.cross.x;
    run.cellCrossDirY[k] = e.cross.y;
    run.cellCrossDirZ[k] = e.cross.z;
    run.cellNormalDirX[k] = e.normal.x;
    run.cellNormalDirY[k] = e.normal.y;
    run.cellNormalDirZ[k] = e.normal.z;
  }
}

}  // namespace

void vReadResidualStressAndTemperature(SolidWarpModel& run) {
  const int E = run.shellTriangleCount;
  // Checked for the whole mesh before any file is read, because both copy loops below use
  // cellTriangle directly as an index.
  for (int c = 1; c <= run.cellCount; ++c) {
    if (run.cellTriangle[at(c)] < 1 || run.cellTriangle[at(c)] > E) {
      vLogMessage(run.files, 1, "\n !! Error !!  Cell %d has no shell triangle to take its stress and temperature from\n", c);
      vStopRun();
    }
    run.cellTemperature[at(c)] = 0.0;
    run.cellFlowStress[at(c)] = run.cellCrossStress[at(c)] = run.cellNormalStress[at(c)] = 0.0;
  }
  const std::vector<int>& node3 = run.shellTriangleNode3;
  const WarpProcessResults r = readWarpProcessResults(
      run.files,
      {run.names.residualStressFileName, run.names.partTemperatureFileName, run.names.coolingTemperatureFileName},
      node3, CoolingTemperatureRow::OneValue);

  // Stored by element number; line elements give nothing.
  std::vector<ElementStress> elements(at(E) + 1);
  if (r.residualStressPass()) {
    for (const InMoldStressRecord& s : r.stressRecords) {
      // Guards the table index and drops line elements. When an element occurs twice, the later
      // record replaces the earlier one.
      if (s.element < 1 || s.element > E || node3[at(s.element)] <= 0) continue;
      elements[at(s.element)] = {s.resultant1, s.resultant2, s.firstMaterialShare, s.orientationFactor,
                                 s.flow,       s.cross,      s.normal};
    }
  } else {
    // The flag is only ever cleared here. The elements table then still holds its defaults, so the
    // cells get zero stress.
    run.residualStressPass = 0;
  }
  vStressToCells(run, elements);

  std::vector<double> temperature(at(E) + 1, 0.0);
  switch (r.temperatureSource) {
    case TemperatureSource::None: break;
    case TemperatureSource::Reference:
      // The reference case gives one uniform temperature to the whole part.
      for (int e = 1; e <= E; ++e) temperature[at(e)] = run.warpReferenceTemperature;
      break;
    case TemperatureSource::Filling:
    case TemperatureSource::Cooling:
      // Both sources deliver the same record form, of which only topK is used. An element without
      // a record stays at 0.
      for (const CoolingPartTemperatureRecord& t : r.temperatureRecords)
        if (t.element >= 1 && t.element <= E) temperature[at(t.element)] = t.topK;
      break;
  }
  for (int c = 1; c <= run.cellCount; ++c) run.cellTemperature[at(c)] = temperature[at(run.cellTriangle[at(c)])];
  vReportWarpProcessResults(run.files, r);
}
