#pragma once
// The outer mould/melt iteration of the shell cooling analysis: per iteration the part cycle
// turns the relaxed wall temperatures into the cooling time and the film coefficients; the mould
// system (assembled on the first iteration, its right-hand side updated on later ones) is solved
// for the wall temperatures with the line radii limited for the boundary-element step; the outer
// test relaxes them; the coolant is marched along the pipes; every result file is rewritten.
// The loop ends on convergence (with the summary) or at the iteration limit (with a warning;
// the files of the last iteration stand).
#include <functional>
#include <vector>

#include "boundary_quadrature.h"
#include "cool_cycle_model.h"
#include "influence_matrix.h"
#include "message.h"
#include "mould_solvers.h"

struct CoolAnalysisSettings {
  int outerIterationLimit = 0;
  double outerTolerance = 0;    // relative change; 0.05 from the sixth iteration on
  double outerRelaxation = 1;
  int solverChoice = 1;         // 1 BiCGSTAB, any other value Gauss-Seidel
  int solverIterationLimit = 0;
  double solverTolerance = 0;
  double gaussSeidelRelaxation = 1;
  int gaussSeidelStage = 1;     // the stage the Gauss-Seidel solver starts in
};

// Wall-clock seconds of the stages of one iteration.
struct CoolIterationTimes {
  double partCycle = 0, mouldSystem = 0, solve = 0, coolantMarch = 0, results = 0;
};

struct CoolAnalysisState {
  MouldSystem system;
  std::vector<CoolIterationTimes> times;  // per iteration
  int gaussSeidelStage = 1;
  int iterations = 0;          // iterations run
  double outerTolerance = 0;   // as used in the last iteration
};

// The steps of one mould/melt iteration that differ between the shell and the surface build,
// in the order the loop runs them.
struct OuterIterationSteps {
  const char* beginning = "";               // the analysis's first line
  std::function<void()> partCycle;          // cooling time, film coefficients, history file
  std::function<void()> assemble;           // iteration 1: the mould system on the limited radii
  std::function<void()> update;             // later iterations: the right-hand side only
  std::function<MouldSolveResult(const MouldSolverSettings&)> solve;  // from the relaxed walls
  std::function<void()> results;            // every result file of this iteration
};

// The outer iteration: per iteration the part cycle, the line radii limited in `mould`, the
// mould system (with its headings), the solve, the outer test (0.05 from the sixth iteration)
// with relaxation, the coolant march and the results; until the test passes or the limit
// (then a warning: the last iteration's files stand).
void vRunOuterIteration(CoolCycleModel& m, MouldSystemInput& mould, const CoolAnalysisSettings& settings,
                        const OuterIterationSteps& steps, CoolAnalysisState& state, MessageFiles& files);

// The shell build: the geometry, equation order and constants of the mould system come from
// `mould` (element q is equation q); its film coefficients, fluid temperatures and line radii are set from the model
// on every iteration. The model's `relaxedWallTemperature` holds the start values.
CoolAnalysisState vCoolAnalysis(CoolCycleModel& m, MouldSystemInput& mould, const QuadratureTables& tables,
                                const CoolAnalysisSettings& settings, MessageFiles& files);

// The mould system's view of the model for the boundary-element step: coefficients and fluid
// temperatures by element; a runner with L / (2r) ≤ 8 as a cylinder of radius L / 16 with its
// coefficient times 16 r / L (the same heat per kelvin and length), a channel above 0.75 cm
// radius at 0.75 cm. The model keeps its true radii and coefficients.
void vLimitLineRadii(const CoolCycleModel& m, MouldSystemInput& mould);
