#pragma once
// Preparation of the nodal result fields before they are written or carried into packing:
// gate nodes back at the melt temperature, both ends of every link element alike, every node
// that the melt front did not properly fill given values from its filled neighbours (else
// from the nearest filled node), and smoothing of the fill times and result fields over the
// mesh.
//
// One smoothing pass of a node field f with an element share s_e (area or volume share, 0 for
// a link element) and the node weight W_n = nodeArea or nodeVolume (the sum of the shares of
// the node's elements):
//     f_e = mean of f over the element's nodes;   f_n = sum over elements e of n of f_e s_e / W_n
// summed in double over the nodes of state 1 or more, so a uniform field stays uniform.
//   area share    triangle A/3,      two-node element pi d L / 2
//   volume share  triangle A h / 3,  two-node element pi / 8 d^2 L
// A node of weight 0 (a node held only by link elements) has no element mean to take and keeps
// its value. Pressures are indexed by equation number.
//
// Call points (the end-of-step controls and the short-shot stop of the filling step):
//   end of fill        vCompleteNodalResults(run, 0), vFixGateTemperatures(run), then the
//                      end-of-fill fields and the filling results
//   holding steps      vCompleteNodalResults(run, 1) before the hold-end copies
//   end of packing     vCompleteNodalResults(run, 1) before the packing results
//   10 % snapshots     vSmoothNodalTemperatures(run) before the filling results
#include <vector>

#include "run/fill_run.h"

// Gate nodes (gateNodeCode 1 or more): every layer at the melt temperature of material 1, the
// wall layer at the gate wall temperature. Link elements (elementType below 0): both nodes take
// the mean of the two in every layer of layerTemperature and layerTemperatureIterate and in
// the nine gapwise node results.
void vFixGateTemperatures(FillRun& run);

// Mode 0 at the end of fill, 1 at every holding step and at the end of packing.
//  1. Closed gates (gateNodeCode below 0) without a fill time get the current time; front and
//     reached nodes (states 1, 100) count as unfilled again.
//  2. Sweeps in node order (at most N / 10 + 1, until every node is filled): an unfilled node
//     with an element that holds a filled node takes the means over the filled nodes of those
//     elements (a node once per element), becomes filled at the current time and gets an
//     equation number with its mean pressure. Nodes completed in a sweep serve as sources for
//     the nodes after them.
//  3. Nodes still unfilled copy the nearest filled node (squared distance; of equally near
//     nodes the lowest-numbered; nodes completed in this step count). Every node is filled.
//  4. Fill times: 2 passes in which every element at a node weighs the same.
//  5. Mode 1 only: pressure, 5 area-weighted passes.
//  6. Bulk, average, central temperature: 4 area-weighted passes each.
//  7. Volume-weighted: shear stress 2, shear rate 4, density 2, frozen fraction 2 passes, and
//     the first-material share 2 passes in a two-material run.
// Equation numbers: a completed node keeps the number it holds when no other node holds it,
// else it takes the lowest number that no node holds, so no completed node's pressure lands
// on another node's. Element neighbours come from nodeElementList (O(N + E) per sweep); the
// nearest filled node from a uniform grid of the node coordinates.
void vCompleteNodalResults(FillRun& run, int mode);

// Before a 10 % snapshot: bulk, average and central temperature, 4 area-weighted passes each;
// a node value of 273 K or less (not computed) is replaced by the mould temperature in the
// node array before it enters an element mean. Nodes of state below 1 end each pass at 0.
void vSmoothNodalTemperatures(FillRun& run);

// `passes` area-weighted smoothing passes of a node field over elements 1..elementCount and
// nodes 1..activeNodeCount (nodes of state below 1 end at 0, nodes of weight 0 keep their value).
void vSmoothAreaWeighted(FillRun& run, std::vector<float>& field, int passes);
