/*
 * Alternates a linear solve with a relaxation step until the wall temperatures settle, and
 * separately sums the heat crossing the walls of a solution. The matrix is assembled once, in the
 * first pass; later passes renew only the right-hand side. The relaxed temperatures link the
 * passes: each solve starts from them and the outer test then updates them.
 */
#include "mould_driver.h"

#include <cstddef>
#include <numbers>

MouldRunResult vRunMouldSystem(const MouldSystemInput& firstIteration, const MouldSystemInput& current,
                               const QuadratureTables& tables, const MouldRunSettings& settings,
                               MessageFiles& files) {
  MouldRunResult run;
  run.relaxedWallTemperature = firstIteration.startWallTemperature;
  // A limit below 1 skips the loop and returns an empty system with converged false.
  for (int iteration = 1; iteration <= settings.outerIterationLimit; ++iteration) {
    if (iteration == 1)
      run.system = vAssembleInfluenceMatrix(firstIteration, tables, settings.threads, files);
    else
      vUpdateRightHandSide(run.system, current, tables, settings.threads, files);
    MouldSolveResult solve =
        settings.biCGStab
            ? vSolveMoldBiCGStab(run.system, run.relaxedWallTemperature, settings.solver, settings.threads, files)
            : vSolveMoldGaussSeidel(run.system, run.relaxedWallTemperature, settings.solver, run.gaussSeidelStage,
                                    files);
    run.wallTemperature = std::move(solve.wallTemperature);
    const OuterTest test = vMoldMeltConvergence(run.wallTemperature, run.relaxedWallTemperature,
                                                settings.outerTolerance, settings.outerRelaxation, files);
    run.outerIterations = iteration;
    run.converged = test.converged;
    if (test.converged) break;
  }
  return run;
}

MouldHeatBalance vMouldHeatBalance(const MouldSystemInput& in, const std::vector<float>& wall) {
  MouldHeatBalance balance;
  for (std::size_t e = 0; e < in.elements.size(); ++e) {
    const BoundaryElement& element = in.elements[e];
    // A line element with radius 0.5 and length 10 has a mantle of about 31.4.
    const double area = bTriangleKind(element.kind) ? element.size : 2 * std::numbers::pi * element.radius * element.size;
    if (element.kind == kMouldExterior) {
      balance.fromExterior += kMouldExteriorFilmCoefficient * area * (in.ambientTemperature - wall[e]);
      continue;
    }
    const double q = in.filmCoefficient[e] * area * (in.fluidTemperature[e] - wall[e]);
    if (element.kind == kPartTriangle || element.kind == kRunner)
      balance.fromPart += q;
    else
      balance.fromCoolant += q;
  }
  return balance;
}
