/*
 * Finds, for a triangle of a shell mesh, the triangle facing it across the wall and the distance
 * between them. pairSkinTriangles first turns the elements into triangles with unit normals, then
 * builds one grid over them, then casts two rays per triangle through that grid and keeps the
 * nearer hit. The grid is not changed after its constructor, so the parallel loop shares it
 * without locks. Triangle indices count from 0 and match the element positions, while the records
 * carry element numbers from 1.
 */
#include "skin_pairing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "vec3.h"

namespace modelprep {

namespace {

using Vec = Vec3;
using Axes = std::array<double, 3>;

struct Triangle {
  Vec p1, p2, p3;
  Vec normal;          // unit normal of the node order 1, 2, 3
  bool usable = false; // has an area
};

// Uniform grid over the bounding box of the triangles; cell c lists the triangles whose
// bounding box overlaps it (compressed rows).
class TriangleGrid {
 public:
  // Keeps a reference to the triangles, not a copy, so the vector must outlive the grid and must
  // not change while the grid is in use.
  explicit TriangleGrid(const std::vector<Triangle>& triangles) : triangles_(triangles) {
    lo_.fill(std::numeric_limits<double>::max());
    Axes hi;
    hi.fill(-std::numeric_limits<double>::max());
    double edgeSum = 0;
    std::size_t usable = 0;
    for (const Triangle& t : triangles_) {
      if (!t.usable) continue;
      ++usable;
      for (const Vec* p : {&t.p1, &t.p2, &t.p3})
        for (int a = 0; a < 3; ++a) {
          lo_[a] = std::min(lo_[a], component(*p, a));
          hi[a] = std::max(hi[a], component(*p, a));
        }
      edgeSum += norm(t.p2 - t.p1) + norm(t.p3 - t.p2) + norm(t.p1 - t.p3);
    }
    // Leaves start_ empty, which nearestHit reads as a grid without triangles.
    if (usable == 0) return;
    // Pad the box so that points on its faces fall inside a cell.
    Axes span = {hi[0] - lo_[0], hi[1] - lo_[1], hi[2] - lo_[2]};
    const double diagonal = norm({span[0], span[1], span[2]});
    // A flat model has no extent along one axis; the padding gives that axis a positive size, so
    // the later divisions by size_ stay finite.
    const double pad = 1e-6 * diagonal + 1e-12;
    for (int a = 0; a < 3; ++a) {
      lo_[a] -= pad;
      span[a] += 2 * pad;
    }
    // Cells of about one mean edge length, but no more cells than twice the triangles.
    double cell = std::max(edgeSum / (3.0 * static_cast<double>(usable)), 1e-9 * diagonal + 1e-12);
    const double cellLimit = 2.0 * static_cast<double>(usable) + 8.0;
    // Coarsens the cells by a quarter until their number fits the limit. The loop ends because
    // every dimension finally drops to 1, and the cap of 1e6 is applied before the conversion to
    // int so that it cannot overflow.
    for (;;) {
      double cells = 1;
      for (int a = 0; a < 3; ++a) {
        dims_[a] = static_cast<int>(std::min(std::ceil(span[a] / cell), 1e6));
        dims_[a] = std::max(dims_[a], 1);
        cells *= dims_[a];
      }
      if (cells <= cellLimit) break;
      cell *= 1.25;
    }
    // The rounded-up cell counts no longer match the trial edge length, so the size is taken anew
    // to make the cells fill the padded box exactly.
    for (int a = 0; a < 3; ++a) size_[a] = span[a] / dims_[a];

    const std::size_t cellCount = static_cast<std::size_t>(dims_[0]) * dims_[1] * dims_[2];
    start_.assign(cellCount + 1, 0);
    // Two sweeps over the triangles: count the entries of every cell, then place them; the
    // rows list their triangles in increasing element order.
    for (int sweep = 0; sweep < 2; ++sweep) {
      std::vector<std::size_t> fill;
      if (sweep == 1) {
        // Turns the counts, stored one place ahead, into row starts: counts 2, 0, 3 give starts 0,
        // 2, 2, 5, so cell 1 is empty and cell 2 owns items 2 to 4.
        for (std::size_t c = 0; c < cellCount; ++c) start_[c + 1] += start_[c];
        items_.resize(start_[cellCount]);
        // The next free slot of each row; it is a copy because start_ must keep the row bounds for
        // the lookups.
        fill.assign(start_.begin(), start_.end() - 1);
      }
      for (std::size_t k = 0; k < triangles_.size(); ++k) {
        const Triangle& t = triangles_[k];
        if (!t.usable) continue;
        std::array<int, 3> from, to;
        for (int a = 0; a < 3; ++a) {
          const double c1 = component(t.p1, a), c2 = component(t.p2, a), c3 = component(t.p3, a);
          // The bounding box may cover cells the triangle itself misses. That costs extra tests in
          // nearestHit but cannot lose a hit.
          from[a] = cellIndex(a, std::min({c1, c2, c3}));
          to[a] = cellIndex(a, std::max({c1, c2, c3}));
        }
        for (int i = from[0]; i <= to[0]; ++i)
          for (int j = from[1]; j <= to[1]; ++j)
            for (int l = from[2]; l <= to[2]; ++l) {
              const std::size_t c = flat(i, j, l);
              if (sweep == 0)
                ++start_[c + 1];
              else
                items_[fill[c]++] = static_cast<int>(k);
            }
      }
    }
  }

