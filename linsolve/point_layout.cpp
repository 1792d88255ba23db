/*
 * Gives each row of a system with several unknowns per point a position, point * nsys + component,
 * on which the other steps rest. buildPointLayout has to succeed first. completeToPoints then
 * spreads the rows over those positions and fills the gaps, and rigidRotations writes its vectors
 * at the same positions, so both fit one completed system.
 */
#include "point_layout.h"

namespace linsolve {

bool buildPointLayout(int n, int nsys, const int* iu, int ndiu, const int* ip, int ndip,
                      PointLayout& layout) {
  layout.component.assign(static_cast<size_t>(n), 0);
  layout.fullPosition.assign(static_cast<size_t>(n), 0);
  layout.pointCount = 0;
  layout.complete = true;
  const bool haveMap = ndiu == n;
  if (!haveMap && n % nsys != 0) return false;
  bool havePoints = ndip == n;
  // One entry that is not positive discards ip as a whole; points are then told apart by the
  // components alone.
  for (int r = 0; r < n && havePoints; ++r) havePoints = ip[r] > 0;
  int point = -1;
  for (int r = 0; r < n; ++r) {
    const int c = haveMap ? iu[r] - 1 : r % nsys;
    if (c < 0 || c >= nsys) return false;
    const bool pointChanges = havePoints && r > 0 && ip[r] != ip[r - 1];
    const bool componentRestarts = r == 0 || c <= layout.component[r - 1];
    // Within one point of ip the components must rise strictly, so a repeat or a step back makes
    // the map invalid. Without ip the same step simply opens the next point.
    if (havePoints && !pointChanges && componentRestarts && r > 0) return false;
    if (pointChanges || componentRestarts) ++point;
    layout.component[r] = c;
    layout.fullPosition[r] = point * nsys + c;
    if (layout.fullPosition[r] != r) layout.complete = false;
  }
  layout.pointCount = point + 1;
  // Components 0, 1, 2, 0, 1 with nsys 3 get positions 0 to 4, each equal to its row, so the loop
  // finds no gap; only 2 * 3 != 5 shows that the last point is short.
  if (layout.pointCount * nsys != n) layout.complete = false;
  return true;
}

CompletedSystem completeToPoints(int n, int nsys, const int* ia, const int* ja,
                                 const double* a, const double* f, const double* u,
                                 const PointLayout& layout) {
  CompletedSystem c;
  c.n = layout.pointCount * nsys;
  std::vector<int> rowAt(static_cast<size_t>(c.n), -1);
  for (int r = 0; r < n; ++r) rowAt[layout.fullPosition[r]] = r;
  const int nz = ia[n] - 1;
  c.ia.reserve(static_cast<size_t>(c.n) + 1);
  // An added row has exactly one entry, its diagonal.
  c.ja.reserve(static_cast<size_t>(nz + c.n - n));
  c.a.reserve(c.ja.capacity());
  c.f.assign(static_cast<size_t>(c.n), 0.0);
  c.u.assign(static_cast<size_t>(c.n), 0.0);
  c.dofFunction.resize(static_cast<size_t>(c.n));
  c.ia.push_back(1);
  double pointDiagonal = 1.0;
  for (int e = 0; e < c.n; ++e) {
    c.dofFunction[e] = e % nsys;
    if (e % nsys == 0) {
      // The first diagonal of this point's rows sets the scale of its added rows.
      for (int k = e; k < e + nsys; ++k) {
        if (rowAt[k] >= 0) {
          pointDiagonal = a[ia[rowAt[k]] - 1];
          break;
        }
      }
    }
    const int r = rowAt[e];
    if (r < 0) {
      c.ja.push_back(e + 1);
      c.a.push_back(pointDiagonal);
    } else {
      for (int k = ia[r] - 1; k < ia[r + 1] - 1; ++k) {
        // The entries keep their order, so a diagonal that came first in its row still does.
        c.ja.push_back(layout.fullPosition[ja[k] - 1] + 1);
        c.a.push_back(a[k]);
      }
      c.f[e] = f[r];
      c.u[e] = u[r];
    }
    c.ia.push_back(static_cast<int>(c.ja.size()) + 1);
  }
  return c;
}

std::vector<double> rigidRotations(const PointLayout& layout, int completed,
                                   std::span<const double> rowCoordinates) {
  const size_t n = layout.component.size();
  double centre[3] = {0.0, 0.0, 0.0};
  for (size_t r = 0; r < n; ++r) {
    for (int d = 0; d < 3; ++d) centre[d] += rowCoordinates[3 * r + d];
  }
  for (double& c : centre) c /= n > 0 ? static_cast<double>(n) : 1.0;
  std::vector<double> modes(3 * static_cast<size_t>(completed), 0.0);
  for (size_t r = 0; r < n; ++r) {
    const double x = rowCoordinates[3 * r] - centre[0];
    const double y = rowCoordinates[3 * r + 1] - centre[1];
    const double z = rowCoordinates[3 * r + 2] - centre[2];
    // Displacement (ux, uy, uz) of a unit rotation about the x, y and z axes.
    const double rotation[3][3] = {{0.0, -z, y}, {z, 0.0, -x}, {-y, x, 0.0}};
    for (int m = 0; m < 3; ++m) {
      // The table has three components per axis, so this needs nsys = 3.
      modes[m * static_cast<size_t>(completed) + layout.fullPosition[r]] =
          rotation[m][layout.component[r]];
    }
  }
  return modes;
}

}  // namespace linsolve
