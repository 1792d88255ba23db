/*
 * Evaluates shape functions and their natural derivatives in closed form, one branch per cell
 * kind. Results go into the caller's arrays, where entries past the count from cellNodeCount are
 * left untouched.
 */
#include "shape_functions.h"

int cellNodeCount(CellKind kind) {
  switch (kind) {
    case CellKind::tet4: return 4;
    case CellKind::pyramid5: return 5;
    case CellKind::wedge6: return 6;
    case CellKind::hex8: return 8;
  }
  return 0;
}

namespace {

// Signs of the cube corners in the hexahedron's node order (the pyramid's base uses 0-3).
constexpr double kCornerSign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

}  // namespace

void vShapeFunctions(CellKind kind, Vec3 p, double N[kMaxCellNodes], double d[3][kMaxCellNodes]) {
  const double x = p.x, y = p.y, z = p.z;
  switch (kind) {
    case CellKind::tet4:
      N[0] = 1.0 - x - y - z, N[1] = x, N[2] = y, N[3] = z;
      // Node 0 falls at rate 1 along each direction and node i + 1 rises along direction i, so
      // each derivative row sums to 0.
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) d[i][k] = k == 0 ? -1.0 : (k == i + 1 ? 1.0 : 0.0);
      break;
    case CellKind::hex8:
      for (int k = 0; k < 8; ++k) {
        const double* s = kCornerSign[k];
        // Each factor is 2 at the node's own corner and 0 on the opposite face, so dividing by 8
        // gives N = 1 there and 0 at the other corners.
        const double fx = 1.0 + s[0] * x, fy = 1.0 + s[1] * y, fz = 1.0 + s[2] * z;
        N[k] = fx * fy * fz / 8.0;
        d[0][k] = s[0] * fy * fz / 8.0;
        d[1][k] = fx * s[1] * fz / 8.0;
        d[2][k] = fx * fy * s[2] / 8.0;
      }
      break;
    case CellKind::pyramid5:
      for (int k = 0; k < 4; ++k) {
        const double* s = kCornerSign[k];
        // The four base nodes share 1 - z and sum to (1 - z)/2, which the apex term completes to
        // 1. At z = 1 the xi and eta derivatives vanish, so the Jacobian is singular at the apex.
        const double fx = 1.0 + s[0] * x, fy = 1.0 + s[1] * y, fz = 1.0 - z;
        N[k] = fx * fy * fz / 8.0;
        d[0][k] = s[0] * fy * fz / 8.0;
        d[1][k] = fx * s[1] * fz / 8.0;
        d[2][k] = -fx * fy / 8.0;
      }
      N[4] = (1.0 + z) / 2.0;
      d[0][4] = 0.0, d[1][4] = 0.0, d[2][4] = 0.5;
      break;
    case CellKind::wedge6: {
      const double L = 1.0 - x - y, m = (1.0 - z) / 2.0, q = (1.0 + z) / 2.0;
      N[0] = m * L, N[1] = m * x, N[2] = m * y, N[3] = q * L, N[4] = q * x, N[5] = q * y;
      // L = 1 - x - y falls along both triangle directions, hence the minus signs at nodes 0 and
      // 3.
      const double dr[6] = {-m, m, 0.0, -q, q, 0.0};
      const double ds[6] = {-m, 0.0, m, -q, 0.0, q};
      const double dt[6] = {-L / 2.0, -x / 2.0, -y / 2.0, L / 2.0, x / 2.0, y / 2.0};
      for (int k = 0; k < 6; ++k) d[0][k] = dr[k], d[1][k] = ds[k], d[2][k] = dt[k];
      break;
    }
  }
}
