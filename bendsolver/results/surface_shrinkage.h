#pragma once
// Sink value of a surface model from the thinning of the deformed wedge. Per triangle, with
// h its thickness, t its half-thickness vector (bottom face P - t, top face P + t), B and T the
// mean displacements of its bottom and top corners over both passes together:
//   d = min(|2t + T - B|, h)     (deformed thickness, cm)
//   c = (h A / 3)(d - h)         (a third of its volume times the thinning, cm⁴, <= 0)
// and every corner column takes -c. A node's sink value is its sum divided by its column volume
// (the lumped volumes of its bottom and top wedge node together, a third of the volume of the
// triangles around it), so a uniformly thinned wall shows its thinning h - d (cm).
// A column of no volume keeps the sink value 0.
#include <span>
#include <vector>

#include "vec3.h"

// Views of the wedge mesh and the solution, indexed as the solve indexes them (1-based).
struct SurfaceShrinkageInput {
  int elementCount = 0;
  std::span<const int> elementNode1, elementNode2, elementNode3;           // bottom wedge nodes
  std::span<const int> elementTopNode1, elementTopNode2, elementTopNode3;  // top wedge nodes
  std::span<const Vec3> nodePosition;     // per wedge node, cm
  std::span<const Vec3> halfThickness;    // per triangle, cm
  std::span<const double> elementThickness;  // per triangle, cm
  std::span<const double> nodeVolume;     // per wedge node, cm³
  std::span<const int> nodeFirstDof;      // per wedge node, 0 without equations
  std::span<const double> displacement, inMoldDisplacement;  // the two passes, cm
};

// Fills `sinkValue` per wedge node (index 0 unused), in cm.
void vSurfaceShrinkage(const SurfaceShrinkageInput& input, std::vector<double>& sinkValue);
