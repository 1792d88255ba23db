#pragma once
// The state of one warpage run of a shell or surface model (bendsolver): every record the
// stages read and fill, in one object. Stage functions take it as their first parameter, so
// tests build independent runs side by side.
//
// Arrays are 1-based (entry 0 unused). E = meshElementCount (records of the part-geometry file),
// N = nodeCount. After the process-results stage the element arrays run over the triangle list
// 1..elementCount, then the line elements; the per-record arrays (recordElementNode1-3,
// compactIndex, savedThickness) keep the file's numbering. Lengths in cm, temperatures in K,
// stresses in dyn/cm².
#include <array>
#include <string>
#include <vector>

#include "labelled_input.h"
#include "material_records.h"
#include "message.h"
#include "platform.h"
#include "warp_solve_data.h"

// Where the shell and the surface build differ: a value of the run, never a compile switch.
struct WarpVariant {
  int modelStyle = 1;             // 1 shell, 0 surface: set by the geometry pre-read
  const char* programName = "bendsolver-shell";
  const char* suffixDigit = "2";  // ".PG2", ".WD2", ... of the shell build, ".PG1", ... of the surface build
  const char* modelName = "R-Ivuru";  // the model family of the release line
  const char* modelWord = "Shell";    // "Shell" / "Surface" in the report title
  // Only the shell build pairs the two skins through the shell-model cache (".3DS") and the
  // model preparation output (".TKS").
  bool hasShellModelFiles = true;
};
// Outer-skin triangle meshes, paired across the wall.
inline constexpr WarpVariant kShellWarpVariant{1, "bendsolver-shell", "2", "R-Ivuru", "Shell", true};
// Mid-plane triangle meshes with a thickness per element.
inline constexpr WarpVariant kSurfaceWarpVariant{0, "bendsolver-surface", "1", "R-Idora", "Surface", false};

// Material kinds 1 and 2 (index 0 unused); each group holds up to 15 values (1-based).
inline constexpr int kWarpKinds = 2;
inline constexpr int kWarpGroupCapacity = 15;
using KindValues = std::array<double, kWarpGroupCapacity + 1>;

struct WarpModel {
  WarpVariant variant = kShellWarpVariant;
  Platform platform = makeSystemPlatform();
  MessageFiles messages;  // reportFileName / logFileName, console, title policy
  LabelledInput labels;   // labelTablePath / unitTablePath; labelledValue = labels.item.value

  // ---- Run control -----------------------------------------------------------------------
  std::string basePath;          // the job's base path (every working file: basePath + extension)
  std::string installDirectory;  // plain prefix, ends with a path separator
  int threadCount = 0;           // the "-cpu" request, then the count shown in the report head
  long long startClock = 0;      // process clock (ms) once the names are built

  std::string reportFileName;              // .WD2
  std::string logFileName;                 // .WLG2
  std::string processFileName;             // .PRC
  std::string materialFileName;            // .MAL
  std::string computeFileName;             // .CPU
  std::string boundaryFileName;            // .BC2
  std::string geometryFileName;            // .PG2
  std::string shellCacheFileName;          // .3DS
  std::string modelPrepOutputFileName;     // .TKS
  std::string warpResultsFileName;         // .WR2
  std::string residualStressFileName;      // .RS2
  std::string coolingTemperatureFileName;  // .CT2
  std::string partTemperatureFileName;     // .PT2
  std::string scratchFileName;             // .TM2, deleted after the solve
  std::vector<std::string> staleResultFileNames;  // .WR22 .. .WR29, deleted at the start
  std::string labelTablePath;              // install + Standard/String.STD
  std::string unitTablePath;               // install + Standard/Unit.STD
  std::string defaultComputeFilePath;      // install + Standard/File.CPU
  std::string modelPrepPath, modelPrepPath2;  // install + Software/R-Ivuru/modelprep

  int coolingFallback = 0;     // 1 while the cooling part temperature's title is checked
  int residualStressPass = 1;  // 0: no usable in-mould stress, the in-mould pass is skipped

  // ---- Settings (".PRC", ".MAL", ".CPU", ".BC2") ----------------------------------------
  double materialTemperature[kWarpKinds + 1] = {};  // melt temperature of kinds 1, 2 (K)
  int isFilled = 0;
  int fillerFractionKind = 0;  // 1 by weight, else by volume
  double fillerWeightFraction = 0.0;
  double fillerVolumeFraction = 0.0;
  int hasSecondMaterial = 0;
  double warpReferenceTemperature = 0.0;  // K: the part cools to it

  int pvtModel1 = 0, pvtModel2 = 0;  // PVT model code (the group's count) of kinds 1, 2
  std::array<KindValues, kWarpKinds + 1> kindTait{};  // b1m .. b9 per kind
  int kindExpansionCount[kWarpKinds + 1] = {};
  std::array<KindValues, kWarpKinds + 1> kindExpansion{};  // ascending pair (1/K)
  int kindModulusCount[kWarpKinds + 1] = {};
  std::array<KindValues, kWarpKinds + 1> kindModulus{};  // descending pair (dyn/cm²)
  int kindPoissonCount[kWarpKinds + 1] = {};
  std::array<KindValues, kWarpKinds + 1> kindPoisson{};  // ascending pair
  // The filler line (the second kind's wins); -1 where the file gives none.
  double fillerAspectRatio = -1.0, fillerExpansion = -1.0, fillerModulus = -1.0, fillerPoissonRatio = -1.0,
         fillerDensity = -1.0;

