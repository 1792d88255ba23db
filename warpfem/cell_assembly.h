#pragma once
// Compressed-row layout of a cell mesh with up to three unknowns per node, and the addition
// of cell matrices into it. Each node q with k_q > 0 free components owns k_q consecutive rows;
// every row of q holds the node blocks of q's neighbour list in list order (q itself first,
// then every other node of q's cells once, in order of first appearance: cells in ascending
// order, local nodes in cell order), k_p columns per neighbour p. Within q's own block the
// entries of row j are rotated so that the diagonal comes first. A cell entry finds its place
// from the neighbour-list offsets recorded per cell, never by a search of the row.
// Rows, columns and entries are 1-based, as the multigrid kit's call layer takes them.
#include <span>
#include <vector>

#include "compressed_rows.h"

struct BlockPattern {
  int nodeCount = 0, rowCount = 0, entryCount = 0;
  std::vector<int> freeCount;     // [1..nodeCount] 0..3
  std::vector<int> nodeFirstRow;  // [1..nodeCount], 0 for a node without rows
  CompressedRows neighbours;      // node -> neighbour nodes, the node itself first
  std::vector<int> columnOffset;  // per neighbours entry: free counts of the neighbours before it
  std::vector<int> rowStart;      // [1..rowCount + 1], rowStart[1] = 1
  std::vector<int> column;        // [1..entryCount]
  std::vector<int> rowComponent;  // [1..rowCount]: 1..k_q, the component within the node
  std::vector<int> rowPoint;      // [1..rowCount]: number of the node among the nodes with rows
  std::vector<int> cellSlotStart; // [1..cellCount + 1] into cellSlot
  std::vector<int> cellSlot;      // per cell a row-major n x n table: the neighbours entry of
                                  // local node b in the list of local node a
};

// `cells` row e (1..cellCount) lists the nodes (1..nodeCount) of cell e in local order;
// freeCount[q] (1-based) is the number of free components of node q (0 to 3).
BlockPattern buildBlockPattern(const CompressedRows& cells, int nodeCount, std::span<const int> freeCount);

// The same layout from connectivity formed by the caller (for instance in parallel loops):
// `cellsOfNode` row q the cells of q in ascending order, `neighbours` row q the neighbour list
// above (q first); the node count is the row count of cellsOfNode.
BlockPattern buildBlockPattern(const CompressedRows& cells, const CompressedRows& cellsOfNode,
                               CompressedRows neighbours, std::span<const int> freeCount);

// The serial forms of that connectivity: the cells of every node in ascending order, and the
// neighbour lists of the nodes.
CompressedRows cellsOfNodes(const CompressedRows& cells, int nodeCount);
CompressedRows nodeNeighbours(const CompressedRows& cells, const CompressedRows& cellsOfNode);

// Adds the 3n x 3n matrix Ke (row-major, local degree of freedom 3a + c) and the load fe of
// cell e into value[1..entryCount] and rhs[1..rowCount]. Components c >= k of a node with k
// free components (and every component of a node without rows) are dropped.
void vAddCell(const BlockPattern& pattern, const CompressedRows& cells, int e, const double* Ke, const double* fe,
              std::span<double> value, std::span<double> rhs);

// Turns every row whose diagonal (first entry) is negative, with its right-hand side; returns
// the number of rows turned (the matrix is then no longer symmetric).
int iTurnNegativeRows(const BlockPattern& pattern, std::span<double> value, std::span<double> rhs);
