#pragma once
// The files of the end of packing: the packing results file (base path + ".PR2"; ".PR1" in
// the surface build) with the block "[Pack_ResultsStr]" of eleven node items and the
// post-filling summary, the part-temperature file (".PT2") that the warpage solvers read, and
// the element-state file (".FS2") of the front end.
//
// Items of "[Pack_ResultsStr]", in column order (hold-end values are the copies of the last
// step of the holding phase):
//   22015 hold-end pressure (MPa)          22022, 22023, 22024 hold-end central, average,
//   22016 hold-end shear stress (MPa)             bulk T - 273 (°C)
//   22017 hold-end shear rate (1/s)        22018 volumetric shrinkage (%)
//   22003, 22004 central, average T - 273  22013 frozen fraction
//   22009 nodal residual stress (MPa)
#include "run/fill_run.h"

// Maxima of the post-filling summary, from -1e10.
struct PackResultsStatistics {
  double maxCentralTemperature = -1e10, maxAverageTemperature = -1e10;  // K
  double maxShearStress = -1e10;                                        // dyn/cm², hold end
  double maxShearRate = -1e10;                                          // 1/s, hold end
  double maxResidualStress = -1e10;                                     // dyn/cm²
};

// nodalResidualStress from the element stress resultants: each flow element hands its nodes
// its resultant weighted by its volume share over the node's volume, then three passes of
// element means smooth the field. Node volumes below 1e-12 take the mean node volume (kept in
// the array). Connectors and links (negative element types) carry no volume and hand nothing;
// a node without volume receives nothing. Without residual stress the field stays 0.
void vSmoothResidualStress(FillRun& run);

// Writes ".PR2" whole (head, style block, "[Pack_ResultsStr]"); frozen fractions above 0.999
// become 1 in the node array first.
PackResultsStatistics vWritePackResultsFile(FillRun& run);

// The post-filling summary in the report.
void vWritePackSummary(FillRun& run, const PackResultsStatistics& stats);

// Writes ".PT2": per element of the part-geometry file (1..partElementCount, not the
// connectors appended behind them) the mean bulk temperature of its nodes. A file that cannot
// be written stops the run (status 1): the warpage solvers need it.
void vWritePartTemperatureFile(FillRun& run);

// Writes ".FS2": per element of the part-geometry file "%d %le %le", the element, the mean
// hold-end average temperature of its nodes (K) and, when that is at or below the transition
// temperature of the element's material (material 1 when its mean first-material share is
// above 0.5), the mean hold-end pressure of its nodes (dyn/cm²), else 0. A file that cannot be
// written is a warning: only the front end reads it.
void vWriteElementStateFile(FillRun& run);

// The packing results of the end of packing: the global history, the nodal residual stress,
// ".PR2" and the post-filling summary.
void vWritePackResults(FillRun& run);

// The part temperature (".PT2") and the element state (".FS2") of the end of packing.
void vWritePartTemperature(FillRun& run);
