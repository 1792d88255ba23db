#pragma once
// Node positions, triangle centroids and unit normals of the shell model, as the processing
// reads them (node numbers by magnitude).
#include <cstdlib>

#include "shell_model.h"
#include "vec3.h"

namespace shellmodel {

inline bool bIsTriangle(const ShellModel& m, int e) { return m.node3[e] != 0; }

inline Vec3 nodePosition(const ShellModel& m, int node) {
  const int i = std::abs(node);
  return {m.nodeX[i], m.nodeY[i], m.nodeZ[i]};
}

inline Vec3 triangleCentroid(const ShellModel& m, int e) {
  const Vec3 sum = nodePosition(m, m.node1[e]) + nodePosition(m, m.node2[e]) + nodePosition(m, m.node3[e]);
  return {sum.x / 3.0, sum.y / 3.0, sum.z / 3.0};
}

inline Vec3 unitNormal(const ShellModel& m, int e) { return {m.normalX[e], m.normalY[e], m.normalZ[e]}; }

inline double nodeDistance(const ShellModel& m, int a, int b) { return norm(nodePosition(m, a) - nodePosition(m, b)); }

}  // namespace shellmodel
