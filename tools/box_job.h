#pragma once
// A closed box skin as a shell model: the smallest model whose enclosed volume is known
// exactly (the set-up measures it by the divergence theorem over the skin).
#include <array>
#include <string>
#include <vector>

namespace examplejob {

struct BoxSkin {
  std::vector<std::array<double, 3>> nodes;   // node i at nodes[i - 1]
  std::vector<std::array<int, 3>> triangles;  // element e at triangles[e - 1]
};

// The skin of an lx x ly x lz box with a corner at the origin: 8 corner nodes (corner k has
// x from bit 0 of k - 1, y from bit 1, z from bit 2) and 12 triangles whose right-hand
// normals point outward, or inward.
BoxSkin boxSkin(double lx, double ly, double lz, bool outward);

// The part-geometry file of that skin, every triangle of the given thickness (cm).
std::string boxGeometryText(double lx, double ly, double lz, bool outward, double thickness);

// The example job with the 10 x 10 x 0.2 cm box as its part (wall 0.1 cm) and one inlet
// gate at corner node 1.
void writeBoxJob(const std::string& basePath, bool outward);

}  // namespace examplejob
