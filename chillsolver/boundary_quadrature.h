#pragma once
// Quadrature of the boundary elements: Gauss-Legendre rules on [-1, 1] for line elements and
// symmetric rules in area coordinates for flat triangles, and the position of a rule point on
// an element. The tables know no physics and no mesh.
#include "vec3.h"

// Gauss-Legendre rule of 4 or 6 points on [-1, 1]; weights sum to 2. Points 1..count.
struct LineRule {
  int count = 0;
  double abscissa[7] = {};
  double weight[7] = {};
};

// Triangle rule in area coordinates (l1, l2, l3), weights summing to 1, point 1 the centroid:
// 4 points exact to degree 3, or 13 points exact to degree 7. Room for 15 points, 1..count.
struct TriangleRule {
  int count = 0;
  double area[16][3] = {};
  double weight[16] = {};
};

// The rules of one run, filled once after the input stage. Mould-exterior sources use the
// same triangle rule as every other triangle.
struct QuadratureTables {
  LineRule line;
  TriangleRule triangle;
};

// Line rule of `linePoints` (4 or 6) and triangle rule of `trianglePoints` (4 or 13) points.
// Any other count gives an empty rule (count 0), so every integral over it is 0 and no table
// is read past its end; the input stage rejects such counts before this is called.
QuadratureTables vSetQuadratureTables(int linePoints, int trianglePoints);

// Point p of the line rule on the segment P1 P2: ((1 + xi_p) P2 + (1 - xi_p) P1) / 2.
Vec3 vQuadraturePoint(const LineRule& rule, int p, Vec3 p1, Vec3 p2);

// Point q of the triangle rule on the triangle P1 P2 P3: l1 P1 + l2 P2 + l3 P3.
Vec3 vQuadraturePoint(const TriangleRule& rule, int q, Vec3 p1, Vec3 p2, Vec3 p3);
