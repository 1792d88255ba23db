/*
 * Checks the mesh builders and the geometry file writer that other tests take their input from.
 * The box is judged by properties computed from its nodes and triangles, so its whole node and
 * triangle list needn't be spelled out; the file writer is judged by exact bytes. Elements name
 * their nodes from 1 while the vectors start at 0, hence the shift by one in each lookup. The box
 * checks run for both orientations and both face orders, and the writer gets one shape with two
 * sets of options.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>

#include "shell_shapes.h"

namespace {

using examplejob::ShellShape;

TEST(ShellShapes, ThinBoxIsAClosedSkinEnclosingTheBoxWithEitherFaceFirst) {
  // The divergence theorem over the skin gives +V with outward normals and -V with inward
  // ones; every edge is met once in each direction; the first large face's nodes are numbered
  // row by row from 1 and its triangle k lies straight across from triangle k of the other.
  struct Case {
    examplejob::BoxOptions options;
    double signedVolume;
  };
  // Three different lengths make a swap of axes show up in the coordinates.
  const double lx = 3.0, ly = 2.0, lz = 1.5;
  const int nx = 3, ny = 2, nz = 3;
  for (const Case& c : {Case{{.outward = true, .topFirst = false}, lx * ly * lz},
                        Case{{.outward = false, .topFirst = false}, -lx * ly * lz},
                        Case{{.outward = true, .topFirst = true}, lx * ly * lz},
                        Case{{.outward = false, .topFirst = true}, -lx * ly * lz}}) {
    SCOPED_TRACE(std::string(c.options.outward ? "outward" : "inward") + (c.options.topFirst ? ", top first" : ""));
    const ShellShape box = examplejob::thinBox(lx, ly, lz, nx, ny, nz, c.options);
    // Surface lattice points: two full faces and the rings of nz - 1 levels between them.
    ASSERT_EQ(box.nodes.size(), static_cast<std::size_t>(2 * (nx + 1) * (ny + 1) + (nz - 1) * 2 * (nx + ny)));
    // Each lattice rectangle gives two triangles and each wall has an opposite twin: 4 * (6 + 6 +
    // 9) = 84 triangles, on 24 + 20 = 44 nodes.
    ASSERT_EQ(box.elements.size(), static_cast<std::size_t>(4 * (nx * ny + ny * nz + nz * nx)));

    auto at = [&](int n) { return box.nodes[static_cast<std::size_t>(n - 1)]; };
    double volume = 0.0;
    std::map<std::pair<int, int>, int> edges;  // directed edge -> times met
    for (const auto& e : box.elements) {
      const auto a = at(e.node1), b = at(e.node2), p = at(e.node3);
      // The signed volume of the tetrahedron from the origin to the triangle, a · (b × p) / 6.
      // Over a closed skin the parts outside the box cancel, and swapping two nodes of a triangle
      // turns its sign.
      volume += (a[0] * (b[1] * p[2] - b[2] * p[1]) - a[1] * (b[0] * p[2] - b[2] * p[0]) +
                 a[2] * (b[0] * p[1] - b[1] * p[0])) /
                6.0;
      for (auto [from, to] : {std::pair{e.node1, e.node2}, {e.node2, e.node3}, {e.node3, e.node1}}) ++edges[{from, to}];
    }
    EXPECT_NEAR(volume, c.signedVolume, 1e-12);
    // A directed edge met twice means a flipped or doubled triangle, and one without its reverse
    // means a hole. The volume alone could miss such errors where they cancel.
    for (const auto& [edge, count] : edges) {
      EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
      EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
    }

    const double firstZ = c.options.topFirst ? lz : 0.0, secondZ = lz - firstZ;
    for (int face = 0; face < 2; ++face)
      for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
          // For example face 1, j = 1, i = 2 is node 12 + 4 + 2 + 1 = 19, at x = 2 and y = 1. The
          // coordinates are compared exactly, without tolerance.
          const auto p = at(face * (nx + 1) * (ny + 1) + j * (nx + 1) + i + 1);
          EXPECT_EQ(p, (std::array<double, 3>{i * lx / nx, j * ly / ny, face == 0 ? firstZ : secondZ}));
        }
    const int faceTriangles = 2 * nx * ny;
    for (int k = 0; k < faceTriangles; ++k) {
      const auto& e = box.elements[static_cast<std::size_t>(k)];
      const auto& f = box.elements[static_cast<std::size_t>(k + faceTriangles)];
      for (int axis = 0; axis < 2; ++axis) {
        // The corner sums are three times the centroid and don't depend on the order of the nodes,
        // which may differ between the two faces.
        EXPECT_DOUBLE_EQ(at(e.node1)[axis] + at(e.node2)[axis] + at(e.node3)[axis],
                         at(f.node1)[axis] + at(f.node2)[axis] + at(f.node3)[axis]);
      }
      EXPECT_EQ(at(e.node1)[2], firstZ);
      EXPECT_EQ(at(f.node1)[2], secondZ);
    }
  }
}

TEST(ShellShapes, GeometryFileBytesWithFactorsTitleAndCorrection) {
  ShellShape s;
  s.addNode(0.0, 0.0, 0.0);
  s.addNode(1.0, 0.0, 0.0);
  s.addNode(0.0, 1.0, 0.0);
  s.elements.push_back({1, 2, 3, 0.2, 0});
  examplejob::addRunner(s, 1, 0.0, 0.0, -1.0, 0.5, 1, 0.4);
  // Index 3 is node 4, the free end that the runner has just added; its code appears in the last
  // column of that node's record.
  s.boundaryCodes[3] = 2;
  // Lengths are divided by their factor: thickness 0.2 / 2 = 0.1, diameter 0.4 / 2 = 0.2,
  // coordinate 1 / 0.1 = 10. The runner is an element whose third node is 0.
  EXPECT_EQ(examplejob::geometryFileText(s, {.thicknessFactor = 2.0, .coordinateFactor = 0.1}),
            "/*>>> [ Mesh Output for R3.0 ] <<<*/\n"
            "     2      4  2.000000  0.100000\n"
            "      1      1      2      3  0.100000    0   0   0\n"
            "      2      1      4      0  0.200000    0   0   0\n"
            "      1    0.000000    0.000000    0.000000      0\n"
            "      2    10.000000    0.000000    0.000000      0\n"
            "      3    0.000000    10.000000    0.000000      0\n"
            "      4    0.000000    0.000000    -5.000000      2\n");
  // Without factors both are 1 and the lengths stand unscaled. The correction adds a last column
  // to the element records only, and the title replaces the default first line.
  EXPECT_EQ(examplejob::geometryFileText(s, {.correction = 1.0, .title = "/* a triangle and a runner */"}),
            "/* a triangle and a runner */\n"
            "     2      4  1.000000  1.000000\n"
            "      1      1      2      3  0.200000    0   0   0  1.000000\n"
            "      2      1      4      0  0.400000    0   0   0  1.000000\n"
            "      1    0.000000    0.000000    0.000000      0\n"
            "      2    1.000000    0.000000    0.000000      0\n"
            "      3    0.000000    1.000000    0.000000      0\n"
            "      4    0.000000    0.000000    -0.500000      2\n");
}

}  // namespace
