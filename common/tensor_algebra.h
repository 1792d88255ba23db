#pragma once
// Small dense algebra shared by the filling and warpage solvers: the principal direction of a
// planar symmetric tensor (a fibre-orientation tensor a11, a12, a22 in an element's
// flow/cross-flow frame) and the in-place inversion of a 6 x 6 compliance or stiffness matrix.
#include <array>

// The unit eigenvector of the larger eigenvalue of [[a, b], [b, c]], (eigenX, eigenY) along
// axes 1 and 2, and eigenSpread = 2 sqrt((a + c)^2 - 4 (a c - b^2) + 1e-30), twice the
// difference of the eigenvalues. The small terms keep an isotropic tensor finite: it yields
// (1, 0) or (0, 1).
struct PrincipalDirection {
  double eigenX = 0.0, eigenY = 0.0;
  double eigenSpread = 0.0;
};
PrincipalDirection vEigen2x2(double a, double b, double c);

// A 6 x 6 matrix, row-major; rows and columns 0, 1, 2 are the normal directions (0 along the
// fibre), 3 and 4 the two shears that involve axis 0, 5 the shear in the plane of axes 1 and 2.
using Matrix6 = std::array<std::array<double, 6>, 6>;

// Gauss-Jordan inversion in place with the pivots taken in diagonal order, without row
// exchange (the orthotropic compliance has a positive diagonal). A pivot whose magnitude is
// below 1e-30 is replaced by +1e-30, so a singular matrix gives large finite values rather than
// a division by zero.
void vInvertMatrix6(Matrix6& a);
