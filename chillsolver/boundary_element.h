#pragma once
// The view of one boundary element that the kernels read: its kind, its node positions, its
// normal or axis direction, its area or length and its radius. The solver gathers it from its
// model arrays (single-precision values held in doubles); the kernels see nothing else.
#include "vec3.h"

// Element kinds of the cooling programs.
constexpr int kMouldExterior = 0;
constexpr int kPartTriangle = 1;
constexpr int kRunner = 2;
constexpr int kCoolingSurface = 11;
constexpr int kChannel = 20;  // channel, baffle or bubbler

// Part triangles, cooling surfaces and the mould exterior are flat triangles; every other
// kind (runner, channel) is a line element, a thin cylinder around its axis.
inline bool bTriangleKind(int kind) {
  return kind == kMouldExterior || kind == kPartTriangle || kind == kCoolingSurface;
}

struct BoundaryElement {
  int kind = kMouldExterior;
  int number = 0;     // element number; a receiver and a source of one number are one element
  Vec3 node[3];       // node positions (cm); node[2] unused for a line element
  Vec3 normal;        // triangle: unit normal; line: unit direction from node 1 to node 2
  double size = 0;    // triangle: area (cm²); line: length (cm)
  double radius = 0;  // line: radius of the cylinder (cm)
};

// Mean of the element's two or three node positions.
inline Vec3 elementCentroid(const BoundaryElement& e) {
  if (!bTriangleKind(e.kind)) return {(e.node[0].x + e.node[1].x) / 2, (e.node[0].y + e.node[1].y) / 2,
                                      (e.node[0].z + e.node[1].z) / 2};
  return {(e.node[0].x + e.node[1].x + e.node[2].x) / 3, (e.node[0].y + e.node[1].y + e.node[2].y) / 3,
          (e.node[0].z + e.node[1].z + e.node[2].z) / 3};
}
