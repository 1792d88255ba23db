#pragma once
// Melt pressure of the step on the filled region: div(S grad p) = 0 during the fill (plus the
// melt's compressibility once the cavity is full), S the element fluidity, which depends on
// |grad p| through the viscosity. Solved by relaxed Picard iteration: fluidity of every
// active element (parallel), links and valve gates, inlet condition, assembly (parallel
// element terms, serial scatter), positive diagonals, the sparse solver, then
// p += ω (solution - p) until the relative change of every filled node's pressure is below
// the tolerance or the iteration limit is reached. p in dyn/cm² by equation number: filled
// nodes 1..equationCount in ascending node order, melt-front nodes after them at p = 0.
#include "flow/pressure_assembly.h"
#include "run/fill_run.h"

void vSolvePressureStep(FillRun& run);

// Wall time of the phases of one step's solution (s), summed over its iterations, for the
// benchmark.
struct PressureSolveTimes {
  double numbering = 0.0;  // equation numbers and the pattern of the step
  double fluidity = 0.0;
  double elements = 0.0;   // element terms (parallel)
  double scatter = 0.0;    // serial scatter
  double check = 0.0, setup = 0.0, solve = 0.0;  // the solver: input checks, hierarchy, iteration
  double relaxation = 0.0;
  int iterations = 0;        // pressure iterations
  int solverIterations = 0;  // summed over the solves
};
void vSolvePressureStep(FillRun& run, PressureSolveTimes* times);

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
// previousPressure[1..equationCount].
int iNormaliseAndSolve(FillRun& run, PressureMatrix& matrix);
// p += ω (s - p) on the filled nodes, the convergence test on |(p - s) / s|.
void vRelaxedPressureUpdate(FillRun& run);
// Flow rate, mass flow and their relative change after the solution.
void vGateFlowUpdate(FillRun& run);
