#pragma once
// Rows of integers of different lengths in one flat list (compressed rows): row i holds
// entries[offset[i]] .. entries[offset[i + 1] - 1]. Rows are 1-based like the node and
// element numbers they are indexed by; row 0 exists and is empty. A table of n rows costs
// n + 2 offsets and one entry per stored value, however long its longest row is, and the
// entries of one row lie side by side in memory.
#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

struct CompressedRows {
  std::vector<int> offset;   // rowCount + 2 entries, non-decreasing, offset[0] = offset[1] = 0
  std::vector<int> entries;  // offset[rowCount + 1] entries

  int rowCount() const { return offset.size() < 2 ? 0 : static_cast<int>(offset.size()) - 2; }
  int size(int i) const { return offset[static_cast<std::size_t>(i) + 1] - offset[static_cast<std::size_t>(i)]; }
  std::span<int> row(int i) {
    return {entries.data() + offset[static_cast<std::size_t>(i)], static_cast<std::size_t>(size(i))};
  }
  std::span<const int> row(int i) const {
    return {entries.data() + offset[static_cast<std::size_t>(i)], static_cast<std::size_t>(size(i))};
  }
  int longestRow() const {
    int longest = 0;
    for (int i = 1; i <= rowCount(); ++i) longest = std::max(longest, size(i));
    return longest;
  }
  void clear() {
    std::vector<int>().swap(offset);
    std::vector<int>().swap(entries);
  }

  // Count-then-fill construction: count(i) for every entry of row i, then startFill(), then
  // push(i, value) in the order the entries are wanted within each row.
  void startCount(int rows) {
    offset.assign(static_cast<std::size_t>(rows) + 2, 0);
    entries.clear();
  }
  void count(int i) { ++offset[static_cast<std::size_t>(i) + 1]; }
  void startFill() {
    for (std::size_t i = 1; i < offset.size(); ++i) offset[i] += offset[i - 1];
    entries.assign(static_cast<std::size_t>(offset.back()), 0);
    fill_.assign(offset.begin(), offset.end() - 1);
  }
  void push(int i, int value) { entries[static_cast<std::size_t>(fill_[static_cast<std::size_t>(i)]++)] = value; }
  void endFill() { std::vector<int>().swap(fill_); }

 private:
  std::vector<int> fill_;  // next free entry of each row while filling
};
