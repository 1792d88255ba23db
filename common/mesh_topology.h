#pragma once
// Node-element lists and triangle edge neighbours of a mesh whose element nodes are held in
// three 1-based arrays node1, node2, node3 (node 3 is 0 for a two-node element; a node
// number may carry a sign, and its magnitude counts). One builder for every program: the
// mesh graph of the filling solver and the shell-model processing run the same walks, so
// their lists hold the same entries in the same order. Both builders are linear in the mesh.
#include <array>
#include <cstdlib>
#include <vector>

#include "compressed_rows.h"

namespace meshtopology {

template <class Mesh>
std::array<int, 3> slots(const Mesh& m, int e) {
  return {std::abs(m.node1[e]), std::abs(m.node2[e]), std::abs(m.node3[e])};
}

// Calls visit(i) once for every node i of element e (a node in two slots counts once).
template <class Mesh, class Visit>
void forEachDistinctNode(const Mesh& m, int e, Visit&& visit) {
  const std::array<int, 3> s = slots(m, e);
  for (int k = 0; k < 3; ++k) {
    if (s[k] == 0 || (k > 0 && s[k] == s[0]) || (k > 1 && s[k] == s[1])) continue;
    visit(s[k]);
  }
}

}  // namespace meshtopology

// Row i: the elements 1..elementCount holding node i, in ascending element number (an
// element with the node in two slots is listed once).
template <class Mesh>
void vBuildNodeElementRows(const Mesh& m, int nodeCount, int elementCount, CompressedRows& list) {
  list.startCount(nodeCount);
  for (int e = 1; e <= elementCount; ++e) meshtopology::forEachDistinctNode(m, e, [&](int i) { list.count(i); });
  list.startFill();
  // Elements are visited in ascending order, so every row comes out ascending.
  for (int e = 1; e <= elementCount; ++e) meshtopology::forEachDistinctNode(m, e, [&](int i) { list.push(i, e); });
  list.endFill();
}

// The edge neighbours of the triangles 1..elementCount from the node-element rows: for each
// edge (slot k to slot k + 1, slot 3 = slot 0) every other triangle in the row of the edge's
// first node contributes one entry per slot that holds the edge's second node (a triangle
// sharing two edges appears twice; a T-junction edge has two entries). table[0][e] is the
// count, table[1..][e] the neighbours in edge order, edgeCount[k][e] the entries of edge k.
// allocate(largest) sizes table (largest + 1 rows) and edgeCount, zeroed, before they are
// filled; the largest count is returned.
template <class Mesh, class Allocate>
int iBuildTriangleEdgeNeighbours(const Mesh& m, int elementCount, const CompressedRows& list,
                                 std::vector<std::vector<int>>& table, std::array<std::vector<int>, 3>& edgeCount,
                                 Allocate&& allocate) {
  auto triangle = [&](int e) { return m.node3[e] != 0; };
  // One walk counts, the second records: both visit the same candidates in the same order.
  auto walk = [&](int e, auto&& record) {
    const std::array<int, 3> s = meshtopology::slots(m, e);
    for (int k = 0; k < 3; ++k) {
      const int first = s[k], second = s[(k + 1) % 3];
      for (int entry : list.row(first)) {
        const int u = std::abs(entry);
        if (u == e || !triangle(u)) continue;
        for (int slot : meshtopology::slots(m, u)) {
          if (slot == second) record(k, u);
        }
      }
    }
  };
  int largest = 0;
  for (int e = 1; e <= elementCount; ++e) {
    if (!triangle(e)) continue;
    int n = 0;
    walk(e, [&](int, int) { ++n; });
    largest = std::max(largest, n);
  }
  allocate(largest);
  for (int e = 1; e <= elementCount; ++e) {
    if (!triangle(e)) continue;
    walk(e, [&](int k, int u) {
      table[++table[0][e]][e] = u;
      ++edgeCount[k][e];
    });
  }
  return largest;
}
