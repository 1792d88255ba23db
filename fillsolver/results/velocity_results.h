#pragma once
// The two velocity blocks "[Fvel_ResultsStr]" of the filling results file (".FR2"; ".FR1" in
// the surface build), over the elements 1..partElementCount of the part-geometry file:
//
//   item 21301 (0204, Wide 3)  the end point of each element's velocity arrow: element centre
//                              plus the mean melt velocity (cm/s), 0 0 0 where no melt flows
//   item 21023 (0201)          the inlet gate whose melt filled the element (gateNumber)
//   item 21024 (0201)          pressure class: 2 within 0.7 of the maximum injection pressure
//                              below the highest element pressure, 1 up to 0.85 of it, else 0
//
// Velocities follow the pressure gradient of the solved node pressures: a two-node element of
// length L and diameter d carries |dp| / L x 2 S / d², a triangle of thickness h carries
// |grad p| x S / (h / 2), S the element fluidity, downhill. An element of zero length or
// thickness is given no speed (its arrow ends at its centre) so that the file stays finite.
//
// Call points: the end-of-step controls, after the filling results file was rewritten and
// after vWriteAirTraps where that is called: at the end of filling, at each intermediate
// snapshot and after a short shot. Each block is appended with the bounded open of the
// result files.
#include "run/fill_run.h"

// Gate class of an element from the gate numbers of its corners (g3 = 0 and `triangle` false
// for a two-node element).
int iElementGateClass(bool triangle, int g1, int g2, int g3);

// Pressure class of an element whose mean pressure lies `drop` below the highest element
// pressure, with the maximum injection pressure `maxPressure` (both dyn/cm²).
int iPressureClass(double drop, double maxPressure);

void vWriteVelocityResults(FillRun& run);
