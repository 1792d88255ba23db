#pragma once
// Heat balance of one element that the melt has reached: for each participating corner a
// one-dimensional column of layerCount points across the half gap of a triangle (layer 1 on
// the mid-plane, layer n on the mould wall) or the radius of a runner (layer 1 on the centre
// line), advanced one time step by backward Euler:
//
//   rho cp dT/dt = lambda d²T/dz²            (triangle; (1/r) d/dr (r dT/dr) for a runner)
//                  - rho cp v·grad T          (upwind along the pressure gradient, implicit)
//                  + eta gammaDot²            (viscous heating, gammaDot = tau / eta, tau = |z| G)
//                  + heatOfReaction dX/dt     (thermoset cure)
//
// with T = (wallTemperatureA + wallTemperatureB) / 2 on the wall and a mirror condition on
// the mid-plane (z0 = 0: the melt is sheared symmetrically about the mid-plane). The layer
// speed is the trapezoidal integral of the shear rate from the layer to the wall.
//
// The kernels read the run and return their corner columns and gapwise results in an
// ElementHeat; they write nothing shared and hold every property in locals, so the element
// loop can be split over threads without changing a result. vAddElementHeat adds one
// element's result into the node accumulators of SolutionFields (volume-weighted).
// Units: cm, g, s, K, dyn/cm², erg.
#include <array>

#include "run/fill_run.h"

// Largest layerCount of either build.
inline constexpr int kMaxGapLayers = 16;

// A 1-based column of layer values (entry 0 unused).
using LayerColumn = std::array<double, kMaxGapLayers + 1>;

// The column of one participating corner and what it adds to the node, weight w = the
// corner's volume share (h A / 3 for a triangle, pi d² L / 8 for a runner).
struct CornerHeat {
  int node = 0;
  double weight = 0.0;
  LayerColumn solution{};           // layerSolution[1..n], K
  double largestShearStress = 0.0;  // dyn/cm²
  double largestShearRate = 0.0;    // 1/s, without the cap of the heating term
  double frozenShare = 0.0;         // share of layers 1..n-1 below Tt + 20 K, at most 1
  double bulkTemperature = 0.0;     // speed-weighted gap mean, K
  double averageSpeed = 0.0;        // cm/s
  double averageTemperature = 0.0;  // K
  double averageDensity = 0.0;      // g/cm³
};

struct ElementHeat {
  int element = 0;
  int closedValve = 0;  // the element's closedValveFlag of this step
  int cornerCount = 0;  // participating corners, in slot order
  std::array<CornerHeat, 3> corner{};
};

// Tridiagonal column of a triangle, unknowns 1..n-1, wall n at Tw:
//   (1 + 2 R_j + A_j) T_j - R_j T_{j-1} - S_j T_{j+1} = B_j,  row 1: -2 S_1 T_2 (mirror).
// The wall coefficient of row n-1 moves to the right-hand side; with n = 2 that is the
// mirror coefficient 2 S_1, so a two-layer column relaxes to the wall temperature.
// Thomas algorithm (the rows are diagonally dominant); solution[n] = Tw.
void vSolveLayerSystem(int n, double wallTemperature, const LayerColumn& A, const LayerColumn& R,
                       const LayerColumn& S, const LayerColumn& B, LayerColumn& solution);
// Runner column: (A_j + Dg_j) T_j - Rm_j T_{j-1} - Rp_j T_{j+1} = B_j, centre row 1 with
// -(Rp_1 + Rm_1) T_2; wall as above.
void vSolveRunnerLayers(int n, double wallTemperature, const LayerColumn& A, const LayerColumn& Rm,
                        const LayerColumn& Rp, const LayerColumn& Dg, const LayerColumn& B,
                        LayerColumn& solution);

// The corner columns of triangle e and of two-node runner element e.
void vTriangleHeatBalance(const FillRun& run, int e, ElementHeat& out);
void vRunnerHeatBalance(const FillRun& run, int e, ElementHeat& out);

// Adds in double precision and stores in the single precision of the node tables.
inline void vAddInDouble(float& sum, double value) { sum = static_cast<float>(sum + value); }

// Adds an element's corners to layerTemperature, activeVolume and the gapwise node results
// (each value times the corner weight) and stores its closedValveFlag.
void vAddElementHeat(FillRun& run, const ElementHeat& heat);

// closedValveFlag of element e at the step's fill percentage: from its first and then its
// second node, a valve gate (|gateNodeCode| above 5) closes the element unless the fill
// percentage lies inside one of the node's two open windows; other nodes leave it.
int iClosedValveFlag(const FillRun& run, int e);
