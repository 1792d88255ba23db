/*
 * Inverts the cell-to-node table into the two node tables of the assembly. solidCellRows packs the
 * nodes of each cell, then solidConnectivity turns those rows into the cells of a node and walks
 * both tables to list its neighbours. Each table is counted, summed and filled, so a count loop
 * and its fill loop must visit the same items.
 */
#include "solve/solid_connectivity.h"

#include <algorithm>
#include <vector>

#include <omp.h>

namespace {

inline size_t at(int i) { return static_cast<size_t>(i); }

// Turns counts into row starts in place: 0, 0, 2, 3 becomes 0, 0, 2, 5, so row 1 spans 0 to 2 and
// row 2 spans 2 to 5, ends excluded.
void vPrefixSum(std::vector<int>& offset) {
  for (size_t i = 1; i < offset.size(); ++i) offset[i] += offset[i - 1];
}

}  // namespace

CompressedRows solidCellRows(const SolidWarpModel& run) {
  CompressedRows cells;
  cells.startCount(run.cellCount);
  for (int c = 1; c <= run.cellCount; ++c)
    for (int k = 0; k < run.nodesPerCell[at(c)]; ++k) cells.count(c);
  cells.startFill();
  for (int c = 1; c <= run.cellCount; ++c)
    for (int k = 0; k < run.nodesPerCell[at(c)]; ++k) cells.push(c, run.cellNodes[at(k)][at(c)]);
  cells.endFill();
  return cells;
}

SolidConnectivity solidConnectivity(const CompressedRows& cells, int nodeCount, int threadCount) {
  const int threads = std::max(1, threadCount);
  const int cellCount = cells.rowCount();
  SolidConnectivity out;

  // Cells of every node.
  CompressedRows& cn = out.cellsOfNode;
  cn.offset.assign(at(nodeCount) + 2, 0);
  int* counts = cn.offset.data();
#pragma omp parallel for schedule(static) num_threads(threads)
  for (int e = 1; e <= cellCount; ++e)
    for (int q : cells.row(e)) {
#pragma omp atomic
      // Counting one place ahead makes offset[q] the start of row q after the sum.
      ++counts[q + 1];
    }
  vPrefixSum(cn.offset);
  cn.entries.assign(at(cn.offset.back()), 0);
  std::vector<int> next(cn.offset.begin(), cn.offset.end() - 1);
  int* claim = next.data();
  int* entries = cn.entries.data();
#pragma omp parallel for schedule(static) num_threads(threads)
  for (int e = 1; e <= cellCount; ++e)
    for (int q : cells.row(e)) {
      int slot;
#pragma omp atomic capture
      // The capture gives each thread a slot of its own, so the write below needs no lock.
      slot = claim[q]++;
      entries[slot] = e;
    }
#pragma omp parallel for schedule(static) num_threads(threads)
  for (int q = 1; q <= nodeCount; ++q) {
    auto row = cn.row(q);
    std::sort(row.begin(), row.end());
  }

  // Neighbour lists: the node first, then the nodes of its cells in order of first appearance.
  CompressedRows& nn = out.nodesOfNode;
  nn.offset.assign(at(nodeCount) + 2, 0);
  int largest = 0;
#pragma omp parallel num_threads(threads)
  {
    // Holds the last q that met a node, so nothing is cleared between rows; 0 matches no node id.
    std::vector<int> mark(at(nodeCount) + 1, 0);
#pragma omp for schedule(static) reduction(max : largest)
    for (int q = 1; q <= nodeCount; ++q) {
      int count = 1;
      mark[at(q)] = q;
      for (int e : cn.row(q))
        for (int r : cells.row(e))
          if (mark[at(r)] != q) mark[at(r)] = q, ++count;
      nn.offset[at(q) + 1] = count;
      largest = std::max(largest, count);
    }
  }
  vPrefixSum(nn.offset);
  nn.entries.assign(at(nn.offset.back()), 0);
  long long lengthSum = 0;
#pragma omp parallel num_threads(threads)
  {
    // Fresh marks are needed: those left by the count could make a node look already listed.
    std::vector<int> mark(at(nodeCount) + 1, 0);
#pragma omp for schedule(static) reduction(+ : lengthSum)
    for (int q = 1; q <= nodeCount; ++q) {
      int* list = nn.entries.data() + nn.offset[at(q)];
      int count = 0;
      mark[at(q)] = q;
      list[count++] = q;
      for (int e : cn.row(q))
        for (int r : cells.row(e))
          if (mark[at(r)] != q) mark[at(r)] = q, list[count++] = r;
      lengthSum += count;
    }
  }
  out.largestNeighbourCount = largest;
  // Two tetrahedra sharing a face have lists of 5, 5, 5, 4 and 4 nodes, so the sum 23 gives 232.
  out.storedCapacity = 10 * lengthSum + 2;
  return out;
}
