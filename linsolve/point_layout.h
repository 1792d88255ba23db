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
  int functions = 1;              // unknowns per point of the completed system
  std::vector<int> component;     // per row, 0-based (the row's own unknown, 0..nsys-1)
  std::vector<int> fullPosition;  // per row, 0-based position in the completed system
  bool complete = true;           // every point has all components: fullPosition[r] == r
};

// From the kit's maps (0-based arrays): iu[r] = 1..nsys when ndiu = n, else rows cycle
// through the components; a point starts where ip changes (ndip = n and positive values) or
// where the component does not increase. Returns false for an invalid map.
bool buildPointLayout(int n, int nsys, const int* iu, int ndiu, const int* ip, int ndip,
                      PointLayout& layout);

// Merges the points into groups given per row (group numbers 1..n, every row of a point in
// the same group), e.g. the bottom and top nodes of one column through a thin wall: a group
// becomes one point whose unknowns are those of its points in order of first appearance
// (functions = nsys times the most points of any group), so that coarsening by point keeps
// the group together. False when the groups are malformed.
bool mergePointGroups(int nsys, std::span<const int> rowGroup, PointLayout& layout);

// The system completed to whole points of `functions` unknowns, in the kit's compressed-row
// form. A missing unknown gets a decoupled row with the point's first diagonal (so the point's block
// keeps its scale), zero right-hand side and zero solution.
struct CompletedSystem {
  int n = 0;
  std::vector<int> ia, ja, dofFunction;
  std::vector<double> a, f, u;
};
CompletedSystem completeToPoints(int n, int functions, const int* ia, const int* ja,
                                 const double* a, const double* f, const double* u,
                                 const PointLayout& layout);

// The three rigid rotations about the coordinate axes through the centroid, evaluated at
// the completed rows (3 vectors of `completed` values each, one after the other); rows
// added by the completion get 0. rowCoordinates holds x, y, z per original row.
std::vector<double> rigidRotations(const PointLayout& layout, int completed,
                                   std::span<const double> rowCoordinates);

}  // namespace linsolve
