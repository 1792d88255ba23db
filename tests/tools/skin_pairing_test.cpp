#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "shell_shapes.h"
#include "skin_pairing.h"

namespace {

using examplejob::ShellShape;

std::array<double, 3> centroid(const ShellShape& s, int element) {
  const auto& e = s.elements[static_cast<std::size_t>(element - 1)];
  std::array<double, 3> c{};
  for (int n : {e.node1, e.node2, e.node3})
    for (int a = 0; a < 3; ++a) c[a] += s.nodes[static_cast<std::size_t>(n - 1)][a] / 3.0;
  return c;
}

// True when the point, projected along `axis`, lies in the projection of the triangle: the
// paired triangle is the one straight across the wall.
bool facesAlong(const ShellShape& s, int element, const std::array<double, 3>& point, int axis) {
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  const auto& e = s.elements[static_cast<std::size_t>(element - 1)];
  const auto& a = s.nodes[static_cast<std::size_t>(e.node1 - 1)];
  const auto& b = s.nodes[static_cast<std::size_t>(e.node2 - 1)];
  const auto& c = s.nodes[static_cast<std::size_t>(e.node3 - 1)];
  auto side = [&](const std::array<double, 3>& p, const std::array<double, 3>& q) {
    return (q[u] - p[u]) * (point[v] - p[v]) - (q[v] - p[v]) * (point[u] - p[u]);
  };
  const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  return (s1 >= -1e-12 && s2 >= -1e-12 && s3 >= -1e-12) || (s1 <= 1e-12 && s2 <= 1e-12 && s3 <= 1e-12);
}

TEST(SkinPairing, ParallelPlatesPairFacingTrianglesAtTheGap) {
  // The second plate once facing away from the first (outward normals) and once facing the
  // same way (an inconsistently oriented mesh): the pairing must not depend on it.
  for (bool flipUpper : {false, true}) {
    SCOPED_TRACE(flipUpper ? "upper plate flipped" : "outward normals");
    ShellShape plates = examplejob::parallelPlates(10.0, 4, 0.2);
    const int half = static_cast<int>(plates.elements.size()) / 2;
    if (flipUpper)
      for (int k = half; k < 2 * half; ++k) std::swap(plates.elements[k].node2, plates.elements[k].node3);
    const auto records = modelprep::pairSkinTriangles(examplejob::skinMesh(plates));
    ASSERT_EQ(records.size(), 64u);
    for (int k = 1; k <= 2 * half; ++k) {
      SCOPED_TRACE(k);
      const auto& r = records[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(r.element, k);
      EXPECT_EQ(r.pairedElement, k <= half ? k + half : k - half);
      EXPECT_NEAR(r.thickness, 0.2, 1e-12);
    }
  }
}

TEST(SkinPairing, ClosedBoxPairsEachWallWithTheFacingWall) {
  // Box 10 x 6 x 1.3 cm: the top and bottom skins are 1.3 apart, the side walls face the far
  // side wall across the box (10 or 6), and every partner lies straight across.
  const ShellShape box = examplejob::thinBox(10.0, 6.0, 1.3, 9, 5, 2);
  const auto records = modelprep::pairSkinTriangles(examplejob::skinMesh(box));
  const int faceZ = 2 * 9 * 5, faceX = 2 * 5 * 2, faceY = 2 * 2 * 9;
  ASSERT_EQ(records.size(), static_cast<std::size_t>(2 * (faceZ + faceX + faceY)));
  struct Wall {
    int first, count, axis;
    double across;
    int partnerFirst;
  };
  const Wall walls[] = {
      {1, faceZ, 2, 1.3, 1 + faceZ},
      {1 + faceZ, faceZ, 2, 1.3, 1},
      {1 + 2 * faceZ, faceX, 0, 10.0, 1 + 2 * faceZ + faceX},
      {1 + 2 * faceZ + faceX, faceX, 0, 10.0, 1 + 2 * faceZ},
      {1 + 2 * faceZ + 2 * faceX, faceY, 1, 6.0, 1 + 2 * faceZ + 2 * faceX + faceY},
      {1 + 2 * faceZ + 2 * faceX + faceY, faceY, 1, 6.0, 1 + 2 * faceZ + 2 * faceX},
  };
  for (const Wall& w : walls) {
    for (int k = w.first; k < w.first + w.count; ++k) {
      SCOPED_TRACE(k);
      const auto& r = records[static_cast<std::size_t>(k - 1)];
      EXPECT_NEAR(r.thickness, w.across, 1e-9);
      ASSERT_GE(r.pairedElement, w.partnerFirst);
      ASSERT_LT(r.pairedElement, w.partnerFirst + w.count);
      EXPECT_TRUE(facesAlong(box, static_cast<int>(r.pairedElement), centroid(box, k), w.axis));
    }
  }
}

TEST(SkinPairing, RunnersKeepTheirDiameterAndTiltedOrFlatFacesStayUnpaired) {
  ShellShape shape = examplejob::parallelPlates(2.0, 1, 0.2);  // 4 triangles
  // A triangle above the plates tilted by 50 degrees (|cos| = 0.64 < 0.7) lies across the
  // outward rays of the upper plate: it must not become their partner, nor they its.
  const double c = std::cos(50.0 * M_PI / 180.0), s = std::sin(50.0 * M_PI / 180.0);
  const int t1 = shape.addNode(-2.0, -2.0, 0.5);
  const int t2 = shape.addNode(8.0, -2.0, 0.5);
  const int t3 = shape.addNode(-2.0, -2.0 + 10.0 * c, 0.5 + 10.0 * s);
  shape.elements.push_back({t1, t2, t3, 0.0, 0});
  // A zero-area triangle and a sprue of two segments with diameter 0.45.
  shape.elements.push_back({1, 2, 2, 0.0, 0});
  examplejob::addRunner(shape, 1, 0.0, 0.0, -1.0, 2.0, 2, 0.45);
  const auto records = modelprep::pairSkinTriangles(examplejob::skinMesh(shape));
  ASSERT_EQ(records.size(), 8u);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(records[k - 1].thickness, 0.2, 1e-12) << k;  // plates
  EXPECT_EQ(records[4].pairedElement, 0);  // the tilted triangle
  EXPECT_EQ(records[4].thickness, 0.0);
  EXPECT_EQ(records[5].pairedElement, 0);  // no area, no normal
  EXPECT_EQ(records[5].thickness, 0.0);
  for (int k = 7; k <= 8; ++k) {
    EXPECT_EQ(records[k - 1].pairedElement, 0);
    EXPECT_EQ(records[k - 1].thickness, 0.45);
  }
}

}  // namespace
