#pragma once
// The mesh view of the shell-model processing: the record a shell program fills from its own
// model, hands to the processing and takes back, and the rule set that says where the
// programs differ. The processing sees nothing else of a program: it writes its messages
// through the MessageFiles and starts modelprep through the Platform it is handed.
//
// Every array is 1-based (entry 0 unused). Element arrays hold elementCount + 1 entries at
// least and grow as connectors are appended behind the part elements; slots a connector
// filter emptied stay in the arrays, zeroed, so a program that copies the arrays back clears
// what it held there. Node arrays hold nodeCount + 1 entries.
#include <array>
#include <string>
#include <vector>

#include "compressed_rows.h"
#include "message.h"
#include "platform.h"

namespace shellmodel {

struct ShellModel {
  // Counts. elementCount grows with every connector and shrinks with the connector filter.
  int nodeCount = 0;          // N
  int partElementCount = 0;   // E of the part-geometry file, never grows
  int elementCount = 0;       // part elements and the connectors behind them
  // Room of the element arrays under ElementRoom::Fixed: the highest element number a
  // connector may take (the program's arrays hold elementRoom + 1 entries).
  int elementRoom = 0;

  // Factors of the part-geometry header; a cache that is taken brings its own.
  double thicknessFactor = 1.0;
  double coordinateFactor = 1.0;
  int thicknessCorrection = 0;  // 1 when every element line carried a correction value
  double minExtent = 0.0, maxExtent = 0.0;  // smallest and largest axis range of the part

  // Nodes.
  std::vector<double> nodeX, nodeY, nodeZ;
  std::vector<int> gateNodeCode;    // boundary code (the cache's node flag under the filling rules)
  std::vector<int> gateRegionNode;  // 1: where the gate-region connectors start
  std::vector<int> cornerNode;      // 1: the skin folds at the node (pairing)
  std::vector<int> connectorCount;  // connectors of the pairing at the node
  std::vector<int> nodeThicknessClass;  // work table of the thick-element pass; released after

  // Elements. node3 0: a two-node element (line element or connector).
  std::vector<int> node1, node2, node3;
  // The program's element type on the part elements (>= 0 flow element, 2 a runner with its
  // own wall temperature, -1 a line connector or an exempt triangle); the pair class on the
  // connectors (-1 corner passes and gate regions, -2 plain pass).
  std::vector<int> elementType;
  std::vector<double> thickness;       // wall (diameter for a line element), cm
  std::vector<double> fileThickness;   // thickness factor x value read, for the correction
  std::vector<double> thicknessRatio;  // 1 / correction value (1 without correction)
  std::vector<int> pairedElement;      // the triangle across the wall (0: none)
  std::vector<int> thickElement;       // 1: too thick to take part in the pairing
  std::vector<int> gateRegionLink;     // 1: a connector of the gate-region pass
  std::vector<double> normalX, normalY, normalZ;  // unit normals of the triangles
  std::vector<double> connectorLength;  // length of each connector the filter kept, cm

  double typicalThickness = 0.0;  // the thick-element pass's measure of the common wall

