#pragma once
// Small meshes built in memory for the unit tests of the set-up and the mesh graph: nodes
// and elements are listed in order, then written into the run's records with the sizes the
// input stage would give them.
#include <array>
#include <vector>

#include "run/fill_run.h"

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

// One right triangle with legs of 1 cm along x and y from the origin (nodes 1, 2, 3).
inline MeshBuilder unitRightTriangle() {
  MeshBuilder b;
  b.node(0, 0, 0);
  b.node(1, 0, 0);
  b.node(0, 1, 0);
  b.triangle(1, 2, 3);
  return b;
}

// The closed skin of a box of the given size with its corner at the origin: 8 nodes and
// 12 triangles, normals outward (or inward), every triangle of the given thickness.
MeshBuilder boxSkin(double lx, double ly, double lz, bool outward, double thickness = 0.1);

// A small mesh for the geometry tests: two triangles and a runner, read through the input
// stage of a filling run in a temporary folder.
#include <functional>
#include <string>

#include "input_fixture.h"
#include "input/mesh_input.h"
#include "input/settings_input.h"
#include "run/run_control.h"

// Triangles 1-2-3 and 2-4-3 of thickness 0.2 on the unit square, runner 5-1 of diameter 0.5
// with the wall temperature 230 °C; the inlet gate is node 5. Every element line carries the
// correction value 1.
inline std::string smallGeometry() {
  return "/* two triangles and a runner */\n"
         "3 5 1.0 1.0\n"
         "1 1 2 3 0.2 0 0 0 1.0\n"
         "2 2 4 3 0.2 0 0 0 1.0\n"
         "3 5 1 0 0.5 0 230 0 1.0\n"
         "1 0 0 0 0\n"
         "2 1 0 0 0\n"
         "3 0 1 0 0\n"
         "4 1 1 0 0\n"
         "5 -1 0 0 0\n";
}

inline std::string smallBoundary(const std::string& gates = "5 2 0 0 100 0 100 0\n",
                                 const std::string& monitors = "") {
  return "[Gate_Info]\n" + gates + "[EOF]\n" + monitors;
}

// A run whose job has the small mesh (or the given texts) in place of the example's.
struct MeshRun : InputRun {
  explicit MeshRun(const std::string& geometry = smallGeometry(), const std::string& boundary = smallBoundary()) {
    write(".PG2", geometry);
    write(".BC2", boundary);
  }
  // The input stage, with `adjust` applied to the settings before the geometry is read;
  // true when it ended in a coded stop.
  bool readInput(const std::function<void(FillRun&)>& adjust = nullptr) {
    return stops([&](FillRun& r) {
      if (!adjust) return vReadInputData(r);
      vReadComputeData(r);
      vReadProcessData(r);
      vReadMaterialData(r);
      vSetAnalysisSwitches(r);
      adjust(r);
      vReadGeometryData(r);
    });
  }
};
