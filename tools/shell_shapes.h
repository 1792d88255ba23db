#pragma once
// Small shell models (both skins of a part meshed in triangles, with optional runners) for
// the example job, the tests and the benchmarks, and their part-geometry file text.
#include <array>
#include <string>
#include <vector>

#include "part_geometry_file.h"
#include "shell_model.h"
#include "skin_pairing.h"

namespace examplejob {

struct ShapeElement {
  int node1 = 0, node2 = 0, node3 = 0;  // node3 = 0 for a line element
  double thickness = 0;                 // cm; diameter of a line element
  int type = 0;                         // element type code of the geometry file
};

struct ShellShape {
  std::vector<std::array<double, 3>> nodes;  // cm; node i is nodes[i - 1]
  std::vector<int> boundaryCodes;            // per node, same indexing (0: none)
  std::vector<ShapeElement> elements;        // element k is elements[k - 1]

  int addNode(double x, double y, double z);  // returns the new node's number
};

// Two square plates `size` x `size` cm, `gap` apart, each of `cells` x `cells` squares split
// into two triangles. The lower plate (z = 0) comes first and faces -z, the upper (z = gap)
// faces +z; triangle k of the lower plate lies under triangle k + 2 cells^2 of the upper.
ShellShape parallelPlates(double size, int cells, double gap);

// A surface (mid-plane) model: one flat plate lx x ly cm at z = 0 of nx x ny squares, each
// split into two triangles facing +z, every triangle of wall thickness `thickness`. Nodes row
// by row (x fastest) from the origin.
ShellShape midPlanePlate(double lx, double ly, int nx, int ny, double thickness);

// How thinBox lays out the skin: the normals point out of the box (or into it), and the
// bottom face (z = 0) or the top face (z = lz) comes first.
struct BoxOptions {
  bool outward = true;
  bool topFirst = false;
};

// The closed surface of a box lx x ly x lz cm with nx x ny x nz squares along its edges, every
// square split into two triangles. The nodes of the first large face come first, row by row
// (x fastest), then those of the other large face, then the rest of the side walls. The
// elements are the first large face, the other (triangle k of the one lies straight across
// from triangle k of the other), then the side walls x = 0, x = lx, y = 0, y = ly.
ShellShape thinBox(double lx, double ly, double lz, int nx, int ny, int nz, const BoxOptions& options = {});

// Appends a straight runner of `segments` line elements of the given diameter from node
// `fromNode` along (dx, dy, dz) over `length` cm; returns the number of its far end node.
int addRunner(ShellShape& shape, int fromNode, double dx, double dy, double dz, double length, int segments,
              double diameter);

// A closed box 10 x 10 x 0.2 cm (4 x 4 squares on the large faces: 50 nodes, 96 triangles)
// and a sprue of two elements (diameter 0.5 cm) from the centre of the top face, of type 2 as
// the geometry reader marks a runner of some diameter; its far end is the inlet gate (code 2).
ShellShape gatedThinBox();

// Appends the nodes and elements of `part`, moved by `offset` (cm), to `shape`: a further part
// of the same model that shares no node with the parts before it.
void appendShape(ShellShape& shape, const ShellShape& part, const std::array<double, 3>& offset);

// The layout of a part-geometry file: its factors, its title line, and the thickness
// correction value closing every element line (0: the lines end after the further real).
struct GeometryFileLayout {
  double thicknessFactor = 1.0;
  double coordinateFactor = 1.0;
  double correction = 0.0;
  std::string title = kPartGeometryTitle;
};

// The part-geometry file of a shape, written by the suite's part-geometry writer: title line,
// header, element records (thickness divided by the thickness factor, wall temperature and the
// further real 0, the correction value if any), node records (coordinates divided by the
// coordinate factor, boundary code).
std::string geometryFileText(const ShellShape& shape, const GeometryFileLayout& layout = {});

// The shape as a shell program hands it to the shell-model processing: nodes, elements (the
// triangles 0.2 cm thick, the line elements of their diameter), the types of the shape, the
// extents, gate-region nodes where a line element meets a triangle, the triangle normals, and
// room for 3E elements; `correction` a correction value closing every element line (0: none).
shellmodel::ShellModel shellModelOf(const ShellShape& shape, double correction = 0.0);

// The shape as the model-processing program sees it after reading its part-geometry file.
modelprep::SkinMesh skinMesh(const ShellShape& shape);

}  // namespace examplejob
