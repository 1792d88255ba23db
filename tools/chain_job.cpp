#include "chain_job.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "example_job.h"
#include "platform.h"
#include "solid_shapes.h"

namespace examplejob {

namespace {

constexpr double kBoxLength = 4.0, kBoxWidth = 2.0, kBoxGap = 0.2;  // cm
constexpr double kSprueHeight = 1.0, kSprueDiameter = 0.5;          // cm

void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (!bWriteWholeFile(path, text.data(), text.size())) throw std::runtime_error("cannot write " + path);
}

// The node of the top face (z = `top`) at the middle of its grid of 2m x m squares, numbered row
// by row from 1: the sprue's foot.
int middleNode(int m) { return (m / 2) * (2 * m + 1) + m + 1; }

// Adds the sprue from `foot` straight up by the sprue height; its top is the new last node.
void addSprue(ShellShape& shape, int foot) {
  const auto p = shape.nodes[static_cast<std::size_t>(foot - 1)];
  const int top = shape.addNode(p[0], p[1], p[2] + kSprueHeight);
  shape.elements.push_back({top, foot, 0, kSprueDiameter, 0});
}

}  // namespace

int chainRefinement(int triangles) {
  // 8m² + 12m = triangles, rounded to the nearest whole refinement, at least the example's 2.
  const double m = (-12.0 + std::sqrt(144.0 + 32.0 * std::max(triangles, 0))) / 16.0;
  return std::max(2, static_cast<int>(std::lround(m)));
}

ShellShape chainShellShape(int m) {
  ShellShape shape = thinBox(kBoxLength, kBoxWidth, kBoxGap, 2 * m, m, 1, {.topFirst = true});
  for (ShapeElement& e : shape.elements) e.thickness = kBoxGap;
  addSprue(shape, middleNode(m));
  return shape;
}

ShellShape chainSurfaceShape(int m) {
  ShellShape shape = midPlanePlate(kBoxLength, kBoxWidth, 2 * m, m, kBoxGap);
  addSprue(shape, middleNode(m));
  return shape;
}

ChannelGeometry chainChannelGeometry(int segments) {
  ChannelGeometry example = channelGeometry();
  if (segments <= 1) return example;
  ChannelGeometry g;
  g.title = example.title;
  g.nodes = example.nodes;
  const auto at = [&](int node) { return example.nodes[static_cast<std::size_t>(node - 1)]; };
  for (const ChannelElementRecord& e : example.elements) {
    if (e.type != kChannelType) {
      ChannelElementRecord kept = e;
      kept.number = static_cast<int>(g.elements.size()) + 1;
      g.elements.push_back(kept);
      continue;
    }
    const ChannelNodeRecord a = at(e.node1), b = at(e.node2);
    int previous = e.node1;
    for (int s = 1; s <= segments; ++s) {
      int next = e.node2;
      if (s < segments) {
        const double f = static_cast<double>(s) / segments;
        next = static_cast<int>(g.nodes.size()) + 1;
        g.nodes.push_back({next, a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z), 0});
      }
      ChannelElementRecord piece = e;
      piece.number = static_cast<int>(g.elements.size()) + 1;
      piece.node1 = previous;
      piece.node2 = next;
      g.elements.push_back(piece);
      previous = next;
    }
  }
  return g;
}

SolidMesh chainSolidMesh(int m) {
  SolidMesh mesh = hexahedronBox(kBoxLength, kBoxWidth, kBoxGap, 4 * m, 2 * m, 2);
  mesh.title = "/* Chain job part: closed thin box 4 x 2 x 0.2 cm, solid model of hexahedra */";
  return mesh;
}

std::string writeChainJob(const std::string& folder, const ChainJobOptions& options) {
  const int m = chainRefinement(options.triangles);
  writeInstallTree(folder + "/install/", options.toolsBinaryDir);
  const std::string base = folder + "/job/part";
  // Settings read by every program: filling, warpage and cooling computing parameters; the
  // filling profiles (packing and residual stress on), warpage, cooling and pipe conditions; the
  // polymer in both kinds, the mould steel and the coolant.
  writeFile(base + ".CPU", computeDataText());
  writeFile(base + ".PRC", processDataText());
  writeFile(base + ".MAL", solidMaterialDataText());
  const ShellShape shell = chainShellShape(m);
  writeFile(base + ".PG2",
            geometryFileText(shell, {.correction = 1.0,
                                     .title = "/* Chain job part: closed thin box 4 x 2 x 0.2 cm, shell model, "
                                              "with a sprue */"}));
  writeFile(base + ".BC2", boundaryTextFor(static_cast<int>(shell.nodes.size())));
  const ShellShape surface = chainSurfaceShape(m);
  writeFile(base + ".PG1",
            geometryFileText(surface, {.correction = 1.0,
                                       .title = "/* Chain job part: plate 4 x 2 cm of wall 0.2 cm, surface model, "
                                                "with a sprue */"}));
  writeFile(base + ".BC1", boundaryTextFor(static_cast<int>(surface.nodes.size())));
  // One channel network for both models: the surface chain's ".PI1" is a copy of the ".PI2"
  // the channel network solver writes for it.
  const std::string channels = sChannelGeometryText(chainChannelGeometry(std::max(1, m / 2)));
  writeFile(base + ".CG2", channels);
  writeFile(base + ".CG1", channels);
  writeFile(base + ".PG23", strSolidMeshText(chainSolidMesh(m)));
  return base;
}

}  // namespace examplejob
