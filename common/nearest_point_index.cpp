#include "nearest_point_index.h"

#include <algorithm>
#include <cmath>

NearestPointIndex::NearestPointIndex(const std::vector<Vec3>& points, const std::vector<int>& numbers) {
  const int n = static_cast<int>(points.size());
  nodes_.resize(static_cast<size_t>(n));
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    order[static_cast<size_t>(i)] = i;
    nodes_[static_cast<size_t>(i)].p = points[static_cast<size_t>(i)];
    nodes_[static_cast<size_t>(i)].number = numbers[static_cast<size_t>(i)];
  }
  root_ = build(order, 0, n, 0);
}

int NearestPointIndex::build(std::vector<int>& order, int begin, int end, int depth) {
  if (begin >= end) return -1;
  // Split along the axis of the widest spread of this box of points.
  Vec3 lo = nodes_[static_cast<size_t>(order[static_cast<size_t>(begin)])].p, hi = lo;
  for (int i = begin + 1; i < end; ++i) {
    const Vec3 p = nodes_[static_cast<size_t>(order[static_cast<size_t>(i)])].p;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const Vec3 spread = hi - lo;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
  (void)depth;
  const int mid = begin + (end - begin) / 2;
  std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end, [&](int a, int b) {
    const double ca = component(nodes_[static_cast<size_t>(a)].p, axis);
    const double cb = component(nodes_[static_cast<size_t>(b)].p, axis);
    return ca < cb || (ca == cb && a < b);
  });
  const int at = order[static_cast<size_t>(mid)];
  Node& node = nodes_[static_cast<size_t>(at)];
  node.axis = axis;
  node.left = build(order, begin, mid, depth + 1);
  nodes_[static_cast<size_t>(at)].right = build(order, mid + 1, end, depth + 1);
  return at;
}

void NearestPointIndex::search(int at, Vec3 q, double& best, int& bestNumber) const {
  if (at < 0) return;
  const Node& node = nodes_[static_cast<size_t>(at)];
  const double d = distance(q, node.p);
  if (d < best || (d == best && node.number < bestNumber)) {
    best = d;
    bestNumber = node.number;
  }
  const double offset = component(q, node.axis) - component(node.p, node.axis);
  const int nearSide = offset < 0 ? node.left : node.right;
  const int farSide = offset < 0 ? node.right : node.left;
  search(nearSide, q, best, bestNumber);
  // A point beyond the splitting plane is at least |offset| away. The margin covers the
  // rounding of the distance's square root, so a point at the same rounded distance (a tie
  // that a lower number may win) is never passed over.
  if (std::fabs(offset) <= best * (1.0 + 1e-12) + 1e-300) search(farSide, q, best, bestNumber);
}

int NearestPointIndex::nearest(Vec3 q) const {
  double best = INFINITY;
  int bestNumber = -1;
  search(root_, q, best, bestNumber);
  return bestNumber;
}
