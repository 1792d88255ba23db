#pragma once
// Upwind transport of a per-layer quantity x (the degree of cure of a thermoset, the
// second-material fraction of two-material injection) with the melt, one implicit step:
//
//   x_i = (x_old + dt R + S1 / W) / (1 + S2 / W),   W = W0 + sum w,  S2 = sum w c,  S1 = sum w c x_up
//
// over the elements e around node i that hold a filled node. c = v dt / (l / 4) is the
// Courant number of the layer speed v over a quarter of the mean edge length l of a triangle
// (half the length of a line element), x_up the element's linear field extrapolated that far
// up the pressure gradient and clamped to its nodal range, and w = (1 + d)^4 V weights the
// element by the cosine d between the node's offset from the element centre and the flow
// direction -grad p (16 V straight downstream, nothing straight upstream). R is the rate of
// cure (0 for the fraction). The nodes are updated in node order, Gauss-Seidel fashion:
// from the second filling step on, nodes already updated in the sweep contribute their new
// values. The layer speeds are the trapezoidal integral of the shear rate tau / eta from the
// layer to the wall (tau = depth x |grad p|, half that in a line element).
//
// Neighbour gathers walk the node-element lists (linear in the mesh per sweep); the
// downstream cosines and field coefficients, fixed while the pressures are, are formed once
// per transport in an UpwindTable. Single-threaded by design.
// Units: cm, s, dyn/cm², K; x and the fractions in [0, 1].
#include <array>
#include <vector>

#include "run/fill_run.h"

// vIsDownstream of node i against element e: the cosine d between the node's offset from the
// element centre (the midpoint of a line element) and the flow direction, and flag 1 when d
// is at least 1e-30. A line element of negative set-up code has d = 0; the flow of a line
// element runs from its first node to its second when their pressures are equal. For a
// triangle B = |r1 - r3|², C = (r2 - r3)·(r1 - r3), D = |r2 - r3|² of its node positions.
struct DownstreamTest {
  int flag = 0;
  double cosine = 0.0;
  double B = 0.0, C = 0.0, D = 0.0;
};
DownstreamTest vIsDownstream(const FillRun& run, int e, int node);

// Per element and node slot, what the inflow terms need of the pressure field: the downstream
// cosine of each slot and, for a triangle, a1, a2, a3 with a·x = 4 A² grad p · grad x.
struct ElementUpwind {
  std::array<double, 3> cosine{};
  std::array<double, 3> a{};
};
using UpwindTable = std::vector<ElementUpwind>;
// The table for elements 1..activeElementCount at the current pressures.
UpwindTable upwindTable(const FillRun& run);

// sourceMark of every node: -1 below state 1; 1 for a flowing node that lies downstream of no
// element in the flow (bInFlow: type 0 or above, links and skin connectors); else 0.
void vMarkSourceNodes(FillRun& run, const UpwindTable& table);

// Layer speeds (cm/s) of triangle e and of line element e into layerVelocity[k][e] (0 on the
// wall layer); the triangle also stores elementGradient and elementEdgeLength. Both first set
// layerFractionOld to 1 at the element's inlets whose second gate window is open.
void vTriangleLayerVelocity(FillRun& run, int e);
void vRunnerLayerVelocity(FillRun& run, int e);

// Whether node's second gate window is open at the step's fill percentage.
bool bSecondWindowOpen(const FillRun& run, int node);

// The quantity a sweep moves, and the differences of the two updates.
enum class LayerQuantity { Conversion, Fraction };

// What stays fixed over the sweeps of one transport: the upwind table and, for the
// conversion, the cure source dt R(X_old, T_iterate) of every node and layer (entry
// i (L + 1) + k; the kinetics of material 1's cure model), formed once instead of per sweep.
struct TransportConstants {
  UpwindTable upwind;
  std::vector<double> cureSource;
};
TransportConstants transportConstants(const FillRun& run, LayerQuantity quantity);

// One node-by-node update of the quantity (the sweeps' step between their inlet rules):
// source marks, the layer speeds on the first iteration of a pass (iterationCount 1), then
// every flowing node in node order. Conversion: every flowing node; the cure source;
// W0 = 1e-20; every element with a filled node adds terms, weighted by its cosine; after the
// fill only the cure acts. Fraction: flowing nodes that are no inlet gate; no source;
// W0 = 1e-30; only elements of set-up code 0 or above, and only those of which the node lies
// downstream; done-node copies from iterationCount 5 on; the terms act in packing too.
// Results of 1e-30 or less become 0, above 1 become 1, so no NaN is carried.
void vUpdateLayerQuantity(FillRun& run, LayerQuantity quantity, const TransportConstants& constants);
