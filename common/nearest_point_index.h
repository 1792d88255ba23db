#pragma once
// Nearest-point search over a fixed set of numbered points (a k-d tree). The answer is the one
// a scan of the points in ascending number gives when it keeps a point only when it is
// strictly nearer than the best so far: the nearest point, and among points at the same
// distance the lowest number. Distances are Euclidean, computed as sqrt(dx² + dy² + dz²) in
// that order, so ties are ties of the same rounded value as in the scan.
//
// Building costs O(n log n), a query about O(log n) on spread points.
#include <cmath>
#include <vector>

#include "vec3.h"

class NearestPointIndex {
 public:
  // points[i] carries the number numbers[i]; numbers need not be sorted or contiguous.
  NearestPointIndex(const std::vector<Vec3>& points, const std::vector<int>& numbers);

  // The number of the nearest point to q, the lowest number on a tie; -1 when the set is empty.
  int nearest(Vec3 q) const;

  static double distance(Vec3 a, Vec3 b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }

 private:
  struct Node {
    Vec3 p;
    int number = 0;
    int axis = 0;
    int left = -1, right = -1;  // children in nodes_
  };
  int build(std::vector<int>& order, int begin, int end, int depth);
  void search(int node, Vec3 q, double& best, int& bestNumber) const;

  std::vector<Node> nodes_;
  int root_ = -1;
};
