/*
 * Builds small triangulated shell models and converts them for their users. The builders add nodes
 * first and then elements that cite the returned numbers, which count from 1 while the vectors
 * count from 0. Runners and further parts are appended to a finished shape, and existing node
 * numbers never change. The same shape can then become geometry file text, a mesh for the skin
 * pairing or a filled shell model.
 */
#include "shell_shapes.h"

#include "part_geometry_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace examplejob {

// Pushes a node and its code together, since the converters index both vectors alike; the size
// after the push is the number of the new node.
int ShellShape::addNode(double x, double y, double z) {
  nodes.push_back({x, y, z});
  boundaryCodes.push_back(0);
  return static_cast<int>(nodes.size());
}

namespace {

// Splits the quad a-b-c-d (counter-clockwise seen from +axis) into the triangles (a, b, c)
// and (a, c, d), wound so that their normal points to +axis, or to -axis when `facingDown`.
// Either way the two halves are the same, so opposite faces of a shape match triangle by
// triangle.
void addQuad(ShellShape& shape, int a, int b, int c, int d, bool facingDown) {
  // Swapping the last two nodes reverses the normal but keeps the diagonal a-c. For the unit
  // square (0,0), (1,0), (1,1), (0,1), the triangle a, b, c faces +z and a, c, b faces -z.
  if (facingDown) {
    shape.elements.push_back({a, c, b, 0.0, 0});
    shape.elements.push_back({a, d, c, 0.0, 0});
  } else {
    shape.elements.push_back({a, b, c, 0.0, 0});
    shape.elements.push_back({a, c, d, 0.0, 0});
  }
}

}  // namespace

ShellShape parallelPlates(double size, int cells, double gap) {
  ShellShape shape;
  const double h = size / cells;
  auto plate = [&](double z, bool facingUp) {
    // Must be taken before the plate adds its nodes. With 2 cells a plate has 9 nodes, so the
    // upper plate starts at 10 and its middle node is 10 + 1 * 3 + 1 = 14, above node 5.
    const int first = static_cast<int>(shape.nodes.size()) + 1;
    for (int j = 0; j <= cells; ++j)
      for (int i = 0; i <= cells; ++i) shape.addNode(i * h, j * h, z);
    auto node = [&](int i, int j) { return first + j * (cells + 1) + i; };
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i) {
        // Seen from +z the quad (i,j) (i+1,j) (i+1,j+1) (i,j+1) runs counter-clockwise.
        addQuad(shape, node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1), !facingUp);
      }
  };
  plate(0.0, false);
  plate(gap, true);
  return shape;
}

ShellShape midPlanePlate(double lx, double ly, int nx, int ny, double thickness) {
  ShellShape shape;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) shape.addNode(i * lx / nx, j * ly / ny, 0.0);
  auto node = [&](int i, int j) { return 1 + j * (nx + 1) + i; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) addQuad(shape, node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1), false);
  // addQuad stores a thickness of 0, so the value is set once all elements exist.
  for (ShapeElement& e : shape.elements) e.thickness = thickness;
  return shape;
}

