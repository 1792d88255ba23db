#pragma once
// Temperature across the half gap of every element the melt has reached (K), one backward-
// Euler step per call: each corner column of an element (flow/element_heat_balance.h) is
// solved with conduction to the mould wall, upwind convection along the pressure gradient,
// viscous heating and the heat of cure; the node's layer temperatures and gapwise results
// (central, bulk and average temperature, shear stress and rate, speed, density, frozen
// fraction) are the volume-weighted means of its corner columns. Gates take the melt
// temperature while filling and the gate wall temperature on the wall layer; link elements
// pass the temperatures of the earlier-filled node to the later one.
// Runs on the calling thread; the element kernels are free of shared state.
#include "run/fill_run.h"

void vSolveGapTemperature(FillRun& run);
