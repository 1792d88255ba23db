// The compressed-row layout of node blocks and the addition of cell matrices into it.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "cell_assembly.h"

namespace {

CompressedRows rowsOf(const std::vector<std::vector<int>>& lists) {
  CompressedRows r;
  r.startCount(static_cast<int>(lists.size()));
  for (int i = 1; i <= static_cast<int>(lists.size()); ++i)
    for (std::size_t k = 0; k < lists[i - 1].size(); ++k) r.count(i);
  r.startFill();
  for (int i = 1; i <= static_cast<int>(lists.size()); ++i)
    for (int v : lists[i - 1]) r.push(i, v);
  r.endFill();
  return r;
}

// Two wedges over the triangles (1, 2, 3) and (2, 4, 3) of four nodes: bottom nodes 1-4, top
// nodes 5-8. Node 1 is held (no rows), node 2 keeps one free component, node 3 two.
const std::vector<std::vector<int>> kTwoWedges = {{1, 2, 3, 5, 6, 7}, {2, 4, 3, 6, 8, 7}};
const std::vector<int> kFree = {0, 0, 1, 2, 3, 3, 3, 3, 3};  // [1..8]

std::vector<int> rowColumns(const BlockPattern& p, int row) {
  return {p.column.begin() + p.rowStart[row], p.column.begin() + p.rowStart[row + 1]};
}

}  // namespace

// Neighbour lists in order of first appearance, the node first; rows per node; the columns of
// a row by blocks in neighbour order, the own block rotated to put the diagonal first.
TEST(BlockPattern, CompressedRowsOfTwoWedgesAreExact) {
  const CompressedRows cells = rowsOf(kTwoWedges);
  const BlockPattern p = buildBlockPattern(cells, 8, kFree);
  const std::vector<std::vector<int>> neighbours = {
      {1, 2, 3, 5, 6, 7},       {2, 1, 3, 5, 6, 7, 4, 8}, {3, 1, 2, 5, 6, 7, 4, 8}, {4, 2, 3, 6, 8, 7},
      {5, 1, 2, 3, 6, 7},       {6, 1, 2, 3, 5, 7, 4, 8}, {7, 1, 2, 3, 5, 6, 4, 8}, {8, 2, 4, 3, 6, 7}};
  for (int q = 1; q <= 8; ++q) {
    const auto row = p.neighbours.row(q);
    EXPECT_EQ(std::vector<int>(row.begin(), row.end()), neighbours[q - 1]) << "node " << q;
  }
  // 24 components less the six held: node 2 row 1, node 3 rows 2-3, node 4 rows 4-6, ...
  EXPECT_EQ(p.rowCount, 18);
  EXPECT_EQ((std::vector<int>{0, 0, 1, 2, 4, 7, 10, 13, 16}), p.nodeFirstRow);
  // Row lengths: the free components of the neighbours: 18 for nodes 2, 3, 6, 7; node 4:
  // 3 + 1 + 2 + 9 = 15; node 5: 3 + 1 + 2 + 6 = 12; node 8 like node 4.
  const std::vector<int> rowStart = {0,   1,   19,  37,  55,  70,  85,  100, 112, 124,
                                     136, 154, 172, 190, 208, 226, 244, 259, 274, 289};
  EXPECT_EQ(rowStart, p.rowStart);
  EXPECT_EQ(p.entryCount, 288);
  EXPECT_EQ(rowColumns(p, 1), (std::vector<int>{1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 4, 5, 6, 16, 17, 18}));
  EXPECT_EQ(rowColumns(p, 2), (std::vector<int>{2, 3, 1, 7, 8, 9, 10, 11, 12, 13, 14, 15, 4, 5, 6, 16, 17, 18}));
  EXPECT_EQ(rowColumns(p, 3), (std::vector<int>{3, 2, 1, 7, 8, 9, 10, 11, 12, 13, 14, 15, 4, 5, 6, 16, 17, 18}));
  EXPECT_EQ(rowColumns(p, 5), (std::vector<int>{5, 6, 4, 1, 2, 3, 10, 11, 12, 16, 17, 18, 13, 14, 15}));
  EXPECT_EQ(rowColumns(p, 6), (std::vector<int>{6, 4, 5, 1, 2, 3, 10, 11, 12, 16, 17, 18, 13, 14, 15}));
  EXPECT_EQ(rowColumns(p, 8), (std::vector<int>{8, 9, 7, 1, 2, 3, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ((std::vector<int>{0, 1, 1, 2, 1, 2, 3}), std::vector<int>(p.rowComponent.begin(), p.rowComponent.begin() + 7));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 2, 3, 3, 3}), std::vector<int>(p.rowPoint.begin(), p.rowPoint.begin() + 7));
  EXPECT_EQ(p.rowPoint[18], 7);
}

