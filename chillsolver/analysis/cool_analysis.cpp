/*
 * Alternates between the part side and the mould side of a cooling analysis until the wall
 * temperatures settle or the iteration limit is reached. Each round runs the part cycle, refreshes
 * the mould input from the model, solves for the wall temperatures, tests them against the relaxed
 * ones, marches the coolant and writes results. The loop knows its stages only as callables, which
 * vCoolAnalysis binds to the real routines. The model carries temperatures and coefficients from
 * round to round, while the state keeps the assembled system, timings and iteration count.
 */
#include "cool_analysis.h"

#include <chrono>
#include <cmath>

#include "coolant_march.h"
#include "cool_results.h"
#include "part_cycle.h"

namespace {

size_t ix(int i) { return static_cast<size_t>(i); }

// Relative change of the wall temperatures that counts as converged from the sixth iteration on.
constexpr double kLateOuterTolerance = 0.05;
// The comparison is >=, so iterations 1 to 5 use the tolerance from the settings.
constexpr int kLateToleranceIteration = 6;
constexpr float kLargestChannelRadius = 0.75f;

// Moves the mark to the present, so successive calls measure adjoining intervals and the stage
// times of an iteration leave no gaps.
double dSecondsSince(std::chrono::steady_clock::time_point& mark) {
  const auto now = std::chrono::steady_clock::now();
  const double s = std::chrono::duration<double>(now - mark).count();
  mark = now;
  return s;
}

double dNodeDistance(const BoundaryElement& e) { return norm(e.node[1] - e.node[0]); }

// The iteration heading, on the console and in the report.
void vIterationHeading(MessageFiles& files, int iteration, bool first) {
  if (!first) {
    vLogMessage(files, 100, "\n   Mold/Melt Iteration Number %2d ..........\n\n", iteration);
    return;
  }
  vLogMessage(files, 0, "\n   Mold/Melt Iteration Number %2d ..........\n\n", iteration);
  vOpenMessageFile(files, FileOpenKind::Added);
  vLogMessage(files, -2, "\n   Mold/Melt Iteration Number %2d ..........\n\n", iteration);
  vCloseMessageFile(files);
}

// Built anew for each solve, so the solver sees the cooling time and temperatures the model holds
// after the part cycle of the same iteration.
MouldSolverSettings solverSettings(const CoolCycleModel& m, const CoolAnalysisSettings& s) {
  MouldSolverSettings o;
  o.iterationLimit = s.solverIterationLimit;
  o.tolerance = s.solverTolerance;
  o.gaussSeidelRelaxation = s.gaussSeidelRelaxation;
  o.meltTemperature = m.meltTemperature;
  o.ejectTemperature = m.ejectTemperature;
  o.ambientTemperature = m.ambientTemperature;
  o.coolantTemperature = m.coolantTemperature;
  o.coolingControlMode = m.coolingControlMode;
  o.coolingTime = m.coolingTime;
  return o;
}

}  // namespace

// Every value is taken from the model again, never from the previous mould input, so repeated
// calls do not compound the film scaling below.
void vLimitLineRadii(const CoolCycleModel& m, MouldSystemInput& mould) {
  // The mould system's elements are the model's in element order (a part triangle of the
  // surface build has two equations but one boundary element).
  for (int e = 0; e < m.elementCount(); ++e) {
    const size_t q = ix(e);
    const int kind = m.elementKind[ix(e)];
    BoundaryElement& b = mould.elements[q];
    mould.fluidTemperature[q] = m.elementFluidTemperature[ix(e)];
    mould.filmCoefficient[q] = m.elementFilmCoefficient[ix(e)];
    if (kind == kRunner) {
      const float r = static_cast<float>(m.elementSize[ix(e)]);
      const double L = dNodeDistance(b);
      b.radius = r;
      // Runners with a length of at most 8 diameters are thinned to exactly that ratio, and the
      // film coefficient rises so that its product with the radius is unchanged. For L = 8 and r =
      // 1 the ratio is 4, the factor 2 and the new radius 0.5; at a ratio of 8 the factor is 1.
      if (L / (2 * r) <= 8) {
        const float factor = static_cast<float>(8 / (L / (2 * r)));
        mould.filmCoefficient[q] = m.elementFilmCoefficient[ix(e)] * factor;
        b.radius = static_cast<float>(0.5 * L * 0.125);
      }
    } else if (kind == kChannel) {
      // Channels are only capped in radius; their film coefficient stays the model's.
      b.radius = std::min(static_cast<float>(m.elementSize[ix(e)]), kLargestChannelRadius);
    }
  }
}

