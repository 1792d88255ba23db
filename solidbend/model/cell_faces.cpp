/*
 * Pairs the faces of neighbouring cells, gives each face one number and derives face areas and
 * cell volumes from that numbering. Matching comes first, then areas, then volumes, since each
 * step reads what the earlier ones left in the run. A shared face has its number with a plus sign
 * in one cell and a minus sign in the other; its area vector is stored once, pointing out of the
 * plus cell. Cell nodes must already carry the solid numbers from 1 to solidNodeCount.
 */
#include "model/cell_faces.h"

#include <cmath>
#include <vector>

#include <omp.h>

namespace {

// Face table by cell kind: local nodes of each slot, ordered so that the area vector of the
// formula points out of a positively oriented cell (the sign test makes it so for any cell).
constexpr FaceNodes kTetraFaces[4] = {{{1, 2, 3}, 3}, {{0, 3, 2}, 3}, {{0, 1, 3}, 3}, {{0, 2, 1}, 3}};
// The nodes of a quad run around its rim, here 1, 0, 3, 2; the split into two triangles in
// vFaceAreaVector would give a wrong area for a crosswise order.
constexpr FaceNodes kPyramidFaces[5] = {
    {{0, 1, 4}, 3}, {{1, 2, 4}, 3}, {{2, 3, 4}, 3}, {{3, 0, 4}, 3}, {{1, 0, 3, 2}, 4}};
constexpr FaceNodes kWedgeFaces[5] = {
    {{0, 2, 1}, 3}, {{3, 4, 5}, 3}, {{0, 1, 4, 3}, 4}, {{1, 2, 5, 4}, 4}, {{0, 3, 5, 2}, 4}};
constexpr FaceNodes kHexaFaces[6] = {{{0, 3, 2, 1}, 4}, {{4, 5, 6, 7}, 4}, {{0, 1, 5, 4}, 4},
                                     {{2, 3, 7, 6}, 4}, {{0, 4, 7, 3}, 4}, {{1, 2, 6, 5}, 4}};

inline size_t at(int i) { return static_cast<size_t>(i); }

Vec3 nodePoint(const SolidWarpModel& run, int node) {
  return {run.solidNodeX[at(node)], run.solidNodeY[at(node)], run.solidNodeZ[at(node)]};
}

int faceNode(const SolidWarpModel& run, int cell, const FaceNodes& f, int k) {
  return run.cellNodes[at(f.local[at(k)])][at(cell)];
}

}  // namespace

CellTypeCounts vCellTypeCounts(const SolidWarpModel& run, int cell) {
  const int n = run.nodesPerCell[at(cell)];
  // Pyramid and wedge both have 5 faces. The node count must be 4, 5, 6 or 8, as vFaceNodes takes
  // any other value for a hexahedron.
  return {n, n == 4 ? 4 : n == 8 ? 6 : 5};
}

FaceNodes vFaceNodes(int nodeCount, int slot) {
  switch (nodeCount) {
    case 4: return kTetraFaces[slot];
    case 5: return kPyramidFaces[slot];
    case 6: return kWedgeFaces[slot];
    default: return kHexaFaces[slot];
  }
}

Vec3 vFaceCentroid(const SolidWarpModel& run, int cell, int nodeCount, int slot) {
  const FaceNodes f = vFaceNodes(nodeCount, slot);
  Vec3 sum;
  for (int k = 0; k < f.count; ++k) sum = sum + nodePoint(run, faceNode(run, cell, f, k));
  return (1.0 / f.count) * sum;
}

Vec3 vFaceAreaVector(const SolidWarpModel& run, int cell, int nodeCount, int slot) {
  const FaceNodes f = vFaceNodes(nodeCount, slot);
  Vec3 p[4];
  for (int k = 0; k < f.count; ++k) p[k] = nodePoint(run, faceNode(run, cell, f, k));
  Vec3 a = 0.5 * cross(p[1] - p[0], p[2] - p[0]);
  // The second triangle of the fan from corner 0 completes a quad: a unit square in the xy plane
  // gets 0.5 from each half, together a vector of length 1 along z.
  if (f.count == 4) a = a + 0.5 * cross(p[2] - p[0], p[3] - p[0]);
  Vec3 g;
  for (int k = 0; k < nodeCount; ++k) g = g + nodePoint(run, run.cellNodes[at(k)][at(cell)]);
  g = (1.0 / nodeCount) * g;
  const Vec3 q = vFaceCentroid(run, cell, nodeCount, slot);
  // q - g runs from the cell's mean point to the face; an area vector against it points inward and
  // is turned, whatever the node order in the file.
  if (dot(q - g, a) < 0.0) a = -1.0 * a;
  return a;
}