ShellShape thinBox(double lx, double ly, double lz, int nx, int ny, int nz, const BoxOptions& options) {
  ShellShape shape;
  const std::array<int, 3> n = {nx, ny, nz};
  const std::array<double, 3> step = {lx / nx, ly / ny, lz / nz};
  // Faces meeting at an edge ask for the same lattice points and get the same nodes, which is what
  // closes the surface.
  std::map<std::tuple<int, int, int>, int> lattice;  // surface lattice point -> node number
  auto node = [&](int i, int j, int k) {
    auto [it, fresh] = lattice.try_emplace({i, j, k}, 0);
    if (fresh) it->second = shape.addNode(i * step[0], j * step[1], k * step[2]);
    return it->second;
  };
  const int firstLevel = options.topFirst ? nz : 0;
  // Requesting the nodes of both large faces first fixes their numbering; the faces built below
  // find them in the map, and only side wall points between the two levels are still added.
  for (int k : {firstLevel, nz - firstLevel})
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) node(i, j, k);
  // A face is the lattice plane `axis` = level; (u, v) are the two other axes in the order
  // that makes u x v point along +axis; the low face faces -axis when the normals point out.
  auto face = [&](int axis, int level, bool highFace) {
    // The cyclic order gives y, z for axis x, then z, x for axis y and x, y for axis z, each a
    // right-handed set.
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    auto at = [&](int a, int b) {
      std::array<int, 3> p{};
      p[axis] = level;
      p[u] = a;
      p[v] = b;
      return node(p[0], p[1], p[2]);
    };
    // With outward normals the high face looks along +axis (not down) and the low face along -axis
    // (down); inward normals flip both.
    const bool facingDown = highFace != options.outward;
    for (int b = 0; b < n[v]; ++b)
      for (int a = 0; a < n[u]; ++a) {
        addQuad(shape, at(a, b), at(a + 1, b), at(a + 1, b + 1), at(a, b + 1), facingDown);
      }
  };
  // Both large faces run through the same (a, b) order, so their triangles correspond one to one
  // whichever comes first.
  face(2, firstLevel, options.topFirst);
  face(2, nz - firstLevel, !options.topFirst);
  face(0, 0, false);
  face(0, nx, true);
  face(1, 0, false);
  face(1, ny, true);
  return shape;
}

int addRunner(ShellShape& shape, int fromNode, double dx, double dy, double dz, double length, int segments,
              double diameter) {
  // The direction may have any length except 0, because the steps are divided by it.
  const double norm = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A copy, because addNode may move the node storage while the loop still needs the start point.
  const auto start = shape.nodes[static_cast<std::size_t>(fromNode - 1)];
  int previous = fromNode;
  for (int s = 1; s <= segments; ++s) {
    // Measured from the start each time, so rounding does not build up. Length 2 in 2 segments
    // along (0, 0, 2) gives f = 0.5 and then 1, placing nodes 1 and 2 cm away.
    const double f = length * s / segments / norm;
    const int next = shape.addNode(start[0] + f * dx, start[1] + f * dy, start[2] + f * dz);
    shape.elements.push_back({previous, next, 0, diameter, 0});
    previous = next;
  }
  return previous;
}

void appendShape(ShellShape& shape, const ShellShape& part, const std::array<double, 3>& offset) {
  // Taken before any node is added: with 50 nodes present, node 1 of the part becomes node 51.
  const int shift = static_cast<int>(shape.nodes.size());
  for (std::size_t i = 0; i < part.nodes.size(); ++i) {
    const auto& p = part.nodes[i];
    shape.addNode(p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]);
    // Replaces the code 0 that addNode has just stored.
    shape.boundaryCodes.back() = part.boundaryCodes[i];
  }
  for (ShapeElement e : part.elements) {
    e.node1 += shift;
    e.node2 += shift;
    // The 0 marks a line element and must not be shifted into a node number.
    if (e.node3 != 0) e.node3 += shift;
    shape.elements.push_back(e);
  }
}

std::string geometryFileText(const ShellShape& shape, const GeometryFileLayout& layout) {
  PartGeometry g;
  g.title = layout.title;
  g.header.thicknessFactor = layout.thicknessFactor;
  g.header.coordinateFactor = layout.coordinateFactor;
  for (std::size_t k = 0; k < shape.elements.size(); ++k) {
    const ShapeElement& e = shape.elements[k];
    PartElementRecord& r = g.elements.emplace_back();
    r.number = static_cast<int>(k + 1);
    r.node1 = e.node1;
    r.node2 = e.node2;
    r.node3 = e.node3;
    // Divided here because a reader multiplies by the factor: 0.2 cm with a factor of 0.1 is
    // written as 2. The factors must not be 0.
    r.thickness = e.thickness / layout.thicknessFactor;
    r.type = e.type;
    r.hasCorrection = layout.correction > 0;
    r.correction = layout.correction;
  }
  for (std::size_t i = 0; i < shape.nodes.size(); ++i) {
    const auto& p = shape.nodes[i];
    g.nodes.push_back({static_cast<int>(i + 1), p[0] / layout.coordinateFactor, p[1] / layout.coordinateFactor,
                       p[2] / layout.coordinateFactor, shape.boundaryCodes[i]});
  }
  return strPartGeometryText(g);
}

