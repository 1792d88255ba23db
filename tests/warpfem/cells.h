/*
 * Tabulates node lists with their exact volumes; cellOf turns such a list into the counted node
 * array of a CellNodes.
 */
#pragma once
// Cells of every kind whose volume is known in closed form, for the kernel tests.
#include <vector>

#include "point_geometry.h"

// The node count comes from the list's length, and nothing checks it against the room in c.x, so
// the caller must keep within that.
inline CellNodes cellOf(std::vector<Vec3> x) {
  CellNodes c;
  c.count = static_cast<int>(x.size());
  for (int k = 0; k < c.count; ++k) c.x[k] = x[k];
  return c;
}

struct CellCase {
  const char* name;
  CellKind kind;
  std::vector<Vec3> nodes;
  double volume;
};

// Offsets and shears leave the volumes simple: the second tetrahedron's edges from its first node
// form a triangular matrix, giving 2 * 1 * 1.5 / 6 = 0.5, and the sheared wedge keeps 0.5 * 0.3 =
// 0.15. Nodes run round the base first, then the apex or the top face in the same order.
inline const CellCase kCells[] = {
    {"unit tetrahedron", CellKind::tet4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1.0 / 6.0},
    {"tetrahedron, edges (2,0,0) (0.5,1,0) (0.3,0.2,1.5)", CellKind::tet4,
     {{1, 1, 1}, {3, 1, 1}, {1.5, 2, 1}, {1.3, 1.2, 2.5}}, 2.0 * 1.0 * 1.5 / 6.0},
    {"pyramid, base 2 x 2, height 3, apex off centre", CellKind::pyramid5,
     {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0.4, 1.3, 3}}, 4.0 * 3.0 / 3.0},
    {"wedge, area 0.5, thickness 0.3, sheared", CellKind::wedge6,
     {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.1, 0.05, 0.3}, {1.1, 0.05, 0.3}, {0.1, 1.05, 0.3}}, 0.15},
    {"parallelepiped, edges (1,0,0) (0.3,1,0) (0,0.2,2)", CellKind::hex8,
     {{0, 0, 0}, {1, 0, 0}, {1.3, 1, 0}, {0.3, 1, 0}, {0, 0.2, 2}, {1, 0.2, 2}, {1.3, 1.2, 2}, {0.3, 1.2, 2}}, 2.0},
};

