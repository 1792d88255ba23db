// The 3-2-1 support: the automatic choice and its ties, the degenerate triangle, the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "supports.h"

namespace {

// A 3 x 3 grid of unit spacing, row by row: the centre is candidate 4, the corners 0, 2, 6, 8.
const std::vector<Vec3> kGrid = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                 {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}};

}  // namespace

// Node 1 the centre; node 2 the first (or last) of the four equally far corners; node 3,
// area |x - y|/2 with the diagonal, the last (or first) of the two corners off it.
TEST(Supports, AutomaticChoiceAndTieRules) {
  const struct {
    const char* name;
    std::vector<Vec3> nodes;
    SupportTies ties;
    SupportChoice expected;
  } cases[] = {
      {"grid, default ties", kGrid, {}, {4, 0, 6}},
      {"grid, reversed ties", kGrid, {Tie::last, Tie::last, Tie::first}, {4, 8, 2}},
      {"square: all four equally near the centroid", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {}, {0, 2, 3}},
      {"square, nearest tie to the last", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {Tie::last, Tie::first, Tie::last}, {3, 1, 2}},
      {"two nodes leave no third", {{0, 0, 0}, {1, 0, 0}}, {}, {0, 1, -1}},
  };
  for (const auto& c : cases) {
    const SupportChoice s = chooseSupports(c.nodes, c.ties);
    EXPECT_EQ(s.node1, c.expected.node1) << c.name;
    EXPECT_EQ(s.node2, c.expected.node2) << c.name;
    EXPECT_EQ(s.node3, c.expected.node3) << c.name;
  }
}

// Coincident, collinear and nearly collinear nodes cannot hold the part. The last case has a
// negative Heron radicand in floating point: the clamp gives area 0, not NaN.
TEST(Supports, DegenerateTrianglesGiveNoFrame) {
  const Vec3 cases[][3] = {
      {{1, 2, 3}, {1, 2, 3}, {4, 0, 1}},
      {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}},
      {{0, 0, 0}, {1, 0, 0}, {2, 1e-9, 0}},
      {{-3.7, 3.5, 2.6}, {-4.2, 3.5, 2.5}, {-5.25, 3.5, 2.29}},
  };
  for (const auto& t : cases) {
    const SupportTriangle s = supportTriangle(t[0], t[1], t[2]);
    EXPECT_TRUE(s.degenerate);
    EXPECT_FALSE(std::isnan(s.area));
    EXPECT_LE(s.area, kMinSupportArea);
  }
  const Vec3* t = cases[3];
  const double a = norm(t[1] - t[0]), b = norm(t[2] - t[0]), c = norm(t[2] - t[1]), s = (a + b + c) / 2;
  EXPECT_LT(s * (s - a) * (s - b) * (s - c), 0.0);
  EXPECT_EQ(dHeronArea(t[0], t[1], t[2]), 0.0);
  EXPECT_NEAR(dHeronArea({0, 0, 0}, {3, 0, 0}, {0, 4, 0}), 6.0, 1e-14);
}

// Axis 1 runs from node 1 to node 2, node 3 lies in the plane of axes 1 and 2 on the positive
// side of axis 2; the frame is orthonormal and right-handed.
TEST(Supports, FrameIsOrthonormalRightHandedAndHoldsTheNodes) {
  std::mt19937 random(41);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int trial = 0; trial < 20; ++trial) {
    const Vec3 p1{u(random), u(random), u(random)}, p2{u(random), u(random), u(random)}, p3{u(random), u(random), u(random)};
    const SupportTriangle s = supportTriangle(p1, p2, p3);
    ASSERT_FALSE(s.degenerate);
    const SupportFrame& f = s.frame;
    EXPECT_NEAR(dot(f.axis1, f.axis1), 1.0, 1e-14);
    EXPECT_NEAR(dot(f.axis2, f.axis2), 1.0, 1e-14);
    EXPECT_NEAR(dot(f.axis3, f.axis3), 1.0, 1e-14);
    EXPECT_NEAR(dot(f.axis1, f.axis2), 0.0, 1e-14);
    EXPECT_NEAR(dot(f.axis1, f.axis3), 0.0, 1e-14);
    EXPECT_NEAR(dot(f.axis2, f.axis3), 0.0, 1e-14);
    const Vec3 handed = cross(f.axis1, f.axis2) - f.axis3;
    EXPECT_NEAR(norm(handed), 0.0, 1e-14);
    EXPECT_NEAR(norm(cross(f.axis1, p2 - p1)), 0.0, 1e-13);
    EXPECT_GT(dot(f.axis1, p2 - p1), 0.0);
    EXPECT_NEAR(dot(f.axis3, p3 - p1), 0.0, 1e-13);
    EXPECT_GT(dot(f.axis2, p3 - p1), 0.0);
    EXPECT_NEAR(s.area, 0.5 * norm(cross(p2 - p1, p3 - p1)), 1e-12);
    const Vec3 g = frameToGlobal(f, {0.3, -0.2, 0.5});
    EXPECT_NEAR(dot(g, f.axis1), 0.3, 1e-15);
    EXPECT_NEAR(dot(g, f.axis2), -0.2, 1e-15);
    EXPECT_NEAR(dot(g, f.axis3), 0.5, 1e-15);
  }
}
