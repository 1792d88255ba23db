#pragma once
// The result files of a thermoset (reactive) run: the filling results (".FR2"; ".FR1" in the
// surface build) with ten node items, the packing results (".PR2") with nine, their report
// summaries, and the residual-stress profile (".RS2"). Temperatures in °C (K - 273),
// pressures and stresses in MPa, the conversion (thicknessMean, the thickness average of the
// degree of cure) in %.
//
// "[Flow_ResultsStr]":  21001 fill time (s)        21002 node pressure (MPa)
//   21003 mid-plane layer T   21004 average T   21005 bulk T   21006 flow-front T
//   21007 bulk T above the melt temperature (K, >= 0)   21008 shear stress (MPa)
//   21009 shear rate (1/s)    21012 conversion (%)
// "[Pack_ResultsStr]":  22015 hold-end pressure (MPa)   22022, 22023, 22024 hold-end
//   central, average, bulk T   22016 hold-end shear stress (MPa)   22017 hold-end shear rate
//   22003 central T   22004 average T   22011 conversion (%)
//
// Both files carry a second empty line between the style block and the results block, which
// the thermoset readers expect. Each writer deletes its file and writes it whole with the
// bounded open of the result files; a file that cannot be written stops the run (status 1).
//
// Call points (the thermoset end-of-step control): vWaitForFillResultsFile before each
// rewrite of the filling results once a snapshot was written, vWriteThermosetFillResults with 1 at the
// end of filling and with 0 at each 10 % snapshot (each time after the global history and
// followed by vWriteAirTraps and vWriteVelocityResults), and with 1 from the short-shot path
// of the pressure step; at the end of the run vWriteThermosetPackResults, then
// vWritePartTemperatureFile and, with residual stress, vWriteThermosetStressProfile. The end
// of filling calls vKeepEndOfFillPressures (stress_profile.h) before packing starts.
#include "run/fill_run.h"

// klbf per 1e9 dyn (10 kN), the unit of the clamp forces in the summary.
inline constexpr double kKlbfPerGigaDyne = 2.248089;

// Writes the filling results file; negative pressures become 0 in the pressure array first.
// With endOfFill 1 the filling summary follows in the report: the clamp forces of the last
// step (clampSum / 1e9), the largest pressure, temperatures, shear and conversion.
void vWriteThermosetFillResults(FillRun& run, int endOfFill);

// Writes the packing results file and the post-filling summary (largest mid-plane and average
// temperature, hold-end shear stress and rate, conversion).
void vWriteThermosetPackResults(FillRun& run);

// Deletes and writes the residual-stress profile of the thermoset run.
void vWriteThermosetStressProfile(FillRun& run);

// The wait before the filling results file is rewritten: the front end may still be reading
// the last snapshot. A read-only open is tried up to 50 times, 2 s apart; the run goes on
// whether or not one succeeded, without a message (the rewrite has its own bounded wait).
inline constexpr int kFillResultsWaitAttempts = 50;
inline constexpr int kFillResultsWaitPauseMs = 2000;
void vWaitForFillResultsFile(FillRun& run);
