#pragma once
// The filling results file (base path + ".FR2"; ".FR1" in the surface build), its block
// "[Flow_ResultsStr]" of 14 to 16 node items, the flow-results file (".FT2") for the cooling
// solver, and the filling summary of the report. The air-trap, velocity and fibre blocks are
// appended to the same file afterwards by their own writers.
//
// Items, in column order (present: always unless noted):
//   21001 fill time (s; -0.001 for a node never filled)   21002 node pressure (MPa)
//   21019 switch-over pressure (MPa; once saved)          21003 central   T - 273 (°C)
//   21004 average T - 273                                 21005 bulk      T - 273
//   21006 flow-front T - 273 (mould T for an unreached node)
//   21007 bulk T above the melt temperature (K, >= 0)     21008 shear stress (MPa)
//   21009 shear rate (1/s)                                21010 volumetric shrinkage (%)
//   21016 frozen fraction                                 21011 first-material share
//                                                               ("%5.2lf"; two materials)
//   21025 cooling time (s)  21026 cooling-end T - 273     21027 shrinkage index (cm/g^(1/3))
#include "run/fill_run.h"

// The maxima gathered while the rows are written, for the summary and the design advice.
struct FillResultsStatistics {
  double maxPressure = -1e10;  // dyn/cm², of item 21002
  double maxCentralTemperature = -1e10, maxAverageTemperature = -1e10, maxBulkTemperature = -1e10;  // K
  double maxTemperatureRise = -1e10;  // K, item 21007
  double maxShearStress = -1e10;      // dyn/cm²
  double maxShearRate = -1e10;        // 1/s
  double maxFillTime = -1e10;         // s, before the -0.001 of unfilled nodes
  double maxShrinkage = 0.0;          // fraction
  double maxCoolingTime = 0.0, meanCoolingTime = 0.0;  // s
  double maxCoolingEndTemperature = 0.0;               // K
  double maxShrinkageIndex = 0.0;
  double maxFrontTemperature = 0.0, minFrontTemperature = 1e20;  // K, as held
};

// Writes ".FR2" whole (head, style block, "[Flow_ResultsStr]"). Before and while the rows are
// written it changes the fields it reads, for every later writer: negative pressures and the
// pressures of unfilled nodes become 0, central, average and bulk temperatures of 273 K or
// less become the mould temperature, frozen fractions above 0.9999 become 1.
FillResultsStatistics vWriteFillResultsFile(FillRun& run);

// Writes ".FT2": the bulk temperature of every node (after the replacement above). A file that
// cannot be written stops the run (status 1): the cooling solver needs it.
void vWriteFlowResultsFile(FillRun& run);

// The filling summary in the report (clamp forces up to 98 % of the filling time, pressure,
// temperatures, shear, cooling time) and, in the shell build, the design-advice file.
void vWriteFillSummary(FillRun& run, const FillResultsStatistics& stats);

// The whole filling-results write of a snapshot, of the end of filling and of a short shot,
// in this order: the fill-snapshot frame while snapshotCount is 9 or less, the global
// history, the start of the packing-stage node-history sampling (nextPackingSampleTime :=
// time), ".FR2", ".FT2", and, only at the end of filling (fillComplete 1, fillEnded still 0),
// the filling summary with the design advice.
void vWriteFillResults(FillRun& run);