// Cell matrices added through the recorded offsets land where a dense assembly over the free
// components puts them; every row begins with its diagonal.
TEST(BlockPattern, AdditionAgreesWithADenseAssemblyAndRowsTurnOnANegativeDiagonal) {
  const CompressedRows cells = rowsOf(kTwoWedges);
  const BlockPattern p = buildBlockPattern(cells, 8, kFree);
  std::vector<double> value(p.entryCount + 1, 0.0), rhs(p.rowCount + 1, 0.0);
  std::map<std::pair<int, int>, double> dense;
  std::vector<double> denseRhs(p.rowCount + 1, 0.0);
  for (int e = 1; e <= 2; ++e) {
    std::vector<double> K(324), f(18);
    for (int i = 0; i < 18; ++i) {
      f[i] = 100 * e + i;
      for (int j = 0; j < 18; ++j) K[i * 18 + j] = i == j ? 50.0 + e : 1.0 / (1 + i + j) + 0.01 * e;
    }
    vAddCell(p, cells, e, K.data(), f.data(), value, rhs);
    const auto nodes = cells.row(e);
    for (int a = 0; a < 6; ++a)
      for (int ca = 0; ca < kFree[nodes[a]]; ++ca) {
        const int row = p.nodeFirstRow[nodes[a]] + ca;
        denseRhs[row] += f[3 * a + ca];
        for (int b = 0; b < 6; ++b)
          for (int cb = 0; cb < kFree[nodes[b]]; ++cb)
            dense[{row, p.nodeFirstRow[nodes[b]] + cb}] += K[(3 * a + ca) * 18 + 3 * b + cb];
      }
  }
  std::map<std::pair<int, int>, double> assembled;
  for (int row = 1; row <= p.rowCount; ++row) {
    EXPECT_EQ(p.column[p.rowStart[row]], row);
    EXPECT_GT(value[p.rowStart[row]], 0.0);
    EXPECT_EQ(rhs[row], denseRhs[row]);
    for (int i = p.rowStart[row]; i < p.rowStart[row + 1]; ++i) {
      EXPECT_EQ(assembled.count({row, p.column[i]}), 0u) << "column twice in row " << row;
      assembled[{row, p.column[i]}] = value[i];
    }
  }
  for (const auto& [key, v] : dense) EXPECT_DOUBLE_EQ(assembled[key], v) << key.first << "," << key.second;
  EXPECT_EQ(assembled.size(), 288u);

  // A row whose diagonal is negative is turned with its right-hand side.
  value[p.rowStart[4]] = -value[p.rowStart[4]];
  const double before = value[p.rowStart[4] + 5], rhsBefore = rhs[4];
  EXPECT_EQ(iTurnNegativeRows(p, value, rhs), 1);
  EXPECT_GT(value[p.rowStart[4]], 0.0);
  EXPECT_EQ(value[p.rowStart[4] + 5], -before);
  EXPECT_EQ(rhs[4], -rhsBefore);
}
