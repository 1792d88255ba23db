#pragma once
// End-of-fill fields: how long each region of the filled cavity still needs to cool until the
// part can be ejected, and the temperature it reaches meanwhile.
//
// Each part element's through-thickness column (layers j = 1..L, layer 1 on the mid-plane or
// centre line, layer L on the wall at (wallTemperatureA + wallTemperatureB) / 2, spacing
// dz = h / (2 (L - 1)), h the thickness or diameter) starts uniform at the element's mean bulk
// temperature and is marched by implicit conduction steps
//     rho cp dT/dt = k d²T/dz²   (triangle; (1/r) d/dr (r dT/dr) for a two-node element)
// with r = dt k / (rho cp dz²) = 1/4, i.e. dt = dz² rho cp / (4 k), the properties of each
// layer's material at its temperature (density from the PVT model at pressure 0); the step's
// dt is that of the wall layer. The column mean is the trapezoid mean over the half gap
// (triangle) or the area-weighted mean over the cross-section (two-node element).
//
// Call point (the end-of-step control at the end of fill, and the short-shot stop): right after
// vFixGateTemperatures and before the filling results, whose items 21025 (cooling time) and
// 21026 (cooling-end temperature) and summary line 25008 read these fields.
#include <functional>
#include <vector>

#include "run/fill_run.h"

// The two column solvers of the gapwise temperature solution, which this march shares. Rows
// j = 1..n-1 hold the unknowns, layer n is the wall at `wallTemperature`; every array is
// 1-based over the layers (entry 0 unused) and `solution[n]` returns the wall temperature.
struct CoolingColumnSolvers {
  // (1 + 2 R_j + A_j) T_j - R_j T_{j-1} - S_j T_{j+1} = B_j, row 1 with -2 S_1 T_2 (mid-plane
  // mirror).
  std::function<void(int n, double wallTemperature, const double* A, const double* R, const double* S,
                     const double* B, double* solution)>
      triangle;
  // (A_j + Dg_j) T_j - Rm_j T_{j-1} - Rp_j T_{j+1} = B_j, row 1 with -(Rp_1 + Rm_1) T_2 (centre
  // line).
  std::function<void(int n, double wallTemperature, const double* A, const double* Rm, const double* Rp,
                     const double* Dg, const double* B, double* solution)>
      runner;
};

// Fills coolingTime and snapshotTemperature of nodes 1..activeNodeCount and returns the mean
// cooling time that the cooling-end temperatures were computed for:
//  1. element time: s dt for the first of at most 999 steps whose column mean is at or below
//     the ejection temperature (1000 dt when none is); 0 when the bulk temperature is at or
//     below the ejection temperature or the mean wall temperature, when the element has no
//     thickness, or when its properties give no positive diffusivity
//  2. node time: mean over the node's part elements, plus the analysis time when above 1e-5 s
//  3. cap: every time above t_k, with k the first node in node order whose time t_k covers 90 %
//     of the part volume (sum of nodeVolume of the nodes with a time of at most t_k)
//  4. mean cooling time over all nodes, then 3 area-weighted smoothing passes
//  5. cooling-end temperature: the column mean after marching each element for the mean
//     cooling time, averaged over the node's part elements (0 for a node of none).
// The material selectors leave the working specific heat and conductivity of the last layer.
double vEndOfFillFields(FillRun& run, const CoolingColumnSolvers& solvers);

// Step 1 for part element e, and the column mean after marching it for `duration` s (stopping
// after the first step that passes it; the start temperature when the element cannot be
// marched).
double dElementCoolingTime(FillRun& run, const CoolingColumnSolvers& solvers, int e);
double dCoolingEndTemperature(FillRun& run, const CoolingColumnSolvers& solvers, int e, double duration);

// Step 3 over nodes 1..n, with a sort and prefix sums of the volumes: O(n log n).
void vCapCoolingTimes(std::vector<float>& coolingTime, const std::vector<double>& nodeVolume, int n);

// The column solvers of the gapwise temperature solution (flow/element_heat_balance.h) in the
// form the march takes; columns of at most kMaxGapLayers layers, as the compute data allow.
CoolingColumnSolvers gapTemperatureColumnSolvers();
