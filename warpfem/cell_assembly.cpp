/*
 * Builds a block sparse matrix layout from cell-to-node lists and adds cell matrices into it
 * without searching the rows. The cell lists are first inverted to node-to-cell lists, from which
 * each node's neighbour list follows; the pattern builder turns these into row starts, columns and
 * a slot table per cell. vAddCell only reads that finished pattern and accumulates, so value and
 * rhs must hold their starting values, normally zero, before the first cell. iTurnNegativeRows
 * relies on the diagonal-first order and belongs after the last cell, because a contribution added
 * to a turned row would carry the wrong sign.
 */
#include "cell_assembly.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <utility>

CompressedRows cellsOfNodes(const CompressedRows& cells, int nodeCount) {
  CompressedRows cellsOfNode;
  cellsOfNode.startCount(nodeCount);
  // The counting pass sizes the rows and the push pass below fills them, so both must visit the
  // same pairs.
  for (int e = 1; e <= cells.rowCount(); ++e)
    for (int q : cells.row(e)) cellsOfNode.count(q);
  cellsOfNode.startFill();
  // Walking the cells upwards is what leaves every node's cell list in ascending order.
  for (int e = 1; e <= cells.rowCount(); ++e)
    for (int q : cells.row(e)) cellsOfNode.push(q, e);
  cellsOfNode.endFill();
  return cellsOfNode;
}

CompressedRows nodeNeighbours(const CompressedRows& cells, const CompressedRows& cellsOfNode) {
  const int nodeCount = cellsOfNode.rowCount();
  CompressedRows neighbours;
  // mark[r] == q means that r is already in q's list. Stamping with the node number avoids
  // clearing the array for every q, and 0 matches no node.
  std::vector<int> mark(static_cast<std::size_t>(nodeCount) + 1, 0);
  neighbours.startCount(nodeCount);
  for (int q = 1; q <= nodeCount; ++q) {
    mark[q] = q;
    // The node counts itself before its cells are read, so it leads its own list and a node
    // without cells still has one entry.
    neighbours.count(q);
    for (int e : cellsOfNode.row(q))
      for (int r : cells.row(e))
        if (mark[r] != q) mark[r] = q, neighbours.count(q);
  }
  neighbours.startFill();
  // The fill pass starts from the same marks as the counting pass, so it takes the same branches
  // and its pushes match the counts.
  std::fill(mark.begin(), mark.end(), 0);
  for (int q = 1; q <= nodeCount; ++q) {
    mark[q] = q;
    neighbours.push(q, q);
    for (int e : cellsOfNode.row(q))
      for (int r : cells.row(e))
        if (mark[r] != q) mark[r] = q, neighbours.push(q, r);
  }
  neighbours.endFill();
  return neighbours;
}

BlockPattern buildBlockPattern(const CompressedRows& cells, int nodeCount, std::span<const int> freeCount) {
  const CompressedRows cellsOfNode = cellsOfNodes(cells, nodeCount);
  return buildBlockPattern(cells, cellsOfNode, nodeNeighbours(cells, cellsOfNode), freeCount);
}

