#pragma once
// Small meshes built in memory for the unit tests of the set-up and the mesh graph: nodes
// and elements are listed in order, then written into the run's records with the sizes the
// input stage would give them.
#include <array>
#include <vector>

#include "fill_run.h"

struct MeshBuilder {
  struct Element {
    int n1, n2, n3;
    double thickness;
    int type;
  };
  std::vector<std::array<double, 3>> nodes;  // node i at nodes[i - 1]
  std::vector<Element> elements;             // element e at elements[e - 1]
  std::vector<std::array<int, 3>> gates;     // node, gate code, gate type

  int node(double x, double y, double z) {
    nodes.push_back({x, y, z});
    return static_cast<int>(nodes.size());
  }
  int triangle(int a, int b, int c, double thickness = 0.2, int type = 0) {
    elements.push_back({a, b, c, thickness, type});
    return static_cast<int>(elements.size());
  }
  int line(int a, int b, double diameter = 0.5, int type = 0) {
    elements.push_back({a, b, 0, diameter, type});
    return static_cast<int>(elements.size());
  }
  void gate(int node, int code, int type) { gates.push_back({node, code, type}); }

  // Sizes the records for this mesh (element arrays 3E + 1, node arrays N + 122), fills the
  // mesh input and sets the active counts, as the geometry reader leaves them.
  void vBuild(FillRun& run) const;
};

// The closed skin of a box of the given size with its corner at the origin: 8 nodes and
// 12 triangles, normals outward (or inward), every triangle of the given thickness.
MeshBuilder boxSkin(double lx, double ly, double lz, bool outward, double thickness = 0.1);
