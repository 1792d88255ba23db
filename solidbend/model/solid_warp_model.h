#pragma once
// SolidWarpModel: everything one run of the solid warpage solver holds. The part is analysed
// on a mesh of solid cells (tetrahedra, pyramids, wedges, hexahedra); the shell mesh of the
// part-geometry file gives the settings (fixed nodes), the residual stress and the
// temperatures per shell element, and is coupled to the cells by nearest points.
//
// Lists are 1-based: a list "of n" has n + 1 entries and entry 0 is not used. Lengths in cm,
// temperatures in K, stresses in dyn/cm².
#include <array>
#include <string>
#include <vector>

#include "labelled_input.h"
#include "material_records.h"
#include "message.h"
#include "platform.h"
#include "tensor_algebra.h"

inline constexpr int kCellFaceSlots = 6;
inline constexpr int kCellNodeSlots = 8;
// Material tables: 3 entries per material (index 1 used), 9 slots per material and kind
// (slot 3m + k).
inline constexpr int kMaterialEntries = 3;
inline constexpr int kMaterialSlots = 9;
inline int iMaterialSlot(int material, int kind) { return 3 * material + kind; }

// Working-file names and install paths, built once from the command line.
struct SolidRunNames {
  std::string basePath;                    // base-path words joined with single blanks
  std::string installDirectory;            // plain prefix
  std::string computeFileName;             // .CPU
  std::string boundaryFileName;            // .BC2
  std::string shellMeshFileName;           // .PG2
  std::string solidMeshFileName;           // .PG23
  std::string processFileName;             // .PRC
  std::string materialFileName;            // .MAL
  std::string residualStressFileName;      // .RS2
  std::string partTemperatureFileName;     // .PT2
  std::string coolingTemperatureFileName;  // .CT2
  std::string resultsFileName;             // .WR2
  std::string defaultComputeFilePath;      // install + "Standard/File.CPU"
};

struct SolidWarpModel {
  MessageFiles files;   // report base + ".WD2", log-message file base + ".WLG2"
  Platform platform = makeSystemPlatform();
  LabelledInput labels;  // install + "Standard/String.STD", "Standard/Unit.STD"
  SolidRunNames names;
  int threadCount = 0;   // the "-cpu" request, then the run's thread count
  long long startClock = 0;

  // ---- Settings (compute data, boundary conditions) ----
  int requestedFixedNode1 = 0, requestedFixedNode2 = 0, requestedFixedNode3 = 0;  // shell nodes
  int solverCycleLimit = 3000;

  // ---- Shell mesh ----
  int shellTriangleCount = 0, shellNodeCount = 0;
  std::vector<int> shellTriangleNode1, shellTriangleNode2, shellTriangleNode3;  // of E; node3 0: line
  std::vector<double> shellNodeX, shellNodeY, shellNodeZ;                      // of S
  std::vector<int> shellToSolidNode;                                           // of S

  // ---- Solid cells ----
  int cellCount = 0;
  std::vector<int> nodesPerCell;  // 4, 5, 6 or 8
  std::array<std::vector<int>, kCellNodeSlots> cellNodes;  // list k: local node k of every cell
  std::vector<int> cellMaterial;  // absolute value of the file entry
  std::vector<int> cellTriangle;  // nearest shell element, -1 when none
  std::array<std::vector<int>, kCellFaceSlots> cellFaceId, cellNeighbour;
  std::vector<int> cellBadShape;
  std::vector<double> cellVolume;
  std::vector<double> cellFirstKindFraction;
  std::vector<double> cellOrientation1, cellOrientation2, cellOrientation3;
  std::vector<double> cellFlowDirX, cellFlowDirY, cellFlowDirZ;
  std::vector<double> cellCrossDirX, cellCrossDirY, cellCrossDirZ;
  std::vector<double> cellNormalDirX, cellNormalDirY, cellNormalDirZ;
  std::vector<double> cellTemperature;
  std::vector<double> cellFlowStress, cellCrossStress, cellNormalStress;

  // ---- Faces ----
  int faceCount = 0;
  int faceSweepCount = 0;  // owner sweeps the face search took
  std::vector<double> faceAreaX, faceAreaY, faceAreaZ;  // of F, out of the face's first cell

  // ---- Solid nodes (lists of M, the largest file node number; 1..N meaningful) ----
  int largestFileNode = 0;  // M
  int solidNodeCount = 0;   // N
  std::vector<double> solidNodeX, solidNodeY, solidNodeZ;
  std::vector<int> fileNodeToSolid, solidNodeToFile;
  std::vector<int> solidToShellNode;
  std::vector<int> nodeCode, nodeFirstDof, nodeDofCount;
  std::vector<double> nodeVolume, nodeTemperature;
  // Per degree of freedom (3M + 1 entries).
  std::vector<int> dofFixed;
  std::vector<double> displacement, inMoldDisplacement, solution, rightHandSide;

  // ---- Numbering and fixing ----
  int dofCount = 0, equationCount = 0;
  int fixedNode1 = 0, fixedNode2 = 0, fixedNode3 = 0;  // solid nodes
  std::array<double, 3> fixedFrameAxis1{}, fixedFrameAxis2{}, fixedFrameAxis3{};
  double partVolume = 0.0;
  double meanPositiveDet = 0.0;

  // ---- Materials ----
  int materialCount = 0, polymerMaterialCount = 0;
  std::array<int, kMaterialEntries> materialKindType{}, fibreFilled{}, fibreFractionBasis{}, twoMaterial{};
  std::array<double, kMaterialEntries> fibreWeightFraction{}, fibreVolumeFraction{};
  std::array<std::array<double, kMaterialEntries>, 3> meltTemperature{};  // [kind 1, 2][material]
  std::array<FillerProperties, kMaterialEntries> filler{};
  double warpReferenceTemperature = 0.0;
  int warpProcessItem2 = 0;  // the second "[Warp_ProcessData]" item, kept and not used
  using SlotValues = std::array<double, kPropertyCapacity + 1>;
  std::array<int, kMaterialSlots> taitCount{}, expansionCount{}, modulusCount{}, poissonCount{};
  std::array<SlotValues, kMaterialSlots> taitTable{}, expansionTable{}, modulusTable{}, poissonTable{};
  // Written by the composite properties: per slot the stiffness in the material frame
  // (dyn/cm², engineering shear) and the expansion along and across the fibres (1/K).
  std::array<Matrix6, kMaterialSlots> stiffnessTable{};
  std::array<double, kMaterialSlots> longitudinalExpansion{}, transverseExpansion{};

  // ---- Residual stress ----
  int residualStressPass = 1;  // 1: a valid profile reached the cells (in-mould pass)

  // ---- Results ----
  std::vector<double> nodeShrinkage;  // of N: linear shrinkage per solid node
  int equationRowCount = 0;           // rows of the last solve
  int solverIterations = 0;           // iterations of the last solve
};
