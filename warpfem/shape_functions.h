#pragma once
// Isoparametric shape functions N_k(xi) and their natural derivatives dN_k/dxi of the cell
// kinds. Local node order:
//   tet4     0 (0,0,0), 1 xi = 1, 2 eta = 1, 3 zeta = 1
//   pyramid5 base 0 (-,-,-1), 1 (+,-,-1), 2 (+,+,-1), 3 (-,+,-1), apex 4 at zeta = +1
//   wedge6   0 (0,0,-1), 1 (1,0,-1), 2 (0,1,-1), 3 (0,0,+1), 4 (1,0,+1), 5 (0,1,+1)
//   hex8     0 (-,-,-), 1 (+,-,-), 2 (+,+,-), 3 (-,+,-), 4 (-,-,+), 5 (+,-,+), 6 (+,+,+), 7 (-,+,+)
// The wedge is the shell solver's wall element: bottom face 0-2 (m = (1 - t)/2), top face 3-5
// (p = (1 + t)/2), with L = 1 - r - s: N = (mL, mr, ms, pL, pr, ps).
#include "quadrature.h"

int cellNodeCount(CellKind kind);

// Fills N[0..n-1] and dNdxi[d][0..n-1] (d = xi, eta, zeta) of the kind's n nodes at xi.
void vShapeFunctions(CellKind kind, Vec3 xi, double N[kMaxCellNodes], double dNdxi[3][kMaxCellNodes]);