modelprep::SkinMesh skinMesh(const ShellShape& shape) {
  modelprep::SkinMesh mesh;
  // A filler at index 0 lets node numbers index the arrays directly.
  mesh.x.assign(1, 0.0);
  mesh.y.assign(1, 0.0);
  mesh.z.assign(1, 0.0);
  for (const auto& p : shape.nodes) {
    mesh.x.push_back(p[0]);
    mesh.y.push_back(p[1]);
    mesh.z.push_back(p[2]);
  }
  for (const auto& e : shape.elements) mesh.elements.push_back({e.node1, e.node2, e.node3, e.thickness});
  return mesh;
}

ShellShape gatedThinBox() {
  ShellShape box = thinBox(10.0, 10.0, 0.2, 4, 4, 1);
  int centre = 0;
  // The exact comparison works because the grid step is 10 / 4 = 2.5, which puts a node at exactly
  // 5.0. Other sizes or divisions may leave centre at 0, which is not a valid start node for
  // addRunner.
  for (std::size_t i = 0; i < box.nodes.size(); ++i)
    if (box.nodes[i][0] == 5.0 && box.nodes[i][1] == 5.0 && box.nodes[i][2] == 0.2) centre = static_cast<int>(i + 1);
  const int inlet = addRunner(box, centre, 0, 0, 1, 2.0, 2, 0.5);
  box.boundaryCodes[static_cast<std::size_t>(inlet - 1)] = 2;
  for (auto& e : box.elements)
    if (e.node3 == 0) e.type = 2;  // as the geometry reader marks a runner of some diameter
  return box;
}

shellmodel::ShellModel shellModelOf(const ShellShape& shape, double correction) {
  using namespace shellmodel;
  ShellModel m;
  m.nodeCount = static_cast<int>(shape.nodes.size());
  m.partElementCount = m.elementCount = static_cast<int>(shape.elements.size());
  m.elementRoom = 3 * m.partElementCount;
  m.thicknessCorrection = correction > 0.0 ? 1 : 0;
  // The arrays must have their size before the loops below fill them from index 1.
  vResizeShellNodes(m, m.nodeCount);
  vResizeShellElements(m, m.elementCount);
  std::array<double, 3> lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
  for (int i = 1; i <= m.nodeCount; ++i) {
    const auto& p = shape.nodes[static_cast<std::size_t>(i - 1)];
    m.nodeX[i] = p[0];
    m.nodeY[i] = p[1];
    m.nodeZ[i] = p[2];
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    const int code = i <= static_cast<int>(shape.boundaryCodes.size()) ? shape.boundaryCodes[i - 1] : 0;
    m.gateNodeCode[i] = code;
  }
  const double ranges[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
  m.minExtent = *std::min_element(ranges, ranges + 3);
  m.maxExtent = *std::max_element(ranges, ranges + 3);
  std::vector<int> inTriangle(m.nodeCount + 1, 0), inLine(m.nodeCount + 1, 0);
  for (int e = 1; e <= m.elementCount; ++e) {
    const auto& el = shape.elements[static_cast<std::size_t>(e - 1)];
    m.node1[e] = el.node1;
    m.node2[e] = el.node2;
    m.node3[e] = el.node3;
    m.elementType[e] = el.type;
    m.thickness[e] = m.fileThickness[e] = el.node3 ? 0.2 : el.thickness;
    // The reciprocal of the correction: 1.25 gives a ratio of 0.8, and no correction gives 1.
    m.thicknessRatio[e] = correction > 0.0 ? 1.0 / correction : 1.0;
    // Marks each node by the kind of element using it, skipping the 0 in a line element's third
    // place; a node marked in both lists joins a runner to the skin.
    for (int node : {el.node1, el.node2, el.node3})
      if (node != 0) (el.node3 ? inTriangle : inLine)[node] = 1;
  }
  for (int i = 1; i <= m.nodeCount; ++i) m.gateRegionNode[i] = inTriangle[i] && inLine[i] ? 1 : 0;
  // Comes after the coordinates and node numbers are filled, as the normals follow from them.
  vShellTriangleNormals(m);
  return m;
}

}  // namespace examplejob
