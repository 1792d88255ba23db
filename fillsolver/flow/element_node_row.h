#pragma once
// The pressure coefficients of one node within one element, as the flux into the node is
// formed: coefSelf p(node) + coefA p(localA) + coefB p(localB).

struct ElementNodeRow {
  int found = 0;  // 1 when the node is a node of the element
  int localA = 0;  // local index (0, 1, 2) of the first other node
  int localB = 0;  // local index of the second other node (2 for a two-node element)
  double coefSelf = 0.0;
  double coefA = 0.0;
  double coefB = 0.0;  // 0 for a two-node element
};
