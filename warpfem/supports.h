#pragma once
// 3-2-1 support of a free part: three nodes hold it against rigid motion. Node 1 keeps all
// three displacement components, node 2 moves only along axis 1 (from node 1 to node 2), node 3
// only in the plane of the three nodes; the frame is right-handed and orthonormal.
#include <span>

#include "vec3.h"

// Ties among equally good candidates: the first in candidate order, or the last.
enum class Tie { first, last };
struct SupportTies {
  Tie nearest = Tie::first;   // node 1, nearest to the candidates' centroid
  Tie farthest = Tie::first;  // node 2, farthest from node 1
  Tie widest = Tie::last;     // node 3, largest triangle with nodes 1 and 2
};

// Indices into the candidate list, -1 where fewer than three candidates leave none.
struct SupportChoice {
  int node1 = -1, node2 = -1, node3 = -1;
};
// Node 1 nearest to the centroid; node 2, among the others, farthest from node 1; node 3,
// among the rest, the one whose triangle with nodes 1 and 2 has the largest Heron area.
SupportChoice chooseSupports(std::span<const Vec3> candidates, const SupportTies& ties = {});

// Heron's area from the three side lengths; the radicand s(s - a)(s - b)(s - c) is clamped at
// 0, so nearly collinear points give 0 rather than NaN.
double dHeronArea(Vec3 a, Vec3 b, Vec3 c);

// A support triangle of this area (cm²) or less cannot hold the part (D5014 for the caller).
inline constexpr double kMinSupportArea = 1e-8;

struct SupportFrame {
  Vec3 axis1, axis2, axis3;
};
struct SupportTriangle {
  double area = 0.0;
  bool degenerate = true;  // area <= kMinSupportArea; the frame is then not formed
  SupportFrame frame;
};
// axis 1 = (P2 - P1)/|P2 - P1|; axis 3 = (P2 - P1) x (P3 - P1) normalised; axis 2 = axis 3 x
// (P2 - P1) normalised.
SupportTriangle supportTriangle(Vec3 p1, Vec3 p2, Vec3 p3);

// The global displacement of frame components d: d.x axis 1 + d.y axis 2 + d.z axis 3.
inline Vec3 frameToGlobal(const SupportFrame& f, Vec3 d) {
  return d.x * f.axis1 + d.y * f.axis2 + d.z * f.axis3;
}
