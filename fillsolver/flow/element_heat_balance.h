#pragma once
// Heat balance of one element that the melt has reached: for each participating corner a
// one-dimensional column of layerCount points across the half gap of a triangle (layer 1 on
// the mid-plane, layer n on the mould wall) or the radius of a runner (layer 1 on the centre
// line), advanced one time step by backward Euler:
//
//   rho cp dT/dt = lambda d²T/dz²            (triangle; (1/r) d/dr (r dT/dr) for a runner)
//                  - rho cp v·grad T          (upwind along the pressure gradient, implicit,
//                                              one coefficient per node: NodeInflow)
//                  + tau gammaDot             (viscous heating, tau = |z| G; gammaDot the shear
//                                              rate of the flow the column carries)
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
#include <cstdlib>
#include <vector>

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

// The convection of the step, one implicit upwind term per node and layer, the same in every
// corner column of the node:
//   c_j (T_j - T_up,j),   c_j = dt sum_e q_e (u_j / u_mean)_e / V,
// the finite-volume upwind of the node's melt volume V (its participating corners' shares):
// q_e is the melt element e delivers into the node (its element-node flux of the pressure
// solution, where positive), split over the layers by the corner column's speed profile
// (layer speed over the column's gapwise mean), and T_up,j the element's upwind temperature
// of the layer. On a regular mesh along the flow c_j is the layer's Courant number u_j dt / dx.
// The node's whole melt is renewed at the rate of the flow through it for any step: columns
// solved with and without the convection and then averaged would renew it by only about
// c / (1 + c) of that, so the temperature the flow settles at would depend on the time step.
struct InflowCorner {
  int node = 0;
  double weight = 0.0;              // the corner's volume share, as CornerHeat
  double flux = 0.0;                // cm³/s into the node from the element, 0 if none
  LayerColumn share{};              // u_j / u_mean of the corner column
  LayerColumn upwindTemperature{};  // T_up,j, K
};
struct ElementInflow {
  int element = 0;
  int count = 0;  // participating corners
  std::array<InflowCorner, 3> corner{};
};
// Node i, layer j at i * (layers + 1) + j: the sums of the layer fluxes and of their products
// with the upwind temperatures, then (vFinishNodeInflow) c_j and c_j T_up,j; 0 at a node the
// melt enters from no element.
struct NodeInflow {
  int layers = 0;
  std::vector<double> volume, rate, upwindRate;
};
// The participating corners of element e (a triangle or a two-node runner) and what the
// element delivers into their nodes while the melt flows; none after the fill.
void vElementInflow(const FillRun& run, int e, ElementInflow& out);
void vStartNodeInflow(NodeInflow& inflow, int nodeCount, int layers);
// Adds in the order called: in element order the sums are the same for every thread count.
// owns(node) picks the corners added (the nodes of one thread when several add at once).
template <class Owns>
void vAddElementInflow(NodeInflow& inflow, const ElementInflow& element, Owns owns);
void vFinishNodeInflow(NodeInflow& inflow, double timeStep);

// The corner columns of triangle e and of two-node runner element e, with the convection of
// each corner's node.
void vTriangleHeatBalance(const FillRun& run, const NodeInflow& inflow, int e, ElementHeat& out);
void vRunnerHeatBalance(const FillRun& run, const NodeInflow& inflow, int e, ElementHeat& out);

// Adds in double precision and stores in the single precision of the node tables.
inline void vAddInDouble(float& sum, double value) { sum = static_cast<float>(sum + value); }

// Adds an element's corners to layerTemperature, activeVolume and the gapwise node results
// (each value times the corner weight) and stores its closedValveFlag; with owns(node) only
// the corners of the nodes it picks, the flag by the owner of the element's first node.
template <class Owns>
void vAddElementHeat(FillRun& run, const ElementHeat& heat, Owns owns);

// One corner's share of the above.
void vAddInflowCorner(NodeInflow& inflow, const InflowCorner& d);
void vAddCornerHeat(FillRun& run, const CornerHeat& c);

template <class Owns>
void vAddElementInflow(NodeInflow& inflow, const ElementInflow& element, Owns owns) {
  for (int i = 0; i < element.count; ++i) {
    const InflowCorner& d = element.corner[static_cast<size_t>(i)];
    if (owns(d.node)) vAddInflowCorner(inflow, d);
  }
}

template <class Owns>
void vAddElementHeat(FillRun& run, const ElementHeat& heat, Owns owns) {
  if (owns(std::abs(run.mesh.node1[heat.element]))) run.fields.closedValveFlag[heat.element] = heat.closedValve;
  for (int i = 0; i < heat.cornerCount; ++i) {
    const CornerHeat& c = heat.corner[static_cast<size_t>(i)];
    if (owns(c.node)) vAddCornerHeat(run, c);
  }
}

// closedValveFlag of element e at the step's fill percentage: from its first and then its
// second node, a valve gate (|gateNodeCode| above 5) closes the element unless the fill
// percentage lies inside one of the node's two open windows; other nodes leave it.
int iClosedValveFlag(const FillRun& run, int e);