void vRunOuterIteration(CoolCycleModel& m, MouldSystemInput& mould, const CoolAnalysisSettings& settings,
                        const OuterIterationSteps& steps, CoolAnalysisState& state, MessageFiles& files) {
  state.outerTolerance = settings.outerTolerance;
  state.gaussSeidelStage = settings.gaussSeidelStage;
  vLogMessage(files, 0, steps.beginning);
  m.outerConverged = 0;
  // The counter lives in the model, where the stages can read it. It ends one past the limit when
  // the loop runs out, so state.iterations is the count of completed iterations to use afterwards.
  for (m.outerIteration = 1; m.outerIteration <= settings.outerIterationLimit; ++m.outerIteration) {
    const int iteration = m.outerIteration;
    // The reference stays valid only while nothing else is appended to state.times during this
    // iteration.
    CoolIterationTimes& t = state.times.emplace_back();
    auto mark = std::chrono::steady_clock::now();
    // Part side: cooling time, film coefficients, the history file.
    steps.partCycle();
    t.partCycle = dSecondsSince(mark);
    // Mould side on the limited line radii: assemble once, then follow the coefficients.
    vLimitLineRadii(m, mould);
    if (iteration == 1) {
      vLogMessage(files, 100, "\n # Beginning of geometric processing ..........\n");
      // The starting wall temperatures must be in the mould input before assembly, and are handed
      // over only once.
      mould.startWallTemperature = m.relaxedWallTemperature;
      steps.assemble();
      vIterationHeading(files, iteration, true);
    } else {
      vIterationHeading(files, iteration, false);
      steps.update();
    }
    t.mouldSystem = dSecondsSince(mark);
    MouldSolveResult solve = steps.solve(solverSettings(m, settings));
    // The solved temperatures have to be in the model before the outer test and the coolant march,
    // which both work from it.
    m.wallTemperature = std::move(solve.wallTemperature);
    // Outer test and relaxation; the tolerance widens from the sixth iteration on.
    if (iteration >= kLateToleranceIteration) state.outerTolerance = kLateOuterTolerance;
    const OuterTest test = vMoldMeltConvergence(m.wallTemperature, m.relaxedWallTemperature, state.outerTolerance,
                                                settings.outerRelaxation, files);
    m.outerConverged = test.converged ? 1 : 0;
    t.solve = dSecondsSince(mark);
    // Coolant side and the results of this iteration.
    vCoolantTemperatureRise(m);
    t.coolantMarch = dSecondsSince(mark);
    // Results are written before the convergence exit, so the converged iteration is written too.
    steps.results();
    t.results = dSecondsSince(mark);
    state.iterations = iteration;
    if (m.outerConverged == 1) break;
  }
  // With an iteration limit of 0 nothing has run, and the warning is left out.
  if (state.iterations > 0 && m.outerConverged != 1)
    vLogMessage(files, 1,
                " ** Warning **  The mold/melt iteration did not converge in %d iterations; the results of the last "
                "iteration stand\n",
                state.iterations);
}

// The callables capture the local state and the arguments by reference, so they must not outlive
// this call.
CoolAnalysisState vCoolAnalysis(CoolCycleModel& m, MouldSystemInput& mould, const QuadratureTables& tables,
                                const CoolAnalysisSettings& settings, MessageFiles& files) {
  CoolAnalysisState state;
  OuterIterationSteps steps;
  steps.beginning = "\n # Shell COOL V2016 analysis is beginning ......\n";
  steps.partCycle = [&] { vPartCycleThermal(m, files); };
  // Fills the system that the update and solve steps reuse, so this step has to run before either
  // of them.
  steps.assemble = [&] { state.system = vAssembleInfluenceMatrix(mould, tables, m.threads, files); };
  steps.update = [&] { vUpdateRightHandSide(state.system, mould, tables, m.threads, files); };
  steps.solve = [&](const MouldSolverSettings& solver) {
    // Choice 1 selects BiCGStab and any other value Gauss-Seidel; both are handed the relaxed wall
    // temperatures, not the last raw solution.
    return settings.solverChoice == 1
               ? vSolveMoldBiCGStab(state.system, m.relaxedWallTemperature, solver, m.threads, files)
               : vSolveMoldGaussSeidel(state.system, m.relaxedWallTemperature, solver, state.gaussSeidelStage, files);
  };
  steps.results = [&] { vWriteCoolResults(m, files); };
  vRunOuterIteration(m, mould, settings, steps, state, files);
  return state;
}
