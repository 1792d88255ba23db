#pragma once
// Sizing and zeroing of the model arrays. Element arrays hold elementFactor x E + 1 entries,
// node arrays N + nodeReserve, per-layer tables layers 0..layerCount; everything is 0 after
// allocation. A failed allocation stops the run with a message (status 1).
#include "run/fill_run.h"

// Every mesh, solution and history array, from the counts of the part-geometry header.
void vAllocateMeshArrays(FillRun& run);
// The fibre-orientation tables when fibres are computed, the residual-stress tables when
// residual stress is; nothing otherwise.
void vAllocateFieldArrays(FillRun& run);
// The conversion tables of a thermoset, layers 1..layerCount; nothing for a thermoplastic.
void vAllocateThermosetArrays(FillRun& run);
// The centroid-to-edge distances for the active element count (the node-element lists
// themselves are compressed rows sized by what they hold).
void vAllocateNodeElementLists(FillRun& run);
// The triangle edge-neighbour rows 0..maxNeighbours and the per-edge counts.
void vAllocateNeighbourArrays(FillRun& run, int maxNeighbours);

// Entry counts of the two array kinds for the run's counts.
size_t uElementEntries(const FillVariant& variant, int elementCount);
size_t uNodeEntries(const FillVariant& variant, int nodeCount);

// Makes room in every element array for element numbers up to `elementCount`, keeping what
// the arrays hold; new entries are 0. Nothing changes when the arrays are large enough.
void vEnsureElementEntries(FillRun& run, int elementCount);

// Appends one element behind the active elements (activeElementCount grows by one) and
// returns its number. An append beyond the element arrays (see vEnsureElementEntries) stops
// the run with a message instead of writing past them.
int iAppendElement(FillRun& run);