  int solverMode = 0;
  int skipSolve = 0;  // 1: assemble without solving (the displacements stay zero)
  int fixedNodeInput1 = 0, fixedNodeInput2 = 0, fixedNodeInput3 = 0;  // 0: chosen by the program
  int solverCycleLimit = 3000;

  // ---- Geometry (".PG2") -----------------------------------------------------------------
  int modelStyle = 1;
  int meshElementCount = 0;      // E
  int nodeCount = 0;             // N
  int geometryElementCount = 0;  // a copy of E for the shell-model cache
  double thicknessFactor = 1.0;
  double coordinateFactor = 1.0;
  std::vector<int> elementNode1, elementNode2, elementNode3;  // 2E + 1; node3 0: line element
  std::vector<int> elementType;         // the record's type (E + 1)
  std::vector<double> elementThickness;  // 2E + 2: thickness x factor (a line element's diameter)
  std::vector<double> pairedThickness;   // thickness x factor with the optional value, else 0
  std::vector<double> inverseGapFactor;  // 1 / optional value, else 1
  int thicknessCorrection = 1;
  int lineElementCount = 0;
  std::vector<double> nodeX, nodeY, nodeZ;  // 2N + 2: coordinates x factor (room for the wedge's top nodes)
  int gateNodeCount = 0;
  double meanNodeX = 0.0, meanNodeY = 0.0, meanNodeZ = 0.0;
  double occupiedCentreX = 0.0, occupiedCentreY = 0.0, occupiedCentreZ = 0.0;
  double largestExtent = 0.0, middleExtent = 0.0, smallestExtent = 0.0;
  int largestExtentAxis = 0, middleExtentAxis = 0, smallestExtentAxis = 0;  // 1 x, 2 y, 3 z
  int inputErrorFlag = 0;

  // ---- Process results -------------------------------------------------------------------
  double partMaxExtent = 0.0, partMinExtent = 0.0;  // largest and smallest coordinate range
  std::vector<double> nodeArea;  // 2N + 2: a third of the area of every triangle at the node
  int elementCount = 0;          // triangles of the list
  std::vector<int> recordElementNode1, recordElementNode2, recordElementNode3;  // E + 1, as read
  std::vector<double> savedThickness;  // per record, after the shell-model processing
  std::vector<int> compactIndex;       // per record: its place in the triangle list (shell)
  std::vector<int> compactOppositeElement;  // per triangle: the opposite triangle's place, 0 none
  std::vector<double> elementFlowStress, elementCrossFlowStress;  // E + 1
  std::vector<double> elementFraction, elementOrientationFactor;
  std::vector<double> elementFlowDirX, elementFlowDirY, elementFlowDirZ;
  std::vector<double> elementCrossDirX, elementCrossDirY, elementCrossDirZ;
  std::vector<double> elementNormalDirX, elementNormalDirY, elementNormalDirZ;
  std::vector<double> elementBottomTemperature, elementTopTemperature;
  // Side-temperature statistics of the paired skins (shell models), per axis x, y, z.
  double pairCentroidX = 0.0, pairCentroidY = 0.0, pairCentroidZ = 0.0;
  double pairTemperatureTotal = 0.0;
  double sideTemperatureMomentX = 0.0, sideTemperatureMomentY = 0.0, sideTemperatureMomentZ = 0.0;
  double sideAreaTotalX = 0.0, sideAreaTotalY = 0.0, sideAreaTotalZ = 0.0;
  double sideTemperatureDifferenceX = 0.0, sideTemperatureDifferenceY = 0.0, sideTemperatureDifferenceZ = 0.0;

  // ---- Shell-model processing ------------------------------------------------------------
  std::vector<double> elementArea;       // 2E + 2: triangle area (a link element's length)
  std::vector<double> meanEdgeLength;    // 2E + 2
  std::vector<double> maxCornerCosine;   // 2E + 2
  std::vector<double> surfaceNormalX, surfaceNormalY, surfaceNormalZ;  // unit (B - A) x (C - A)
  std::vector<int> oppositeElement;      // E + 1: from ".TKS", 0 none
  std::vector<int> elementStatus;        // 2E + 2
  std::vector<int> cornerNode, linkCount, linkedNode;  // N + 1
  double typicalThickness = 0.0;
  double shellProcessingSeconds = 0.0;  // wall time of the processing, for the benchmarks

  // ---- Solve -----------------------------------------------------------------------------
  // The wedge mesh, equations, support, nodal temperatures, material constants and the
  // displacements of both passes.
  WarpSolution solution;
};
