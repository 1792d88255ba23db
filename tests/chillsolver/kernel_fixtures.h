#pragma once
// Hand-built boundary elements for the kernel tests: triangles and line elements with their
// area or length and normal or direction rounded to single precision as the model holds them,
// closed triangulated surfaces (icosphere, box) and a thin-box part with channels in a box.
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "boundary_element.h"
#include "shell_shapes.h"

namespace kernelfixtures {

inline Vec3 rounded(Vec3 v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// A triangle with the right-hand normal of P1 P2 P3.
inline BoundaryElement triangle(int kind, int number, Vec3 p1, Vec3 p2, Vec3 p3) {
  BoundaryElement e;
  e.kind = kind;
  e.number = number;
  e.node[0] = p1;
  e.node[1] = p2;
  e.node[2] = p3;
  const Vec3 n = cross(p2 - p1, p3 - p1);
  e.size = static_cast<float>(norm(n) / 2);
  e.normal = rounded((1.0 / norm(n)) * n);
  return e;
}

inline BoundaryElement line(int kind, int number, Vec3 p1, Vec3 p2, double radius) {
  BoundaryElement e;
  e.kind = kind;
  e.number = number;
  e.node[0] = p1;
  e.node[1] = p2;
  e.size = static_cast<float>(norm(p2 - p1));
  e.normal = rounded((1.0 / norm(p2 - p1)) * (p2 - p1));
  e.radius = static_cast<float>(radius);
  return e;
}

// The icosahedron subdivided `levels` times (20 * 4^levels triangles), vertices on the sphere
// of the given radius about the origin, normals outward.
inline std::vector<BoundaryElement> icosphere(int levels, double radius, int kind = kCoolingSurface) {
  const double t = (1.0 + std::sqrt(5.0)) / 2;
  std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (Vec3& p : v) p = (1.0 / norm(p)) * p;
  std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (int level = 0; level < levels; ++level) {
    std::map<std::pair<int, int>, int> middle;
    auto mid = [&](int a, int b) {
      auto [it, fresh] = middle.try_emplace({std::min(a, b), std::max(a, b)}, 0);
      if (fresh) {
        const Vec3 m = 0.5 * (v[a] + v[b]);
        v.push_back((1.0 / norm(m)) * m);
        it->second = static_cast<int>(v.size()) - 1;
      }
      return it->second;
    };
    std::vector<std::array<int, 3>> finer;
    for (auto [a, b, c] : faces) {
      const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      finer.push_back({a, ab, ca});
      finer.push_back({b, bc, ab});
      finer.push_back({c, ca, bc});
      finer.push_back({ab, bc, ca});
    }
    faces = std::move(finer);
  }
  std::vector<BoundaryElement> elements;
  for (auto [a, b, c] : faces)
    elements.push_back(triangle(kind, static_cast<int>(elements.size()) + 1, radius * v[a], radius * v[b],
                                radius * v[c]));
  return elements;
}

inline Vec3 shapeNode(const examplejob::ShellShape& shape, int n) {
  const auto& p = shape.nodes[static_cast<std::size_t>(n - 1)];
  return {p[0], p[1], p[2]};
}

// The triangles of a shell shape, numbered on from `firstNumber`.
inline std::vector<BoundaryElement> shapeTriangles(const examplejob::ShellShape& shape, int kind, int firstNumber) {
  std::vector<BoundaryElement> elements;
  for (const auto& s : shape.elements)
    elements.push_back(triangle(kind, firstNumber + static_cast<int>(elements.size()), shapeNode(shape, s.node1),
                                shapeNode(shape, s.node2), shapeNode(shape, s.node3)));
  return elements;
}

// A thin-box part lx x ly x lz (outward normals of its skin), `channels` straight channels of
// radius 0.3 cm in `segments` elements each running along x at 1.5 cm below the part, and a
// mould box of 12 triangles 40 part sizes out, normals outward: every kind of element once at
// least (runners along one edge of the part when `runnerSegments` > 0).
struct MouldCase {
  std::vector<BoundaryElement> elements;
};

inline MouldCase thinBoxMould(double lx, double ly, double lz, int nx, int ny, int nz, int channels, int segments,
                              int runnerSegments = 0) {
  MouldCase c;
  auto& e = c.elements;
  e = shapeTriangles(examplejob::thinBox(lx, ly, lz, nx, ny, nz), kPartTriangle, 1);
  auto next = [&] { return static_cast<int>(e.size()) + 1; };
  for (int s = 0; s < runnerSegments; ++s)
    e.push_back(line(kRunner, next(), {lx * s / runnerSegments, -0.5, lz / 2},
                     {lx * (s + 1) / runnerSegments, -0.5, lz / 2}, 0.2));
  for (int k = 0; k < channels; ++k) {
    const double y = ly * (k + 0.5) / channels;
    for (int s = 0; s < segments; ++s)
      e.push_back(line(kChannel, next(), {-1.0 + (lx + 2.0) * s / segments, y, -1.5},
                       {-1.0 + (lx + 2.0) * (s + 1) / segments, y, -1.5}, 0.3));
  }
  const double half = 40.0 * std::sqrt(lx * lx + ly * ly + lz * lz) / 2;
  const Vec3 centre = {lx / 2, ly / 2, lz / 2};
  for (const BoundaryElement& t : shapeTriangles(examplejob::thinBox(2 * half, 2 * half, 2 * half, 1, 1, 1),
                                                 kMouldExterior, next())) {
    BoundaryElement moved = t;
    for (Vec3& p : moved.node) p = p + Vec3{centre.x - half, centre.y - half, centre.z - half};
    e.push_back(moved);
  }
  return c;
}

}  // namespace kernelfixtures