void vBuildCellFaces(SolidWarpModel& run) {
  vMatchCellFaces(run);
  vComputeFaceAreas(run);
}

// Each sweep picks cells that share no node and marks their nodes, so a face of a waiting cell
// finds its only possible partner by one lookup. The first waiting cell is free at the start of a
// sweep, so the list shrinks and the loop ends. Two cells with a common face share nodes and are
// never picked together; whichever goes first meets the other still waiting.
void vMatchCellFaces(SolidWarpModel& run) {
  const int C = run.cellCount;
  // Zeroed over 0..C: the lists are 1-based.
  for (int s = 0; s < kCellFaceSlots; ++s) {
    run.cellFaceId[at(s)].assign(at(C) + 1, 0);
    run.cellNeighbour[at(s)].assign(at(C) + 1, 0);
  }
  run.faceCount = 0;
  run.faceSweepCount = 0;
  std::vector<int> owner(at(run.solidNodeCount) + 1, 0);
  std::vector<char> selected(at(C) + 1, 0);
  std::vector<int> waiting;  // cells not yet selected, in cell order
  waiting.reserve(at(C));
  for (int c = 1; c <= C; ++c) waiting.push_back(c);
  std::vector<int> chosen, next;

  while (!waiting.empty()) {
    ++run.faceSweepCount;
    // Selection: cells that share no node, in cell order.
    chosen.clear();
    next.clear();
    for (int c : waiting) {
      const int n = run.nodesPerCell[at(c)];
      bool free = true;
      for (int k = 0; k < n && free; ++k) free = owner[at(run.cellNodes[at(k)][at(c)])] == 0;
      if (!free) {
        next.push_back(c);
        continue;
      }
      selected[at(c)] = 1;
      chosen.push_back(c);
      for (int k = 0; k < n; ++k) owner[at(run.cellNodes[at(k)][at(c)])] = c;
    }
    // Matching: each face of a waiting cell against the selected cell owning all its nodes.
    for (int j : next) {
      const CellTypeCounts tj = vCellTypeCounts(run, j);
      for (int i = 0; i < tj.faces; ++i) {
        const FaceNodes fi = vFaceNodes(tj.nodes, i);
        // If one selected cell owns the whole face, it also owns the first node, so this is the
        // only candidate to test.
        const int f = owner[at(faceNode(run, j, fi, 0))];
        if (f < 1) continue;
        long long sumJ = 0;
        bool owned = true;
        for (int k = 0; k < fi.count; ++k) {
          const int node = faceNode(run, j, fi, k);
          sumJ += node;
          owned = owned && owner[at(node)] == f;
        }
        if (!owned) continue;
        const CellTypeCounts tf = vCellTypeCounts(run, f);
        for (int m = 0; m < tf.faces; ++m) {
          const FaceNodes fm = vFaceNodes(tf.nodes, m);
          if (fm.count != fi.count) continue;
          long long sumF = 0;
          for (int k = 0; k < fm.count; ++k) sumF += faceNode(run, f, fm, k);
          // The sum is a cheap filter, not a proof: nodes 1, 2, 6 and 2, 3, 4 both give 9. The
          // count of equal pairs decides; here it is 1 instead of 3.
          if (sumF != sumJ) continue;
          int equal = 0;
          for (int a = 0; a < fi.count; ++a)
            for (int b = 0; b < fm.count; ++b) equal += faceNode(run, j, fi, a) == faceNode(run, f, fm, b);
          if (equal != fi.count) continue;
          // Until the sweeps end, only matched faces have a number, so a value other than 0 means
          // a partner was already found. Numbering boundary faces earlier would break this test.
          if (run.cellFaceId[at(m)][at(f)] != 0 || run.cellFaceId[at(i)][at(j)] != 0) {
            const int other = run.cellFaceId[at(m)][at(f)] != 0 ? run.cellNeighbour[at(m)][at(f)]
                                                                : run.cellNeighbour[at(i)][at(j)];
            vLogMessage(run.files, 1,
                        "\n !! Error !!  A face of cell %d is shared by more than two cells (cells %d, %d and %d); "
                        "the solid mesh is not a manifold\n",
                        j, f, j, other);
            vStopRun();
          }
          ++run.faceCount;
          run.cellFaceId[at(m)][at(f)] = run.faceCount;
          run.cellFaceId[at(i)][at(j)] = -run.faceCount;
          run.cellNeighbour[at(m)][at(f)] = j;
          run.cellNeighbour[at(i)][at(j)] = f;
          break;
        }
      }
    }
    // Clearing just the marked nodes leaves owner all zero for the next sweep without a pass over
    // the whole mesh.
    for (int c : chosen)
      for (int k = 0; k < run.nodesPerCell[at(c)]; ++k) owner[at(run.cellNodes[at(k)][at(c)])] = 0;
    waiting.swap(next);
  }

  // Boundary faces in cell and slot order.
  for (int c = 1; c <= C; ++c) {
    const CellTypeCounts t = vCellTypeCounts(run, c);
    // A slot without a neighbour lies on the boundary and gets a plus number after the shared
    // ones: two tetrahedra with one common face give face 1 between them and faces 2 to 7 outside.
    for (int s = 0; s < t.faces; ++s)
      if (run.cellNeighbour[at(s)][at(c)] == 0) run.cellFaceId[at(s)][at(c)] = ++run.faceCount;
  }
}

