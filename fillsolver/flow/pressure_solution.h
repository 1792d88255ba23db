#pragma once
// Melt pressure of the step on the filled region: div(S grad p) = 0 during the fill (plus the
// melt's compressibility once the cavity is full), S the element fluidity, which depends on
// |grad p| through the viscosity. Solved by relaxed Picard iteration: fluidity of every
// active element (parallel), links and valve gates, inlet condition, assembly (parallel
// element terms, serial scatter), positive diagonals, the sparse solver, then
// p += ω (solution - p), Anderson-accelerated (pressure_acceleration.h), until the relative
// change of every filled node's pressure is below the tolerance or the iteration limit is
// reached. p in dyn/cm² by equation number: filled
// nodes 1..equationCount in ascending node order, melt-front nodes after them at p = 0. The
// nodes a filling step filled start the iteration at the mean of their neighbours' pressures
// (the front counted at 0) rather than at the 0 they had as front nodes.
#include "flow/pressure_acceleration.h"
#include "flow/pressure_assembly.h"
#include "run/fill_run.h"
#include "run/phase_times.h"

void vSolvePressureStep(FillRun& run);

// The same, adding the wall time of its phases to `times` (the benchmark).
void vSolvePressureStep(FillRun& run, PressureSolveTimes* times);

// The step whose inflow filled the last nodes of a thermoplastic fill, before the end of
// fill closes it: the melt has just reached them. The pressure of that instant is the last
// solution, in which they were the front (at 0); a solution without any front node would have
// no outlet for the injected flow, so that step keeps it.
bool bLastNodesFilledThisStep(const FillRun& run);
// The melt flows in this step: nodes are unfilled, or the step's inflow filled the last of
// them. The heat solution convects and heats by shear while it does.
bool bMeltFlowsThisStep(const FillRun& run);
// Filled nodes (state above 1) get equations 1..equationCount in ascending node order with
// their pressure carried along, front nodes the following numbers with p = 0.
void vNumberEquations(FillRun& run);
// Flow-rate control: every equation of a node with positive working code receives
// -flowRate / openGateCount in the right-hand side.
void vFlowRateSource(FillRun& run);
// Rows with a negative diagonal are negated (matrix and right-hand side), so that every
// diagonal is positive.
void vNormaliseRows(FillRun& run, PressureMatrix& matrix);
// vNormaliseRows, then the solver. Returns the solver's code; the solution stands in
// previousPressure[1..equationCount]. Calls with one non-zero hierarchy key (the iterations
// of one solution) share the solver's multigrid hierarchy while the pattern stays.
int iNormaliseAndSolve(FillRun& run, PressureMatrix& matrix, long hierarchyKey = 0);
// p += ω (s - p) on the filled nodes, the convergence test on |(p - s) / s|. With an
// acceleration the step of an unconverged iteration is its (accelerated) step instead; the
// test is the same.
void vRelaxedPressureUpdate(FillRun& run, PressureAcceleration* acceleration = nullptr);
// Flow rate, mass flow and their relative change after the solution.
void vGateFlowUpdate(FillRun& run);
