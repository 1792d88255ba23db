#pragma once
// Connectivity of the solid mesh for the assembly: the cells of every node and the neighbour
// list of every node, formed in parallel loops over cells and nodes. Both are exact offset
// tables (count, prefix sum, fill) rather than fixed slots per node, so a node of high degree
// costs only its own entries. Every node's cell list is in ascending cell order and every
// neighbour list in order of first appearance, so both are the same for any thread count.
#include "compressed_rows.h"
#include "model/solid_warp_model.h"

// The cells as rows of their nodes in local order (cell c is row c).
CompressedRows solidCellRows(const SolidWarpModel& run);

struct SolidConnectivity {
  CompressedRows cellsOfNode;  // node -> its cells, ascending
  CompressedRows nodesOfNode;  // node -> the node itself, then every other node of its cells once
  int largestNeighbourCount = 0;
  long long storedCapacity = 0;  // 10 x the sum of the neighbour-list lengths, + 2
};

// Counts with atomic increments, list slots claimed atomically and each node's list put in
// ascending order afterwards; neighbour lists with a marker array private to each thread. No
// floating-point value is summed in these loops.
SolidConnectivity solidConnectivity(const CompressedRows& cells, int nodeCount, int threadCount);
