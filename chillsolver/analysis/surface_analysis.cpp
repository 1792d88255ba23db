/*
 * Runs the surface build through the loop it shares with the shell build, handing it five steps as
 * closures over one local state. The element numbering is made once up front; each pass then
 * refreshes the melt-side input from the model, assembles or updates the system and solves it from
 * the relaxed wall temperatures. The loop and the steps share one mould input, so what the loop
 * writes there is what the assembly reads.
 */
#include "surface_analysis.h"

#include <cstddef>

#include "cgs_solver.h"

void vMoldMeltIterationStep(SurfaceAnalysisState& s, const FullThicknessCycleModel& m,
                            const QuadratureTables& tables, MessageFiles& files) {
  TwoSidedSystemInput& in = s.input;
  const std::size_t E = in.mould.elements.size();
  in.secondFilmCoefficient.assign(E, 0.0);
  for (std::size_t e = 0; e < E; ++e)
    if (in.mould.elements[e].kind == kPartTriangle) in.secondFilmCoefficient[e] = m.elementSecondFilmCoefficient[e];
  in.wallTemperature = m.relaxedWallTemperature;
  if (m.outerIteration == 1)
    s.loop.system = vAssembleTwoSidedSystem(in, s.numbering, tables, m.threads, files);
  else
    vUpdateTwoSidedRightHandSide(s.loop.system, in, s.numbering, tables, m.threads, files);
}

SurfaceAnalysisState vSurfaceCoolAnalysis(FullThicknessCycleModel& m, MouldSystemInput mould,
                                          const QuadratureTables& tables, const CoolAnalysisSettings& settings,
                                          const std::function<void()>& results, MessageFiles& files) {
  SurfaceAnalysisState s;
  s.numbering = vNumberTwoSidedEquations(mould.elements);
  // The move takes the elements out of `mould`, so the numbering has to be made first.
  s.input.mould = std::move(mould);
  OuterIterationSteps steps;
  steps.beginning = "\n # Surface COOL V2016 analysis is beginning ......\n";
  steps.partCycle = [&] { vFullThicknessPartCycle(m, files); };
  steps.assemble = [&] { vMoldMeltIterationStep(s, m, tables, files); };
  // One closure serves both: it picks assembly or update from the outer iteration number.
  steps.update = steps.assemble;
  steps.solve = [&](const MouldSolverSettings& solver) {
    return settings.solverChoice == 1
               ? vSolveMoldConjugateGradientSquared(s.loop.system, m.relaxedWallTemperature, solver,
                                                    s.numbering.partEquations, m.threads, files)
               : vSolveMoldGaussSeidel(s.loop.system, m.relaxedWallTemperature, solver, s.loop.gaussSeidelStage,
                                       files);
  };
  steps.results = results;
  vRunOuterIteration(m, s.input.mould, settings, steps, s.loop, files);
  return s;
}
