#pragma once
// Temperature and degree of cure X of a reactive material across the gap, coupled through
// the heat of reaction. Per step, passes (at most min(5, maxIterations)) of
//   1. the gapwise temperature step (flow/gap_temperature.h), its cure heat
//      2e8 erg/cm³ x dX/dt from the conversion iterate,
//   2. the conversion transport (flow/conversion_transport.h), swept until the relative
//      change of every layer value is below 0.001 (relaxed by 0.8 from iteration 20; one
//      sweep once everything is filled; at most maxIterations sweeps),
//   3. the temperature test |T - T_iterate| < temperatureTolerance, the iterate relaxed by
//      temperatureRelaxation.
// The node conversion is the trapezoidal mean over the layers; once everything is filled and
// the run ends by conversion, conversionReached is set when the nodes whose plain layer mean
// of the start-of-step conversion reached conversionTarget hold 99 % of the node volume.
// Kinetics: dX/dt = (A1 exp(-E1/T) + A2 exp(-E2/T) X^m) (1 - X)^n (cure model 6).
#include "run/fill_run.h"

void vThermosetHeatCure(FillRun& run);
// The cure iterations of one coupling pass, ending with vAverageConversion.
void vCureIteration(FillRun& run);
// thicknessMean of every node (0 for a node not reached) and the copies along link elements
// from the earlier-filled node to the later one.
void vAverageConversion(FillRun& run);
