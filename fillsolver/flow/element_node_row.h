#pragma once
// The pressure coefficients of one node within one element, as the flux into the node is
// formed: coefSelf p(node) + coefA p(localA) + coefB p(localB), times the element fluidity.
#include "model/mesh_model.h"

struct ElementNodeRow {
  int found = 0;  // 1 when the node is a node of the element
  int localA = 0;  // local index (0, 1, 2) of the first other node
  int localB = 0;  // local index of the second other node (2 for a two-node element)
  double coefSelf = 0.0;
  double coefA = 0.0;
  double coefB = 0.0;  // 0 for a two-node element
};

// The row of `node` in element e, returned by value so that any loop may form it. A
// triangle takes the first slot (0, 1, 2) holding the node: slot 0 pairs with 1 and 2
// (K00, K01, K02), slot 1 with 2 and 0 (K11, K12, K01), slot 2 with 0 and 1 (K22, K02, K12).
// A two-node element tests both ends (the second match wins): the flux into an end is
// K00 (p_self - p_other), so coefSelf K00 and coefA -K00.
ElementNodeRow vElementNodeCoefficients(const MeshModel& m, int node, int e);

// The node in local slot k (0, 1, 2) of element e, by magnitude (0 for slot 2 of a two-node
// element).
inline int iSlotNode(const MeshModel& m, int e, int k) {
  const int n = k == 0 ? m.node1[e] : k == 1 ? m.node2[e] : m.node3[e];
  return n < 0 ? -n : n;
}