  // The nearest triangle other than `self` hit by the ray origin + s * direction (s > minimum
  // distance) whose normal makes |cos| >= kOppositeSkinCosine with `normal`; -1 when none.
  int nearestHit(const Vec& origin, const Vec& direction, int self, const Vec& normal, double& distance) const {
    int best = -1;
    distance = std::numeric_limits<double>::infinity();
    if (start_.empty()) return best;
    std::array<int, 3> cell, step;
    Axes next, delta;
    for (int a = 0; a < 3; ++a) {
      const double o = component(origin, a), d = component(direction, a);
      cell[a] = cellIndex(a, o);
      if (d > 0) {
        step[a] = 1;
        // next is the ray parameter at which the ray leaves the current cell along this axis,
        // delta the parameter needed to cross one cell. With lo 0, size 2, origin 3 and direction
        // 0.5 the cell is 1, next is (4 - 3) / 0.5 = 2 and delta is 4.
        next[a] = (lo_[a] + (cell[a] + 1) * size_[a] - o) / d;
        delta[a] = size_[a] / d;
      } else if (d < 0) {
        step[a] = -1;
        next[a] = (lo_[a] + cell[a] * size_[a] - o) / d;
        delta[a] = -size_[a] / d;
      } else {
        step[a] = 0;
        next[a] = delta[a] = std::numeric_limits<double>::infinity();
      }
    }
    // Scaled to the cell size; it rejects hits at the origin itself, such as a triangle lying on
    // top of the starting one.
    const double minimum = 1e-9 * (size_[0] + size_[1] + size_[2]);
    for (;;) {
      const std::size_t c = flat(cell[0], cell[1], cell[2]);
      for (std::size_t k = start_[c]; k < start_[c + 1]; ++k) {
        const int candidate = items_[k];
        if (candidate == self) continue;
        const Triangle& t = triangles_[static_cast<std::size_t>(candidate)];
        if (std::fabs(dot(normal, t.normal)) < kOppositeSkinCosine) continue;
        double s;
        if (!intersect(origin, direction, t, s) || s <= minimum) continue;
        // Between equal distances the lower index wins, so a ray through an edge shared by two
        // triangles chooses by number and not by list order.
        if (s < distance || (s == distance && candidate < best)) {
          distance = s;
          best = candidate;
        }
      }
      const int axis = next[0] <= next[1] ? (next[0] <= next[2] ? 0 : 2) : (next[1] <= next[2] ? 1 : 2);
      // Every triangle of a later cell lies beyond this cell's exit along the ray.
      if (distance <= next[axis]) break;
      cell[axis] += step[axis];
      // A step of 0 is chosen only if no axis advances; otherwise the walk ends once it leaves the
      // grid.
      if (step[axis] == 0 || cell[axis] < 0 || cell[axis] >= dims_[axis]) break;
      next[axis] += delta[axis];
    }
    return best;
  }

 private:
  int cellIndex(int axis, double value) const {
    const int i = static_cast<int>(std::floor((value - lo_[axis]) / size_[axis]));
    return std::clamp(i, 0, dims_[axis] - 1);
  }
  std::size_t flat(int i, int j, int l) const {
    return (static_cast<std::size_t>(l) * dims_[1] + j) * dims_[0] + i;
  }

