/*
 * Picks three support nodes greedily and builds a local frame from three points. Each choice in
 * chooseSupports depends on the earlier ones, and both halves measure triangles with dHeronArea.
 */
#include "supports.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whether a candidate of score `value` replaces the best so far (`larger` for a maximum).
bool bReplaces(double value, double best, bool larger, Tie tie) {
  // With scores 5, 5 the strict test keeps the earlier candidate, while the inclusive one moves to
  // the later.
  if (larger) return tie == Tie::first ? value > best : value >= best;
  return tie == Tie::first ? value < best : value <= best;
}

}  // namespace

double dHeronArea(Vec3 p, Vec3 q, Vec3 r) {
  const double a = norm(q - p), b = norm(r - p), c = norm(r - q);
  const double s = (a + b + c) / 2.0;
  return std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c)));
}

SupportChoice chooseSupports(std::span<const Vec3> x, const SupportTies& ties) {
  SupportChoice choice;
  const int n = static_cast<int>(x.size());
  if (n == 0) return choice;
  Vec3 centroid;
  for (const Vec3& p : x) centroid = centroid + p;
  centroid = (1.0 / n) * centroid;

  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i) {
    const double d = norm(x[i] - centroid);
    if (choice.node1 < 0 || bReplaces(d, best, false, ties.nearest)) choice.node1 = i, best = d;
  }
  // Starting below zero lets a candidate coincident with node 1, at distance 0, still be chosen.
  best = -1.0;
  for (int i = 0; i < n; ++i) {
    if (i == choice.node1) continue;
    const double d = norm(x[i] - x[choice.node1]);
    if (bReplaces(d, best, true, ties.farthest)) choice.node2 = i, best = d;
  }
  if (choice.node2 < 0) return choice;
  // Collinear candidates with area 0 are likewise accepted; the degeneracy test is left to
  // supportTriangle.
  best = -1.0;
  for (int i = 0; i < n; ++i) {
    if (i == choice.node1 || i == choice.node2) continue;
    const double area = dHeronArea(x[choice.node1], x[choice.node2], x[i]);
    if (bReplaces(area, best, true, ties.widest)) choice.node3 = i, best = area;
  }
  return choice;
}

SupportTriangle supportTriangle(Vec3 p1, Vec3 p2, Vec3 p3) {
  SupportTriangle t;
  t.area = dHeronArea(p1, p2, p3);
  t.degenerate = !(t.area > kMinSupportArea);
  // If p1 equals p2 the area is 0 and this return comes before the division by |u|.
  if (t.degenerate) return t;
  const Vec3 u = p2 - p1;
  t.frame.axis1 = (1.0 / norm(u)) * u;
  const Vec3 normal = cross(u, p3 - p1);
  t.frame.axis3 = (1.0 / norm(normal)) * normal;
  // The operand order makes the frame right-handed: u = (2, 0, 0) and axis 3 = (0, 0, 1) give (0,
  // 2, 0), so axis 2 is +y.
  const Vec3 inPlane = cross(t.frame.axis3, u);
  t.frame.axis2 = (1.0 / norm(inPlane)) * inPlane;
  return t;
}
