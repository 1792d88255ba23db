#pragma once
// The model of the part: mesh, gates, geometry terms and topology lists. Every array is
// 1-based (entry 0 unused); element arrays hold 3E + 1 entries so that the shell-model
// processing and the set-up can append connectors and inlet links behind the elements of the
// part-geometry file, node arrays N + 122 entries for the common injection node
// (FillVariant::elementFactor, elementReserve and nodeReserve of the run). Sizes and zeroing: vAllocateMeshArrays.
// Units: cm, cm², cm³, K.
#include <array>
#include <vector>

#include "compressed_rows.h"

// The connectivity a mesh-graph table was built for.
struct MeshGraphKey {
  int revision = -1;
  int elementCount = -1;
  int nodeCount = -1;
  bool operator==(const MeshGraphKey&) const = default;
};

struct MeshModel {
  // Counts and factors of the part-geometry header.
  int elementCount = 0;        // E; later processing appends connectors behind it
  int partElementCount = 0;    // E as read from the part-geometry file, never grows
  int nodeCount = 0;           // N
  int runnerElementCount = 0;  // element records whose node 3 is 0 (sprue and runners)
  int gateCode1Count = 0;      // gate records with code 1 (gates that are no inlet)
  int monitorNodeCount = 0;    // gate-monitor nodes of the gate-flow file
  double thicknessFactor = 0.0;
  double coordinateFactor = 0.0;
  int thicknessCorrection = 0;  // 1 when every element line carries a usable correction value

  // Element int arrays (3E + 1).
  std::vector<int> node1, node2, node3;  // node3 0: two-node (line) element
  std::vector<int> elementType;          // >= 0 flow element (2 runner with own wall temperature),
                                         // -1 link/connector, -2 plain-pass connector
  std::vector<int> flowElementType;      // working copy of the type used by the pressure solution
  std::vector<int> setupElementCode;     // elementType before the shell-model processing; 0 links
  std::vector<int> pairedElement;        // opposite element on the other skin (<= 0: none)
  std::vector<int> thickElement;         // 0/1: too thick to take part in the pairing
  std::vector<int> gateRegionLink;       // 0/1: connector added by the gate-region processing

  // Element float arrays (3E + 1), K.
  std::vector<float> wallTemperatureA, wallTemperatureB;

  // Element double arrays (3E + 1).
  std::vector<double> thickness;       // thickness factor x value read (diameter for a line)
  std::vector<double> fileThickness;   // thickness factor x value read, when corrected
  std::vector<double> thicknessRatio;  // 1 / correction value (1 without correction)
  // The remaining columns of each element line as read, so that a rewrite of the file keeps
  // them: wall temperature (°C), the further value, the correction value and whether the line
  // carried one.
  std::vector<double> fileWallTemperature, fileExtraValue, fileCorrection;
  std::vector<int> fileHasCorrection;
  std::vector<double> elementSize;     // triangle area, line length
  std::vector<double> normalX, normalY, normalZ;  // unit normal of each triangle
  // Geometric coefficients of the pressure equation by local node slots 0, 1, 2.
  std::vector<double> coefK00, coefK11, coefK22, coefK01, coefK12, coefK02;

  // Node int arrays (N + 122).
  std::vector<int> gateNodeCode;  // boundary code of the file, replaced by the gate code of
                                  // "[Gate_Info]"; reset every step from boundaryCode and used as
                                  // the working node code of the step
  std::vector<int> boundaryCode;  // gateNodeCode as it stood at the end of the reading
  std::vector<int> fileNodeCode;  // the node's code in the part-geometry file
  std::vector<int> gateType;      // 0 none, 1 gate of code 1, >= 2 inlet code
  std::vector<int> gateWindowStart1, gateWindowEnd1;  // injection windows, percent of the fill
  std::vector<int> gateWindowStart2, gateWindowEnd2;
  std::vector<int> gateNumber;          // inlet gate whose melt reached the node
  std::vector<int> gateRegionNode;      // 0/1: part meets a line element, or an inlet part node
  std::vector<int> lineEndNode;         // 0/1: negative code, in exactly one element
  std::vector<int> gateElementCount;    // elements of a node with a positive code
  std::vector<int> cornerNode;          // 0/1: the skin folds at the node
  std::vector<int> connectorCount;      // pairing connectors attached to the node
  std::vector<int> nodeThicknessClass;  // work table of the model processing

  // Node double arrays (N + 122).
  std::vector<double> nodeX, nodeY, nodeZ;  // coordinate factor x value read
  std::vector<double> nodeArea;             // surface share of each node

  // Gate-monitor nodes of the boundary-condition file, 1-based, as many as read.
  std::vector<int> monitorNode;

  // Scalars of the set-up and the checks.
  double minExtent = 0.0, maxExtent = 0.0;  // smallest and largest axis range of the nodes
  int modelNodeCount = 0;                   // before the common injection node
  int modelElementCount = 0;                // before the inlet links
  // Element entries beyond the build's reserve, added when the inlet links need more room.
  size_t extraElementEntries = 0;
  double meanTriangleArea = 0.0;
  double runnerVolume = 0.0;
  double shellVolumeRatio = 0.0;
  double meanEdgeLength = 0.0;  // mean perimeter / 3 of the triangles
  // Mean wall temperature of the elements at the gates; both entries hold the same value.
  std::array<double, 2> gateWallTemperature{};

  double typicalThickness = 0.0;  // thickness measure of the model processing

  // Mesh graph. The node tables are compressed rows over the active nodes, built by the mesh
  // graph once per change of the element connectivity (connectivityRevision and the active
  // counts at the build are kept in the graph keys).
  // nodeElementList row i: the elements holding node i, ascending; an entry may carry a sign
  // (elements the melt has reached), so readers take its magnitude.
  CompressedRows nodeElementList;
  // Triangle edge neighbours: [row][element], row 0 the count m, rows 1..m the neighbours in
  // edge order; rows 0..maxEdgeNeighbours of E + 2 entries.
  std::vector<std::vector<int>> elementNeighbours;
  int maxEdgeNeighbours = 0;
  std::array<std::vector<int>, 3> edgeNeighbourCount;  // triangles sharing local edge k
  // nodeAdjacency row i: node i itself, the nodes of the triangles holding it, then those of
  // its two-node elements in the flow (bInFlow), the pattern of row i of the pressure matrix;
  // adjacencyTriangleCount[i]: the length of the row before the two-node elements' nodes.
  CompressedRows nodeAdjacency;
  std::vector<int> adjacencyTriangleCount;
  // Bumped by every change of element nodes or of the element count.
  int connectivityRevision = 0;
  MeshGraphKey nodeElementKey, edgeNeighbourKey;
  std::array<std::vector<float>, 3> centroidEdgeDistance;  // per local node slot
  int maxElementsPerNode = 0;
  int maxAdjacency = 0;
  int minRowLength = 0, maxRowLength = 0;
  long nonZeroEstimate = 0;
  int tinyElementCount = 0;
};

// A two-node connector that joins the flow: an inlet link or a corner or gate-region connector
// (-1), or a connector of the plain pairing pass between the two skins (-2). Both carry the
// melt as links do (the largest fluidity of the step, a negligible volume); connectors of other
// negative types stay outside the flow.
inline bool bFlowConnector(int elementType) { return elementType == -1 || elementType == -2; }
inline bool bInFlow(int elementType) { return elementType >= 0 || bFlowConnector(elementType); }

// Every writer of element nodes calls this, so the mesh-graph tables built from the old
// connectivity are rebuilt at their next use.
inline void vMeshConnectivityChanged(MeshModel& m) { ++m.connectivityRevision; }
