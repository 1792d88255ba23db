#pragma once
// Pairing of the two skins of a shell model: for every skin triangle, the triangle across the
// wall and the wall thickness there.
//
// A ray is cast from each triangle's centroid along its normal, in both directions (the mesh
// need not be consistently oriented); the nearest triangle it hits whose normal is roughly
// parallel or anti-parallel to its own (|n_e . n_f| >= 0.7) is the opposite skin, and the hit
// distance is the wall thickness. The triangles are binned in a uniform grid of about one
// triangle per cell and the ray walks the grid cell by cell (3-D digital differential
// analyser), so a model of E triangles is paired in about O(E) work after an O(E) build.
#include <vector>

#include "model_prep.h"

namespace modelprep {

struct SkinElement {
  int node1 = 0, node2 = 0, node3 = 0;  // node numbers; node3 = 0 for a line element
  double thickness = 0;                 // cm; the diameter of a line element
};

struct SkinMesh {
  std::vector<double> x, y, z;        // cm, indexed by node number (entry 0 unused)
  std::vector<SkinElement> elements;  // elements[k - 1] is element k
};

// Smallest |n_e . n_f| of a triangle accepted as the opposite skin.
inline constexpr double kOppositeSkinCosine = 0.7;

// One record per element, in element order: a triangle gets its opposite triangle and the
// hit distance (0 and 0 when its ray meets no opposite skin, or when it has no area); a line
// element gets no pair and its own diameter. Node numbers must lie in 1..N (by magnitude).
std::vector<ModelPrepRecord> pairSkinTriangles(const SkinMesh& mesh);

}  // namespace modelprep
