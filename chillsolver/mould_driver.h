#pragma once
// The mould system on given coefficients: the first assembly, then per outer iteration the
// right-hand-side update (from the second on), a solve from the relaxed wall temperatures and
// the outer test with relaxation, until the test passes or the iteration limit. The outer
// iteration of the cycle puts the part transient between these steps; this driver holds the
// coefficients fixed (those of `firstIteration` in iteration 1, those of `current` after it).
// Also the heat balance of a solution.
#include <vector>

#include "influence_matrix.h"
#include "mould_solvers.h"

struct MouldRunSettings {
  MouldSolverSettings solver;
  bool biCGStab = true;  // else Gauss-Seidel
  double outerTolerance = 0;
  double outerRelaxation = 1;
  int outerIterationLimit = 1;
  int threads = 1;
};

struct MouldRunResult {
  MouldSystem system;
  std::vector<float> wallTemperature;
  std::vector<float> relaxedWallTemperature;
  int outerIterations = 0;
  bool converged = false;
  int gaussSeidelStage = 1;
};

MouldRunResult vRunMouldSystem(const MouldSystemInput& firstIteration, const MouldSystemInput& current,
                               const QuadratureTables& tables, const MouldRunSettings& settings,
                               MessageFiles& files);

// Heat flow into the mould steel through the walls, erg/s: Σ h A (T_fluid − T_wall) over the
// part elements, the coolant elements (channels and cooling surfaces) and the mould exterior;
// A is a triangle's area and a line element's mantle 2π r L. A steady solution sums to zero.
struct MouldHeatBalance {
  double fromPart = 0;
  double fromCoolant = 0;
  double fromExterior = 0;
};
MouldHeatBalance vMouldHeatBalance(const MouldSystemInput& in, const std::vector<float>& wallTemperature);
