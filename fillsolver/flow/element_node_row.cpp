/*
 * Selects a node's row from the element's symmetric coefficients, stored once per pair; a node
 * outside the element leaves found and every coefficient 0.
 */
#include "flow/element_node_row.h"

ElementNodeRow vElementNodeCoefficients(const MeshModel& m, int node, int e) {
  ElementNodeRow r;
  if (m.node3[e] != 0) {
    if (iSlotNode(m, e, 0) == node) {
      r = {1, 1, 2, m.coefK00[e], m.coefK01[e], m.coefK02[e]};
    } else if (iSlotNode(m, e, 1) == node) {
      r = {1, 2, 0, m.coefK11[e], m.coefK12[e], m.coefK01[e]};
    } else if (iSlotNode(m, e, 2) == node) {
      r = {1, 0, 1, m.coefK22[e], m.coefK02[e], m.coefK12[e]};
    }
    return r;
  }
  // Slot 2 is empty here, so coefB must stay 0 to drop localB from the flux.
  if (iSlotNode(m, e, 0) == node) r = {1, 1, 2, m.coefK00[e], -m.coefK00[e], 0.0};
  if (iSlotNode(m, e, 1) == node) r = {1, 0, 2, m.coefK00[e], -m.coefK00[e], 0.0};
  return r;
}
