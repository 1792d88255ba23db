#pragma once
// The outer mould/melt iteration of the surface (mid-plane) build: the loop of the shell build
// with its own steps. Per iteration the full-thickness part side gives the cooling time and the
// film coefficients of both faces (and ".CX1"); the two-sided mould system is assembled on the
// first iteration and has its right-hand side rebuilt from the melt-side fluxes of the relaxed
// walls on later ones; conjugate gradient squared (solver choice 1) or Gauss-Seidel solve it for
// both faces' wall temperatures; then the outer test, the coolant march and the results.
#include <functional>

#include "cool_analysis.h"
#include "full_thickness_cycle.h"
#include "two_sided_system.h"

struct SurfaceAnalysisState {
  CoolAnalysisState loop;       // the system, times, Gauss-Seidel stage, iterations
  TwoSidedNumbering numbering;  // two equations per part triangle, in element order
  TwoSidedSystemInput input;    // the mould system's input of the last iteration
};

// The melt-side input of the two-sided system from the part side of this iteration: face 1's
// coefficients are in `input.mould` (limited radii), face 2's are set here by element, the walls
// the fluxes come from are the relaxed ones.
void vMoldMeltIterationStep(SurfaceAnalysisState& state, const FullThicknessCycleModel& m,
                            const QuadratureTables& tables, MessageFiles& files);

// `mould` is the mould system's view of the checked model in element order (part-triangle
// normals the reversed right-hand normals: face 1 is the half on the right-hand side);
// `results` writes the files of one iteration.
SurfaceAnalysisState vSurfaceCoolAnalysis(FullThicknessCycleModel& m, MouldSystemInput mould,
                                          const QuadratureTables& tables, const CoolAnalysisSettings& settings,
                                          const std::function<void()>& results, MessageFiles& files);
