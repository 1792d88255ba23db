#pragma once
// End-of-step control: step counters, the console and log row of the step, snapshots and
// result files, end of filling, start and end of packing (thermoplastic) or of curing
// (thermoset).
#include "run/fill_run.h"

// Once per step of a thermoplastic run, after the step's solutions: the progress row (a
// header before steps 1, 16, 31, ...), the step history, the fill-completion test, the
// end-of-fill sequence (results, weld-line program, switch to packing or stop), a results
// snapshot for every further 10 % of filled nodes, the node-history samples, the hold-end
// copies and, when the packing time reaches the total packing time, the packing results.
void vEndOfStepThermoplastic(FillRun& run);

// Once per step of a thermoset run: the progress row with the lowest conversion (a header
// before steps 1, 16, 31, ...), the step history, the end of filling once the filled share
// passes 99.5 % or no node is left unfilled (results, weld lines, switch to pressure-controlled
// packing or stop), a snapshot per further 10 % of filled nodes, the hold-end copies, and the
// end of the run by time (packing time at the total packing time) or by conversion (the cure
// target reached), each only once the part is full. The node fields of the step are cleared
// last; the next step's solutions fill them again.
void vEndOfStepThermoset(FillRun& run);

// The clamp-force sums and history entry stepCount of a thermoset step; the shell build
// halves the flow rate (and goes on with the halved value) and the clamp force.
void vRecordThermosetHistory(FillRun& run);

// At the end of a thermoset fill: closed gates without a fill time take the current time;
// the unreached nodes (nodeState -1) take, in sweeps, the means of their reached neighbours'
// temperatures, shear and conversion and become nodeState 100. Pressures, fill times and
// equation numbers stay.
void vCompleteThermosetFill(FillRun& run);

// One pass of element means of the thickness-averaged conversion, shared back to the filled
// nodes with equal weight per element at the node.
void vSmoothConversion(FillRun& run);

// The clamp-force sums over the triangles (mean pressure of an element with a filled corner
// times its projected areas) and history entry stepCount: time, inlet pressure (MPa), flow
// rate and clamp force (tonne; the shell build halves flow and force, both skins count).
void vRecordStepHistory(FillRun& run);

// The letter of the progress row for an inner iteration count k: Q (k <= 5), U, O, R, I, N,
// T in steps of 5 up to 35, then K at or above maxIterations and G below.
char cIterationLetter(int k, int maxIterations);

// Starts the weld-line program (install directory + "Software/R-Ivuru/Weld/knitline.exe")
// with the two words " " and the part-geometry file, and waits for it; its outcome is not
// examined.
void vStartWeldLineProgram(FillRun& run);
