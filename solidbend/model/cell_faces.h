#pragma once
// Faces of the solid cells: which faces two cells share and which lie on the part's boundary,
// the area vector of each (length the face area, pointing out of the face's first cell), and
// the cell volumes by the divergence theorem, V = sum over faces of s A_x x_face (s = +1 on a
// face's first cell, -1 on its second).
#include <array>

#include "model/solid_warp_model.h"
#include "vec3.h"

// Node and face counts of a cell: 4 nodes 4 faces, 5 or 6 nodes 5 faces, 8 nodes 6 faces.
struct CellTypeCounts {
  int nodes = 0;
  int faces = 0;
};
CellTypeCounts vCellTypeCounts(const SolidWarpModel& run, int cell);

// Local node positions (0-based) of face `slot` of a cell of `nodeCount` nodes, and their
// number (3 or 4).
struct FaceNodes {
  std::array<int, 4> local{};
  int count = 0;
};
FaceNodes vFaceNodes(int nodeCount, int slot);

Vec3 vFaceCentroid(const SolidWarpModel& run, int cell, int nodeCount, int slot);

// A = (P1 - P0) x (P2 - P0) / 2, plus (P2 - P0) x (P3 - P0) / 2 on a four-node face, turned
// out of the cell: negated when (face centroid - cell centroid) . A < 0.
Vec3 vFaceAreaVector(const SolidWarpModel& run, int cell, int nodeCount, int slot);

// Face search by owner sweeps: each sweep selects a set of cells that share no node (greedy,
// in cell order) and matches the faces of every unselected cell against the one selected cell
// that owns all the face's nodes. Shared faces are numbered in the order found (+ on the
// selected cell, - on the other), boundary faces after them in cell and slot order; then the
// area vectors in one parallel loop over the cells (threadCount threads, static split). A face
// found on a third cell stops the run with a message.
void vBuildCellFaces(SolidWarpModel& run);
// Its two steps: the matching and numbering (one thread), and the area pass.
void vMatchCellFaces(SolidWarpModel& run);
void vComputeFaceAreas(SolidWarpModel& run);

// Cell volumes; tetrahedra with 3V / Amax / sqrt(S / 4) below 0.2 are flagged and raised to a
// tenth of the mean volume; a negative volume prints its line and the run goes on.
void vComputeCellVolumes(SolidWarpModel& run);
