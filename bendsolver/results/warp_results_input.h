#pragma once
// What the results stage of a shell warpage run reads: the model arrays it needs, the two
// displacement fields of the solve, the extents and the side-temperature statistics. Views
// only; the run owns the arrays. Every array is indexed as the run indexes it (1-based, index
// 0 unused): part-geometry nodes 1..resultNodeCount, wedge nodes, elements 1..elementCount;
// the displacement arrays by the positions that nodeFirstDof gives.
#include <span>
#include <string>

#include "material_records.h"
#include "results/surface_shrinkage.h"
#include "vec3.h"

// The model extents (cm) and their axes (1 x, 2 y, 3 z; the three axes a permutation of 1..3).
struct WarpExtents {
  double largestExtent = 0.0, middleExtent = 0.0, smallestExtent = 0.0;
  int largestExtentAxis = 1, middleExtentAxis = 2, smallestExtentAxis = 3;
};

// The temperature asymmetry of the part across the centroid plane normal to each axis: the
// area-weighted mean element temperature on the + side minus that on the - side (K), the
// area counted (cm²) and the signed sum of temperature x area (+ side added, - side
// subtracted).
struct SideTemperatureStatistics {
  double sideTemperatureDifferenceX = 0.0, sideTemperatureDifferenceY = 0.0, sideTemperatureDifferenceZ = 0.0;
  double sideAreaTotalX = 0.0, sideAreaTotalY = 0.0, sideAreaTotalZ = 0.0;
  double sideTemperatureMomentX = 0.0, sideTemperatureMomentY = 0.0, sideTemperatureMomentZ = 0.0;
};

// The part triangles and the material of the shell rule of the sink value.
struct ShellShrinkageInput {
  int elementCount = 0;
  // The three (bottom) wedge nodes of each triangle, used by absolute value.
  std::span<const int> elementNode1, elementNode2, elementNode3;
  std::span<const Vec3> nodePosition;                  // per wedge node (nodeX, nodeY, nodeZ), cm
  std::span<const double> elementThickness;            // cm
  std::span<const double> elementBottomTemperature;    // at ejection, K
  std::span<const double> elementTopTemperature;       // at ejection, K
  std::span<const double> elementFraction;             // first-material share, 1 with one material
  // The PVT records of the polymers: `second` is null when the run has no second material
  // (hasSecondMaterial 0); each is evaluated at its own model code.
  PvtMixture material;
};

struct WarpResultsInput {
  int modelStyle = 1;          // 1 shell model, 0 surface model (no amplification, three sections)
  int residualStressPass = 1;  // 1 when the in-mould pass ran (two solve passes)
  std::string basePath;            // the job's base path, written in the file head
  std::string warpResultsFileName; // base path + ".WR2"

  int resultNodeCount = 0;              // N: the part-geometry nodes, one row each per section
  std::span<const int> wedgeNodeOfNode; // per part node 1..N: its bottom wedge node, <= 0 without a triangle
  std::span<const int> partnerNode;     // per wedge node: the node on the opposite face
  // Per wedge node: the number of displacement components (empty: 3 for every node with
  // equations) and the position of its x component (0 for a node without equations).
  std::span<const int> nodeDofCount;
  std::span<const int> nodeFirstDof;
  std::span<const double> displacement;        // the last (demoulding) pass, cm
  std::span<const double> inMoldDisplacement;  // the in-mould pass, cm; empty or zero in a one-pass run

  ShellShrinkageInput shrinkage;        // the sink rule of a shell model
  SurfaceShrinkageInput surfaceShrinkage; // the sink rule of a surface model
  WarpExtents extents;
  SideTemperatureStatistics sides;
};
