#pragma once
// Principal direction of a planar symmetric tensor [[a, b], [b, c]] (a fibre-orientation
// tensor a11, a12, a22 in an element's flow/cross-flow frame), and the flow direction that the
// fill times give a triangle whose pressures carry none.

// The unit eigenvector of the larger eigenvalue, (eigenX, eigenY) along axes 1 and 2, and
// eigenSpread = 2 sqrt((a + c)^2 - 4 (a c - b^2) + 1e-30), twice the difference of the
// eigenvalues. The small terms keep an isotropic tensor finite: it yields (1, 0) or (0, 1).
struct PrincipalDirection {
  double eigenX = 0.0, eigenY = 0.0;
  double eigenSpread = 0.0;
};
PrincipalDirection vEigen2x2(double a, double b, double c);

// Corner pressures of a triangle whose three pressures are all below 1e-5 (not reached by the
// pressure solution), so that its pressure gradient follows the order of filling: the
// last-filled corner takes pMin and the later-filled of the other two pMin / 2 (the one in the
// lower slot when their fill times are equal), by three tests in slot order, each overriding
// what an earlier one set; the remaining corner keeps its value. pMin is the smallest positive
// pressure of the field.
void vFillTimePressures(double pMin, const double fillTime[3], double pressure[3]);
