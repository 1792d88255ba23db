#pragma once
// A tiny shell warpage run as the results stage sees it: one triangle 1 x 1 cm in the plane
// z = 0, 0.2 cm thick, its bottom wedge nodes 1-3 under the top nodes 4-6, and a fourth
// part-geometry node that no triangle uses (a runner-only node). Three displacement
// components per wedge node, the x component of wedge node n at position 3(n - 1) + 1.
#include <vector>

#include "results/warp_results_input.h"
#include "vec3.h"

struct TinyWarpRun {
  std::vector<int> wedgeNodeOfNode{0, 1, 2, 3, 0};
  std::vector<int> partnerNode{0, 4, 5, 6, 1, 2, 3};
  std::vector<int> nodeDofCount{0, 3, 3, 3, 3, 3, 3};
  std::vector<int> nodeFirstDof{0, 1, 4, 7, 10, 13, 16};
  std::vector<double> displacement = std::vector<double>(19, 0.0);
  std::vector<double> inMoldDisplacement = std::vector<double>(19, 0.0);

  std::vector<int> elementNode1{0, 1}, elementNode2{0, 2}, elementNode3{0, 3};
  std::vector<Vec3> nodePosition{{}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.2}, {1, 0, 0.2}, {0, 1, 0.2}};
  std::vector<double> elementThickness{0, 0.2};
  std::vector<double> elementBottomTemperature{0, 298.0}, elementTopTemperature{0, 298.0};
  std::vector<double> elementFraction{0, 1.0};
  // Constant density: the sink value is 0 at every temperature.
  TaitCoefficients constantDensity{.model = 1, .b1m = 0.9};

  WarpResultsInput input;

  TinyWarpRun() {
    input.basePath = "/jobs/tiny";
    input.warpResultsFileName = "/jobs/tiny.WR2";
    input.resultNodeCount = 4;
    // A flat part (4 x 4 x 0.2 cm) whose z side is 2 K warmer: weights (0, 0, 1).
    input.extents = {4.0, 4.0, 0.2, 1, 2, 3};
    input.sides.sideTemperatureDifferenceZ = 2.0;
    input.sides.sideAreaTotalX = input.sides.sideAreaTotalY = input.sides.sideAreaTotalZ = 1.0;
    bind();
  }
  TinyWarpRun(const TinyWarpRun&) = delete;
  TinyWarpRun& operator=(const TinyWarpRun&) = delete;

  // The mid-surface displacement of part node k (1-3) becomes `mid`, the bottom node taking
  // mid - spread and the top node mid + spread.
  void setMid(std::vector<double>& field, int k, Vec3 mid, Vec3 spread = {}) {
    const int bottom = nodeFirstDof[k], top = nodeFirstDof[k + 3];
    const double m[3] = {mid.x, mid.y, mid.z}, s[3] = {spread.x, spread.y, spread.z};
    for (int j = 0; j < 3; ++j) {
      field[bottom + j] = m[j] - s[j];
      field[top + j] = m[j] + s[j];
    }
  }

  void bind() {
    input.wedgeNodeOfNode = wedgeNodeOfNode;
    input.partnerNode = partnerNode;
    input.nodeDofCount = nodeDofCount;
    input.nodeFirstDof = nodeFirstDof;
    input.displacement = displacement;
    input.inMoldDisplacement = inMoldDisplacement;
    ShellShrinkageInput& s = input.shrinkage;
    s.elementCount = static_cast<int>(elementNode1.size()) - 1;
    s.elementNode1 = elementNode1;
    s.elementNode2 = elementNode2;
    s.elementNode3 = elementNode3;
    s.nodePosition = nodePosition;
    s.elementThickness = elementThickness;
    s.elementBottomTemperature = elementBottomTemperature;
    s.elementTopTemperature = elementTopTemperature;
    s.elementFraction = elementFraction;
    s.material = PvtMixture{&constantDensity, nullptr, {}};
  }
};
