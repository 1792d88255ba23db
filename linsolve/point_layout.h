#pragma once
// Rows grouped into points for systems of several unknowns per point (nsys > 1): which
// point and which component every row belongs to, and the completion of points that lack
// components (a constrained displacement component has no row) so that every point has
// all nsys rows, as coarsening by point requires.
#include <span>
#include <vector>

namespace linsolve {

struct PointLayout {
  int pointCount = 0;
  std::vector<int> component;     // per row, 0-based
  std::vector<int> fullPosition;  // per row, 0-based position in the completed system
  bool complete = true;           // every point has all components: fullPosition[r] == r
};

// From the kit's maps (0-based arrays): iu[r] = 1..nsys when ndiu = n, else rows cycle
// through the components; a point starts where ip changes (ndip = n and positive values) or
// where the component does not increase. Returns false for an invalid map.
bool buildPointLayout(int n, int nsys, const int* iu, int ndiu, const int* ip, int ndip,
                      PointLayout& layout);

// The system completed to whole points, in the kit's compressed-row form. A missing
// component gets a decoupled row with the point's first diagonal (so the point's block
// keeps its scale), zero right-hand side and zero solution.
struct CompletedSystem {
  int n = 0;
  std::vector<int> ia, ja, dofFunction;
  std::vector<double> a, f, u;
};
CompletedSystem completeToPoints(int n, int nsys, const int* ia, const int* ja,
                                 const double* a, const double* f, const double* u,
                                 const PointLayout& layout);

// The three rigid rotations about the coordinate axes through the centroid, evaluated at
// the completed rows (3 vectors of `completed` values each, one after the other); rows
// added by the completion get 0. rowCoordinates holds x, y, z per original row.
std::vector<double> rigidRotations(const PointLayout& layout, int completed,
                                   std::span<const double> rowCoordinates);

}  // namespace linsolve
