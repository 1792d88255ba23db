/*
 * Fills the quadrature tables from constants and maps their points onto real segments and
 * triangles. Rules start empty and are filled from slot 1 upwards, so slot 0 stays unused. The two
 * point functions read them by the same index, without checking it against the count.
 */
#include "boundary_quadrature.h"

namespace {

void vSetLineRule(LineRule& rule, int points) {
  // Roots of the Legendre polynomial and their weights, ascending.
  static const double x4[] = {-0.861136311594052575, -0.339981043584856265, 0.339981043584856265,
                              0.861136311594052575};
  static const double w4[] = {0.347854845137453857, 0.652145154862546143, 0.652145154862546143,
                              0.347854845137453857};
  static const double x6[] = {-0.932469514203152028, -0.661209386466264514, -0.238619186083196909,
                              0.238619186083196909,  0.661209386466264514,  0.932469514203152028};
  static const double w6[] = {0.171324492379170345, 0.360761573048138608, 0.467913934572691047,
                              0.467913934572691047, 0.360761573048138608, 0.171324492379170345};
  const double* x = points == 4 ? x4 : x6;
  const double* w = points == 4 ? w4 : w6;
  rule.count = points;
  for (int p = 1; p <= points; ++p) {
    // Shifts the zero-based constants to the one-based rule: x[0] lands in abscissa[1].
    rule.abscissa[p] = x[p - 1];
    rule.weight[p] = w[p - 1];
  }
}

// Raising the count before use puts the first point in slot 1. Points are appended, so a rule has
// to be empty when its filling starts.
void vAddTrianglePoint(TriangleRule& rule, double l1, double l2, double l3, double w) {
  const int q = ++rule.count;
  rule.area[q][0] = l1;
  rule.area[q][1] = l2;
  rule.area[q][2] = l3;
  rule.weight[q] = w;
}

// The three points with one coordinate a and two equal coordinates b.
void vAddTriple(TriangleRule& rule, double a, double b, double w) {
  vAddTrianglePoint(rule, a, b, b, w);
  vAddTrianglePoint(rule, b, a, b, w);
  vAddTrianglePoint(rule, b, b, a, w);
}

void vSetTriangleRule(TriangleRule& rule, int points) {
  const double third = 1.0 / 3.0;
  if (points == 4) {
    // Degree 3: the centroid with a negative weight and three points towards the vertices.
    vAddTrianglePoint(rule, third, third, third, -27.0 / 48.0);
    // The weights sum to 1: -27/48 + 3 · 25/48 = 48/48.
    vAddTriple(rule, 0.6, 0.2, 25.0 / 48.0);
    return;
  }
  // Degree 7, 13 points: the centroid (negative weight), two orbits of three points and one
  // orbit of six.
  vAddTrianglePoint(rule, third, third, third, -0.149570044467682);
  vAddTriple(rule, 0.479308067841920, 0.260345966079040, 0.175615257433208);
  vAddTriple(rule, 0.869739794195568, 0.065130102902216, 0.053347235608838);
  const double a = 0.638444188569810, b = 0.312865496004874, c = 0.048690315425316;
  const double w = 0.077113760890257;
  // Three distinct coordinates have six orderings; one weight for all six keeps the rule
  // independent of which vertex comes first.
  vAddTrianglePoint(rule, a, b, c, w);
  vAddTrianglePoint(rule, b, c, a, w);
  vAddTrianglePoint(rule, c, a, b, w);
  vAddTrianglePoint(rule, b, a, c, w);
  vAddTrianglePoint(rule, c, b, a, w);
  vAddTrianglePoint(rule, a, c, b, w);
}

}  // namespace

QuadratureTables vSetQuadratureTables(int linePoints, int trianglePoints) {
  QuadratureTables tables;
  // The check is needed because vSetLineRule takes any count but 4 as the six-point rule: 8 would
  // read past its six constants.
  if (linePoints == 4 || linePoints == 6) vSetLineRule(tables.line, linePoints);
  if (trianglePoints == 4 || trianglePoints == 13) vSetTriangleRule(tables.triangle, trianglePoints);
  return tables;
}

Vec3 vQuadraturePoint(const LineRule& rule, int p, Vec3 p1, Vec3 p2) {
  const double xi = rule.abscissa[p];
  // Maps xi = -1 to p1 and xi = 1 to p2; xi = 0 gives the midpoint.
  return 0.5 * ((1.0 + xi) * p2 + (1.0 - xi) * p1);
}

Vec3 vQuadraturePoint(const TriangleRule& rule, int q, Vec3 p1, Vec3 p2, Vec3 p3) {
  const double* l = rule.area[q];
  return l[0] * p1 + l[1] * p2 + l[2] * p3;
}