void vComputeFaceAreas(SolidWarpModel& run) {
  const int C = run.cellCount;

  const size_t F = at(run.faceCount) + 1;
  run.faceAreaX.assign(F, 0.0);
  run.faceAreaY.assign(F, 0.0);
  run.faceAreaZ.assign(F, 0.0);
  // Each face number is positive in one slot of one cell: one writer per face.
  const SolidWarpModel& model = run;
  double* ax = run.faceAreaX.data();
  double* ay = run.faceAreaY.data();
  double* az = run.faceAreaZ.data();
#pragma omp parallel for schedule(static) num_threads(run.threadCount > 0 ? run.threadCount : 1)
  for (int c = 1; c <= C; ++c) {
    const CellTypeCounts t = vCellTypeCounts(model, c);
    for (int s = 0; s < t.faces; ++s) {
      const int id = model.cellFaceId[at(s)][at(c)];
      // The minus side is skipped because its outward vector is the stored one reversed; computing
      // it too would write the same entry twice.
      if (id <= 0) continue;
      const Vec3 a = vFaceAreaVector(model, c, t.nodes, s);
      ax[id] = a.x;
      ay[id] = a.y;
      az[id] = a.z;
    }
  }
}

void vComputeCellVolumes(SolidWarpModel& run) {
  const int C = run.cellCount;
  double total = 0.0;
  for (int c = 1; c <= C; ++c) {
    const CellTypeCounts t = vCellTypeCounts(run, c);
    double volume = 0.0, areaSum = 0.0, areaMax = 0.0;
    for (int s = 0; s < t.faces; ++s) {
      const int id = run.cellFaceId[at(s)][at(c)];
      const double sign = id > 0 ? 1.0 : -1.0;
      const int face = std::abs(id);
      const Vec3 a = {run.faceAreaX[at(face)], run.faceAreaY[at(face)], run.faceAreaZ[at(face)]};
      // The volume is the sum of outward area x times centroid x. For a unit cube from x = 0 to 1
      // the face at 1 adds 1 and the others add 0. The mean of the corners is the exact centroid
      // of a triangle, but only an approximation for a general quad.
      volume += sign * a.x * vFaceCentroid(run, c, t.nodes, s).x;
      const double area = norm(a);
      areaSum += area;
      if (area > areaMax) areaMax = area;
    }
    run.cellVolume[at(c)] = volume;
    // Only tetrahedra can be marked bad below. A regular one has a ratio of about 1.24, far above
    // the limit of 0.2, while a negative volume falls under it.
    run.cellBadShape[at(c)] = 0;
    // The volume against a typical face: 3V / Amax is the height over the largest face, which
    // a well-shaped tetrahedron has of the order of a face's side.
    // A tetrahedron collapsed to a point or a line has no face area: its ratio is no number,
    // and it is as bad as a cell gets.
    if (t.nodes == 4 && !(3.0 * volume / areaMax / std::sqrt(areaSum / t.faces) >= 0.2)) run.cellBadShape[at(c)] = 1;
    if (volume < 0.0) vLogMessage(run.files, 1, " !! ERROR !!   Cell %ld, Volume= %lf < 0.\n", static_cast<long>(c), volume);
    total += volume;
  }
  // The mean is taken before any volume is raised, so the floor does not depend on the cell order:
  // a mean of 0.02 lifts a bad cell to at least 0.002.
  const double mean = total / C;
  long bad = 0;
  for (int c = 1; c <= C; ++c) {
    if (run.cellBadShape[at(c)] != 1) continue;
    ++bad;
    if (run.cellVolume[at(c)] < 0.1 * mean) run.cellVolume[at(c)] = 0.1 * mean;
  }
  vLogMessage(run.files, 1, "   No. Bad cell (V/A < 0.1) = %ld\n", bad);
}
