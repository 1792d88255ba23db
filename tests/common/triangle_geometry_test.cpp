#include <gtest/gtest.h>

#include "triangle_geometry.h"

namespace {

TEST(TriangleGeometry, RightTriangleOfSidesThreeFourFive) {
  // Legs 3 along x and 4 along y, slots counter-clockwise seen from +z: area 6, normal +z,
  // mean edge (3 + 4 + 5) / 3 = 4, corner cosines 0 (right angle), 3/5 and 4/5.
  const Vec3 a{0, 0, 0}, b{3, 0, 0}, c{0, 4, 0};
  EXPECT_DOUBLE_EQ(dTriangleArea(a, b, c), 6.0);
  const Vec3 n = triangleUnitNormal(a, b, c);
  EXPECT_EQ(n.x, 0.0);
  EXPECT_EQ(n.y, 0.0);
  EXPECT_DOUBLE_EQ(n.z, 1.0);
  EXPECT_DOUBLE_EQ(triangleUnitNormal(a, c, b).z, -1.0);
  EXPECT_DOUBLE_EQ(dMeanEdgeLength(a, b, c), 4.0);
  EXPECT_DOUBLE_EQ(dLargestCornerCosine(a, b, c), 0.8);
}

TEST(TriangleGeometry, DegenerateTriangles) {
  struct Case {
    const char* what;
    Vec3 a, b, c;
  };
  const Case cases[] = {
      {"collinear nodes", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
      {"two nodes in one place", {0, 0, 0}, {0, 0, 0}, {1, 1, 0}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(dTriangleArea(t.a, t.b, t.c), 0.0);
    const Vec3 n = triangleUnitNormal(t.a, t.b, t.c);
    EXPECT_EQ(dot(n, n), 0.0);  // no direction rather than a division by zero
    EXPECT_DOUBLE_EQ(dLargestCornerCosine(t.a, t.b, t.c), 1.0);
  }
}

TEST(TriangleGeometry, AreaIsTheSameBitsWhicheverWayTheCrossProductIsTaken) {
  // The filling solver's coefficients take the cross product with its operands swapped.
  const Vec3 p1{0.1234567, 2.3456789, -0.987654}, p2{1.7654321, 0.0012345, 0.5555555}, p3{-0.333333, 1.1111111, 2.2222222};
  EXPECT_EQ(dTriangleArea(p1, p2, p3), 0.5 * norm(cross(p2 - p1, p1 - p3)));
}

}  // namespace

namespace {

// The shape measures of the mesh checks: circumradius over inradius of a triangle (counted at
// 10 or more, or without area) and length over twice the bore of a runner (counted at 10 or
// less).
TEST(TriangleGeometry, AspectMeasuresOfTheMeshChecks) {
  double ratio = 0.0;
  ASSERT_TRUE(bTriangleAspectRatio(3, 4, 5, ratio));
  EXPECT_DOUBLE_EQ(ratio, 2.5);  // 60 / (4 * 3 * 2 * 1)
  ASSERT_TRUE(bTriangleAspectRatio(1, 1, 1, ratio));
  EXPECT_DOUBLE_EQ(ratio, 2.0);
  struct Case {
    const char* what;
    double a, b, c;
    bool poor;
  };
  const Case triangles[] = {
      {"3-4-5", 3, 4, 5, false},
      {"needle 1-1-1.9", 1, 1, 1.9, true},
      {"no area: 1-1-2", 1, 1, 2, true},
      {"two nodes in one place", 0, 1, 1, true},
      {"all nodes in one place", 0, 0, 0, true},
  };
  for (const Case& t : triangles) EXPECT_EQ(bPoorTriangle(t.a, t.b, t.c), t.poor) << t.what;
  EXPECT_TRUE(bShortRunner(5.0, 0.5));    // 5 / 1 = 5
  EXPECT_TRUE(bShortRunner(10.0, 0.5));   // exactly 10
  EXPECT_FALSE(bShortRunner(20.0, 0.5));  // 20
  EXPECT_FALSE(bShortRunner(5.0, 0.0));   // no bore: nothing to be short for, and no division
  EXPECT_FALSE(bShortRunner(0.0, 0.0));
}

}  // namespace
