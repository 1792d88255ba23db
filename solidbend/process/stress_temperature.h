#pragma once
// The results of the process analyses on the solid cells: the in-mould residual stress,
// orientation and first-material share of the filling solver's profile (".RS2"), and the part
// temperature at ejection (".PT2", else the cooling solver's ".CT2", else the warpage
// reference temperature), read per shell element by element number and handed to every cell
// by its nearest shell triangle (cellTriangle).
#include "model/solid_warp_model.h"

// Fills the cell stresses (flow, cross, normal = resultant 1, 2, 2), orientation (f, 1 - f,
// 0), directions, first-kind fraction and temperature, and clears residualStressPass when no
// valid profile reaches the cells. An element number outside 1..E makes its file mismatch.
// Stops (status 1) when both the stress and the temperature are lost.
void vReadResidualStressAndTemperature(SolidWarpModel& run);
