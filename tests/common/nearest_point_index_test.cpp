// The nearest-point index against a scan of all points in ascending number with a strict "<".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "nearest_point_index.h"

namespace {

int scanNearest(const std::vector<Vec3>& points, const std::vector<int>& numbers, Vec3 q) {
  // Candidates in ascending number: a later one replaces only when strictly nearer.
  std::vector<size_t> order(points.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return numbers[a] < numbers[b]; });
  int best = -1;
  double bestDistance = INFINITY;
  for (size_t i : order) {
    const double d = NearestPointIndex::distance(q, points[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = numbers[i];
    }
  }
  return best;
}

}  // namespace

// Clouds with repeated points (ties of exactly equal distance), points on a lattice (many
// equal distances to lattice queries), numbers not in point order; queries at random, at the
// points themselves and on the lattice.
TEST(NearestPointIndex, EqualsTheScanOnRandomCloudsWithDuplicates) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> lattice(-3, 3);
  for (int cloud = 0; cloud < 20; ++cloud) {
    const int n = 1 + cloud * 37;
    std::vector<Vec3> points;
    for (int i = 0; i < n; ++i) {
      if (cloud % 2 == 0 && i > 0 && i % 3 == 0) {
        points.push_back(points[static_cast<size_t>(i / 2)]);
      } else if (cloud % 4 == 1) {
        points.push_back({0.25 * lattice(random), 0.25 * lattice(random), 0.25 * lattice(random)});
      } else {
        points.push_back({u(random), u(random), u(random)});
      }
    }
    std::vector<int> numbers(points.size());
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int>(1000 - 3 * i);
    std::shuffle(numbers.begin(), numbers.end(), random);
    const NearestPointIndex index(points, numbers);
    for (int q = 0; q < 200; ++q) {
      Vec3 query;
      if (q % 3 == 0) query = points[static_cast<size_t>(q) % points.size()];
      else if (q % 3 == 1) query = {0.125 * lattice(random), 0.125 * lattice(random), 0.25 * lattice(random)};
      else query = {1.5 * u(random), 1.5 * u(random), 1.5 * u(random)};
      ASSERT_EQ(index.nearest(query), scanNearest(points, numbers, query)) << "cloud " << cloud << " query " << q;
    }
  }
  EXPECT_EQ(NearestPointIndex({}, {}).nearest({0, 0, 0}), -1);
}