  // Work tables of the passes, built from the connectivity when a pass needs them.
  CompressedRows nodeElementList;                   // row i: elements holding node i, ascending
  std::vector<std::vector<int>> elementNeighbours;  // [row][element], row 0 the count
  std::array<std::vector<int>, 3> edgeNeighbourCount;
  int connectivityRevision = 0;  // bumped by every change of element nodes or count
  int nodeListRevision = -1;     // the revision nodeElementList was built for
  int neighbourRevision = -1;    // the revision the neighbour tables were built for
};

// Every writer of element nodes or of elementCount calls this, so the work tables built from
// the old connectivity are rebuilt at their next use.
inline void vShellConnectivityChanged(ShellModel& m) { ++m.connectivityRevision; }

// Sizes every element array for elements 1..count (new entries zero).
void vResizeShellElements(ShellModel& m, int count);
// Sizes every node array for nodes 1..count (new entries zero).
void vResizeShellNodes(ShellModel& m, int count);
// Fills normalX/Y/Z of every triangle from the node positions (triangle_geometry.h).
void vShellTriangleNormals(ShellModel& m);

// Where the shell programs' processing differs. The defaults are the filling solver's.
struct ShellRules {
  // Connectors from each gate-region node to the nearest node across the wall (filling).
  bool gateRegionConnectors = true;
  // The triangles of the thickness floor (10 % of their mean) and the walls the connector
  // filter measures a connector against: the elements of non-negative type (filling), or
  // every part triangle whatever its type (warpage: a type -1 triangle is wall too).
  enum class Walls { FlowElements, AllTriangles } walls = Walls::FlowElements;
  // The node flag the cache is written with: the boundary code where it is 1 or more, else
  // -1 (filling); -1 for every node (warpage). Readers never use it.
  enum class CacheNodeFlag { GateCode, None } cacheNodeFlag = CacheNodeFlag::GateCode;
  // Room for connectors: up to ShellModel::elementRoom, past which the run stops with a
  // message (filling: 3E + 1 entries); or arrays that grow as needed (warpage).
  enum class ElementRoom { Fixed, Grow } elementRoom = ElementRoom::Fixed;
  // The cap at the part's smallest extent and the 0.025 cm floor of a fresh processing: on
  // the part triangles (filling, warpage), or on every part element, runners included,
  // unless the part holds line elements only (cooling).
  enum class WallBounds { Triangles, PartElementsUnlessLineOnly } wallBounds = WallBounds::Triangles;
  // The walls after the processing: no triangle below a tenth of the mean wall (filling,
  // warpage); or every part element at least 0.075 cm and then halved, the half wall the
  // cooling transient marches through (cooling). The cooling program reads nothing but the
  // part elements' walls and pair classes back.
  enum class FinalWalls { TenthOfMean, FloorThenHalf } finalWalls = FinalWalls::TenthOfMean;
  // Walls rounded to single precision where the bounds set them (cooling).
  bool singlePrecisionWalls = false;
  // The opposite map read again from ".TKS" after the cache or the processing (filling,
  // warpage); the cooling program takes the pairs the cache or the processing left, and a
  // run that takes the cache starts no modelprep.
  bool oppositeMapFromOutput = true;
};

// The cooling program's floor of the processed wall, cm, before it is halved.
inline constexpr double kCoolingWallFloor = 0.075;

inline ShellRules fillingShellRules() { return {}; }
inline ShellRules warpageShellRules() {
  ShellRules r;
  r.gateRegionConnectors = false;
  r.walls = ShellRules::Walls::AllTriangles;
  r.cacheNodeFlag = ShellRules::CacheNodeFlag::None;
  r.elementRoom = ShellRules::ElementRoom::Grow;
  return r;
}
inline ShellRules coolingShellRules() {
  ShellRules r;
  r.gateRegionConnectors = false;
  r.elementRoom = ShellRules::ElementRoom::Grow;
  r.wallBounds = ShellRules::WallBounds::PartElementsUnlessLineOnly;
  r.finalWalls = ShellRules::FinalWalls::FloorThenHalf;
  r.singlePrecisionWalls = true;
  r.oppositeMapFromOutput = false;
  return r;
}

// What the processing is handed of the run: the message files, the platform (modelprep is
// started through it), the files of the job and the rule set.
struct ShellJob {
  MessageFiles& messages;
  const Platform& platform;
  ShellRules rules;
  std::string cachePath;            // base + ".3DS"
  std::string modelPrepOutputPath;  // base + ".TKS"
  std::string modelPrepDirectory;   // install + "Software/R-Ivuru/modelprep"
  std::string modelPrepJobPath;     // the bare base path, handed to modelprep
};

}  // namespace shellmodel
