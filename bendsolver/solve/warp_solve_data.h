#pragma once
// What the warpage solve of a shell or surface model takes and what it gives back. The input
// is a view of the run's model arrays (1-based, entry 0 unused, nothing copied); the solution
// holds the wedge mesh over the part triangles, the equation numbering with its 3-2-1
// support, the nodal temperatures, the material constants of the two kinds and the
// displacements of the in-mould and demoulding passes. Units: cm, g, s, K, dyn/cm².
#include <span>
#include <vector>

#include "cell_assembly.h"
#include "cell_matrix.h"
#include "compressed_rows.h"
#include "material_records.h"
#include "material_stiffness.h"
#include "message.h"
#include "supports.h"
#include "vec3.h"

// One material kind as the material file gives it.
struct WarpKindInput {
  std::span<const double> kindModulus;    // dyn/cm², value 1 along, 2 across the fibres
  std::span<const double> kindPoisson;
  std::span<const double> kindExpansion;  // 1/K
  TaitCoefficients kindTait;
  int pvtModel = 0;                  // 1 constant, 3 three-coefficient, 10 / other: two-domain
  double materialTemperature = 0.0;  // melt temperature of the kind, K
};

struct WarpSolveInput {
  // Mesh: elements 1..meshElementCount, the part triangles first (1..elementCount), then the
  // line elements (elementNode3 = 0); nodes 1..nodeCount.
  int meshElementCount = 0, elementCount = 0, nodeCount = 0;
  std::span<const int> elementNode1, elementNode2, elementNode3;
  std::span<const double> nodeX, nodeY, nodeZ;  // cm
  // Per part triangle 1..elementCount.
  std::span<const double> elementThickness;                                 // cm
  std::span<const double> elementBottomTemperature, elementTopTemperature;  // K
  std::span<const double> elementFraction;           // share of the first material
  std::span<const double> elementOrientationFactor;  // share of the fibres along the flow
  std::span<const double> elementFlowStress, elementCrossFlowStress;  // in-mould stress, dyn/cm²
  std::span<const double> elementFlowDirX, elementFlowDirY, elementFlowDirZ;
  std::span<const double> elementCrossDirX, elementCrossDirY, elementCrossDirZ;
  std::span<const double> elementNormalDirX, elementNormalDirY, elementNormalDirZ;

  double warpReferenceTemperature = 0.0;  // K
  int residualStressPass = 0;             // 1: a stress profile was read, in-mould pass first
  int fixedNodeInput1 = 0, fixedNodeInput2 = 0, fixedNodeInput3 = 0;  // part nodes; 0 = choose
  int skipSolve = 0;                      // 1: assemble, but leave every displacement 0
  int solverCycleLimit = 3000;

  // Materials: kind 1 and, with hasSecondMaterial = 1, kind 2 ([0] unused).
  int hasSecondMaterial = 0;
  WarpKindInput kind[3];
  FillerProperties filler;     // negative = not given
  int isFilled = 0;
  int fillerFractionKind = 1;  // 1 weight fraction given, else volume fraction
  double fillerWeightFraction = 0.0, fillerVolumeFraction = 0.0;

  MessageFiles* messages = nullptr;  // report and log-message files, console
};

// Figures of one pass's solve.
struct WarpPassReport {
  int ierr = 0;
  int iterations = 0;
  int turnedRows = 0;  // rows turned for a negative diagonal (the solve then uses GMRES)
  double initialResidual = 0.0, finalResidual = 0.0;  // two-norms of f and f - K u
  double elementSeconds = 0.0, assemblySeconds = 0.0, setupSeconds = 0.0, solveSeconds = 0.0;
};

struct WarpSolution {
  // Wedge mesh: W columns over the distinct part nodes of the triangles (first-use order);
  // bottom wedge node k, top W + k; nodes only on line elements 2W + 1, 2W + 2, ...
  int wedgeColumnCount = 0;  // W
  int wedgeNodeCount = 0;    // 2W
  int nodeCount = 0;         // part nodes + W
  int resultNodeCount = 0;   // part nodes: rows of the results file
  std::vector<int> elementNode1, elementNode2, elementNode3;  // [1..meshElementCount], renumbered
  std::vector<int> elementTopNode1, elementTopNode2, elementTopNode3;  // [1..elementCount]
  // [1..2 x part nodes]: of part node p its bottom wedge node (> 0), -(2W + k) for the k-th node
  // used only by line elements, 0 for a node of no element.
  std::vector<int> wedgeNodeOfNode;
  std::vector<int> columnPartNode;   // [1..W] the part node of wedge column k
  std::vector<Vec3> nodePosition;    // [1..nodeCount] stored (mid-surface) coordinates, cm
  CompressedRows wedgeCells;         // wedge e: bottom nodes 1-3, top nodes 1-3
  std::vector<Vec3> halfThickness;   // [1..elementCount] h of the wedge: X = P -/+ h
  std::vector<char> flatElement;     // [1..elementCount] 1 for a degenerate triangle (D5015)

  // Supports: part nodes chosen or given, and their bottom wedge nodes.
  int boundaryNode1 = 0, boundaryNode2 = 0, boundaryNode3 = 0;
  int fixedNode1 = 0, fixedNode2 = 0, fixedNode3 = 0;
  SupportFrame fixedFrame;

  // Equations: three per wedge node, node n owns 3n - 2 .. 3n.
  std::vector<int> nodeStatus;      // [1..nodeCount] 1 free, -1 / -2 / -3 fixed node 1 / 2 / 3
  std::vector<int> nodeDofCount;    // [1..nodeCount] 3 for a wedge node, 0 for any other
  std::vector<int> nodeFirstDof;    // [1..nodeCount], 0 for a node without equations
  std::vector<int> partnerNode;     // [1..nodeCount] bottom <-> top of a column
  int dofCount = 0;
  std::vector<char> dofConstrained; // [1..dofCount]
  int freeDofCount = 0;

  // Nodal averages of the element temperatures.
  double meanPositiveDeterminant = 0.0;
  std::vector<double> nodeVolume;       // [1..nodeCount] cm³
  std::vector<double> nodeTemperature;  // [1..nodeCount] K

  // Material kinds [1], [2] in the material frame; the filler with its defaults written back.
  KindConstants kindConstants[3];
  FillerProperties filler;
  double fillerVolumeFractionUsed = 0.0;

  // Displacements per degree of freedom [1..dofCount], cm, global components.
  std::vector<double> displacement;        // after the last (demoulding) pass
  std::vector<double> inMoldDisplacement;  // after the in-mould pass of a two-pass run, else 0
  std::vector<WarpPassReport> passes;
  BlockPattern pattern;  // the compressed-row layout over the free degrees of freedom
};