BlockPattern buildBlockPattern(const CompressedRows& cells, const CompressedRows& cellsOfNode,
                               CompressedRows neighbours, std::span<const int> freeCount) {
  BlockPattern p;
  const int nodeCount = cellsOfNode.rowCount();
  p.nodeCount = nodeCount;
  p.freeCount.assign(freeCount.begin(), freeCount.end());
  // Nodes beyond the end of the given span get no free components; surplus values are cut off.
  // Index 0 is unused.
  p.freeCount.resize(static_cast<std::size_t>(nodeCount) + 1, 0);
  const int cellCount = cells.rowCount();
  p.neighbours = std::move(neighbours);

  // The slots of the cells of q, on the rows of their local nodes that are q: the place of
  // every local node in q's neighbour list.
  std::vector<int> slot(static_cast<std::size_t>(nodeCount) + 1, 0);
  p.cellSlotStart.assign(static_cast<std::size_t>(cellCount) + 2, 0);
  // Running sum of n² per cell: a 6-node cell followed by an 8-node cell gives starts 0 and 36 and
  // end 100.
  for (int e = 1; e <= cellCount; ++e) p.cellSlotStart[e + 1] = p.cellSlotStart[e] + cells.size(e) * cells.size(e);
  p.cellSlot.assign(static_cast<std::size_t>(p.cellSlotStart[cellCount + 1]), -1);
  for (int q = 1; q <= nodeCount; ++q) {
    // slot is not cleared between nodes. Stale values are harmless because every node of a cell of
    // q is in q's list and has just been rewritten.
    for (int i = p.neighbours.offset[q]; i < p.neighbours.offset[q + 1]; ++i) slot[p.neighbours.entries[i]] = i;
    for (int e : cellsOfNode.row(q)) {
      const auto nodes = cells.row(e);
      const int n = static_cast<int>(nodes.size());
      for (int a = 0; a < n; ++a) {
        if (nodes[a] != q) continue;
        for (int b = 0; b < n; ++b) p.cellSlot[p.cellSlotStart[e] + a * n + b] = slot[nodes[b]];
      }
    }
  }

  // Column offsets of the blocks within a row, rows of every node, row starts.
  p.columnOffset.assign(p.neighbours.entries.size(), 0);
  p.nodeFirstRow.assign(static_cast<std::size_t>(nodeCount) + 1, 0);
  int rows = 0, points = 0;
  std::int64_t entries = 0;
  for (int q = 1; q <= nodeCount; ++q) {
    int offset = 0;
    for (int i = p.neighbours.offset[q]; i < p.neighbours.offset[q + 1]; ++i) {
      // Neighbours with free counts 3, 0, 2 get offsets 0, 3, 3, and the final offset 5 is the
      // length of each row of q.
      p.columnOffset[i] = offset;
      offset += p.freeCount[p.neighbours.entries[i]];
    }
    if (p.freeCount[q] > 0) {
      p.nodeFirstRow[q] = rows + 1;
      rows += p.freeCount[q];
      entries += static_cast<std::int64_t>(p.freeCount[q]) * offset;
    }
  }
  // The sum is kept in 64 bits so that this test comes before the narrowing to int; the margin
  // also keeps the end position entries + 1 representable.
  if (entries > INT_MAX - 2) throw std::length_error("sparse pattern larger than the solver's index range");
  p.rowCount = rows;
  p.entryCount = static_cast<int>(entries);
  p.rowStart.assign(static_cast<std::size_t>(rows) + 2, 0);
  p.column.assign(static_cast<std::size_t>(entries) + 1, 0);
  p.rowComponent.assign(static_cast<std::size_t>(rows) + 1, 0);
  p.rowPoint.assign(static_cast<std::size_t>(rows) + 1, 0);
  int position = 1;
  for (int q = 1; q <= nodeCount; ++q) {
    const int k = p.freeCount[q];
    if (k == 0) continue;
    ++points;
    for (int j = 0; j < k; ++j) {
      const int row = p.nodeFirstRow[q] + j;
      p.rowStart[row] = position;
      p.rowComponent[row] = j + 1;
      p.rowPoint[row] = points;
      for (int i = p.neighbours.offset[q]; i < p.neighbours.offset[q + 1]; ++i) {
        const int r = p.neighbours.entries[i], kr = p.freeCount[r];
        for (int c = 0; c < kr; ++c) {
          // Own block of row j: column j first, then the ones after it, then those before.
          const int cc = i == p.neighbours.offset[q] ? (c + j) % k : c;
          p.column[position + c] = p.nodeFirstRow[r] + cc;
        }
        position += kr;
      }
    }
  }
  // Closing entry: row lengths are differences of neighbouring starts, so the last row needs it
  // too.
  p.rowStart[rows + 1] = position;
  return p;
}

// Cells sharing a free node add to the same entries, so concurrent calls must not overlap on
// nodes.
void vAddCell(const BlockPattern& p, const CompressedRows& cells, int e, const double* Ke, const double* fe,
              std::span<double> value, std::span<double> rhs) {
  const auto nodes = cells.row(e);
  const int n = static_cast<int>(nodes.size()), dofs = 3 * n;
  const int* slots = p.cellSlot.data() + p.cellSlotStart[e];
  for (int a = 0; a < n; ++a) {
    const int q = nodes[a], kq = p.freeCount[q];
    const int self = p.neighbours.offset[q];
    for (int ca = 0; ca < kq; ++ca) {
      const int row = p.nodeFirstRow[q] + ca;
      // Ke and fe always reserve three places per node, even where the pattern has fewer rows,
      // hence 3a here and not a sum of free counts.
      const int local = 3 * a + ca;
      rhs[row] += fe[local];
      for (int b = 0; b < n; ++b) {
        const int r = nodes[b], kr = p.freeCount[r];
        if (kr == 0) continue;
        const int slot = slots[a * n + b];
        const int base = p.rowStart[row] + p.columnOffset[slot];
        const double* k = Ke + local * dofs + 3 * b;
        if (slot == self) {
          // Undoes the rotation of the own block: with kq = 3 and ca = 1, components 0, 1, 2 go to
          // places 2, 0, 1. Adding kq keeps the operand of % from going negative.
          for (int cb = 0; cb < kr; ++cb) value[base + (cb - ca + kq) % kq] += k[cb];
        } else {
          for (int cb = 0; cb < kr; ++cb) value[base + cb] += k[cb];
        }
      }
    }
  }
}

int iTurnNegativeRows(const BlockPattern& p, std::span<double> value, std::span<double> rhs) {
  int turned = 0;
  for (int row = 1; row <= p.rowCount; ++row) {
    // Rows with a zero or NaN diagonal stay as they are. Negating the row and its right-hand side
    // together leaves the solution unchanged.
    if (!(value[p.rowStart[row]] < 0.0)) continue;
    ++turned;
    for (int i = p.rowStart[row]; i < p.rowStart[row + 1]; ++i) value[i] = -value[i];
    rhs[row] = -rhs[row];
  }
  return turned;
}