  // Moller-Trumbore ray-triangle test; the barycentric bounds carry a small tolerance so that
  // a ray through a shared edge or node still meets one of the triangles there.
  static bool intersect(const Vec& origin, const Vec& direction, const Triangle& t, double& s) {
    constexpr double tolerance = 1e-9;
    const Vec e1 = t.p2 - t.p1;
    const Vec e2 = t.p3 - t.p1;
    const Vec p = cross(direction, e2);
    const double det = dot(e1, p);
    // The determinant vanishes when the ray runs parallel to the triangle's plane, where the
    // division below would fail.
    if (std::fabs(det) < 1e-300) return false;
    const double inverse = 1.0 / det;
    const Vec q = origin - t.p1;
    const double u = dot(q, p) * inverse;
    if (u < -tolerance || u > 1 + tolerance) return false;
    const Vec r = cross(q, e1);
    const double v = dot(direction, r) * inverse;
    if (v < -tolerance || u + v > 1 + tolerance) return false;
    // The parameter counts lengths of the direction vector, so it is a distance in cm only because
    // the caller passes unit normals.
    s = dot(e2, r) * inverse;
    return true;
  }

  const std::vector<Triangle>& triangles_;
  Axes lo_{}, size_{1, 1, 1};
  std::array<int, 3> dims_{1, 1, 1};
  std::vector<std::size_t> start_;
  std::vector<int> items_;
};

}  // namespace

std::vector<ModelPrepRecord> pairSkinTriangles(const SkinMesh& mesh) {
  const std::size_t count = mesh.elements.size();
  auto position = [&mesh](int node) {
    const std::size_t i = static_cast<std::size_t>(std::abs(node));
    return Vec{mesh.x[i], mesh.y[i], mesh.z[i]};
  };
  std::vector<Triangle> triangles(count);
  for (std::size_t k = 0; k < count; ++k) {
    const SkinElement& el = mesh.elements[k];
    // A line element leaves its slot unusable: it is neither binned nor hit, yet the indices stay
    // in step with the elements.
    if (el.node3 == 0) continue;
    Triangle& t = triangles[k];
    t.p1 = position(el.node1);
    t.p2 = position(el.node2);
    t.p3 = position(el.node3);
    const Vec n = cross(t.p2 - t.p1, t.p3 - t.p2);
    const double length = norm(n);
    // Written as a negation so that a NaN length is rejected as well as a zero one.
    if (!(length > 0) || !std::isfinite(length)) continue;
    t.normal = (1.0 / length) * n;
    t.usable = true;
  }

  const TriangleGrid grid(triangles);
  std::vector<ModelPrepRecord> records(count);
  const long long elements = static_cast<long long>(count);
#pragma omp parallel for schedule(dynamic, 1024)
  // Each pass writes only its own record, so the result does not depend on the threads; dynamic
  // chunks even out rays of different length.
  for (long long kk = 0; kk < elements; ++kk) {
    const std::size_t k = static_cast<std::size_t>(kk);
    ModelPrepRecord& r = records[k];
    r.element = static_cast<long>(k) + 1;
    const SkinElement& el = mesh.elements[k];
    if (el.node3 == 0) {
      r.thickness = el.thickness;  // a runner keeps its diameter
      continue;
    }
    const Triangle& t = triangles[k];
    if (!t.usable) continue;
    const Vec centroid = (1.0 / 3.0) * (t.p1 + t.p2 + t.p3);
    const Vec inward = -1.0 * t.normal;
    double inwardDistance, outwardDistance;
    const int inwardHit = grid.nearestHit(centroid, inward, static_cast<int>(k), t.normal, inwardDistance);
    const int outwardHit = grid.nearestHit(centroid, t.normal, static_cast<int>(k), t.normal, outwardDistance);
    // On equal distances the inward hit wins. With an inward hit at 0.2 and an outward one at 0.5,
    // as when another wall stands nearby, the thickness is 0.2.
    const bool takeOutward = outwardHit >= 0 && (inwardHit < 0 || outwardDistance < inwardDistance);
    const int hit = takeOutward ? outwardHit : inwardHit;
    if (hit < 0) continue;
    r.pairedElement = hit + 1;
    r.thickness = takeOutward ? outwardDistance : inwardDistance;
  }
  return records;
}

}  // namespace modelprep
