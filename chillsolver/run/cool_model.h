#pragma once
// The state of one cooling run: settings, material, the model of part, channels, cooling
// surfaces and mould box in one numbering, and what the data check prepares for the analysis.
//
// Numbering (1-based, entry 0 unused), fixed by the reading order:
//   elements  part (part-file order, connectors take none) | channels (channel-file order,
//             neutral elements take none) | cooling-surface triangles | mould triangles
//   nodes     part 1..Np | channel Np+1..Np+Nc | cooling surface | mould
// Units inside: cm, g, s, K, erg; temperatures are read in °C and kept in K after
// vPrepareProcessValues.
#include <array>
#include <string>
#include <vector>

#include "boundary_element.h"
#include "channel_coolant.h"
#include "cool_analysis.h"
#include "cool_cycle_model.h"
#include "labelled_input.h"
#include "material_records.h"
#include "message.h"
#include "platform.h"
#include "run/variant.h"
#include "channel_coolant.h"

// Element kinds: those of the boundary elements (boundary_element.h).
inline constexpr int kMouldExteriorKind = kMouldExterior;
inline constexpr int kPartTriangleKind = kPartTriangle;
inline constexpr int kRunnerKind = kRunner;
inline constexpr int kCoolingSurfaceKind = kCoolingSurface;
inline constexpr int kChannelKind = kChannel;

// Film coefficient of a cooling surface until the part transient computes it, erg/(s cm² K).
inline constexpr float kCoolingSurfaceFilmCoefficient = 8.2e8f;

// The file names of a run: base path + extension, install directory + name.
struct CoolFileNames {
  std::string basePath, installDirectory;
  std::string processPath, computePath, materialPath;
  std::string partGeometryPath, channelGeometryPath, coolingSurfacePath, mouldGeometryPath;
  std::string shellCachePath, modelPrepOutputPath;
  std::string mouldHistoryPath, coolResultsPath, wallTemperaturePath, partTemperaturePath;
  std::string flowResultsPath, pipeResultsPath;
  std::string defaultComputePath, modelPrepDirectory;
};

// "[Cool_ProcessData]" and the two-material switch of the filling section.
struct CoolProcessData {
  double meltTemperature = 0, coolantTemperature = 0, ambientTemperature = 0;  // °C as read, K after
  double processCoolantTemperature = 0;  // the coolant temperature of the process, K
  double fillingTime = 0;                // s
  double processCoolantFlowRate = 0;     // cm³/s
  int coolingControlMode = 0;            // 1: the cooling time follows from the eject temperature
  double ejectTemperature = 0;           // °C as read, K after
  double coolingTime = 0;                // s
  int twoMaterialFlag = 0;
};

// "[Cool_ComputeData]".
struct CoolComputeData {
  int gridPoints = 0;      // through the thickness, as read
  int halfGridPoints = 0;  // (gridPoints + 1) / 2: the points of the half thickness
  double outerRelaxation = 0;
  int outerIterationLimit = 0;
  double outerTolerance = 0;
  double gaussSeidelRelaxation = 0;
  int solverIterationLimit = 0;
  double solverTolerance = 0;
  int lineQuadraturePoints = 0;      // 4 or 6
  int triangleQuadraturePoints = 0;  // 4 or 13
  int triangleQuadraturePointsCopy = 0;
  int solverChoice = 1;  // 1 BiCGSTAB, else Gauss-Seidel
};

// Material values in the solver's units.
struct CoolMaterial {
  double polymerHeatCapacity = 0, polymerConductivity = 0, polymerDensity = 0;
  TaitCoefficients tait;
  double mouldHeatCapacity = 0, mouldConductivity = 0, mouldDensity = 0;
  double coolantHeatCapacity = 0, coolantConductivity = 0, coolantDensity = 0, coolantViscosity = 0;
};

struct CoolModel {
  explicit CoolModel(const CoolVariant& v = kShellCoolVariant, Platform p = makeSystemPlatform())
      : variant(v), platform(std::move(p)) {}

  const CoolVariant& variant;
  Platform platform;
  MessageFiles files;
  LabelledInput labels;
  CoolFileNames names;
  int cpuRequest = 0;
  int threadCount = 1;  // printed in the third machine line
  long long startClock = 0;

  int hasChannels = 0, hasCoolingSurface = 0, inputErrorFlag = 0;
  CoolProcessData process;
  CoolComputeData compute;
  CoolMaterial material;

  // Counts of the file headers: part, channels, cooling surfaces, mould box.
  int partElementCount = 0, partNodeCount = 0;
  int channelElementCount = 0, channelNodeCount = 0;
  int coolingSurfaceElementCount = 0, coolingSurfaceNodeCount = 0;
  int mouldElementCount = 0, mouldNodeCount = 0;
  int headerElementTotal = 0, headerNodeTotal = 0;  // E, N
  int equationCapacity = 0;                          // U
  int elementCount = 0;        // E less one per connector and neutral channel element
  int storedElementCount = 0;  // elements stored so far
  int nodeCount = 0;           // nodes stored so far

  // Element arrays [0..E].
  std::vector<int> elementKind, elementFilePosition;
  std::array<std::vector<int>, 3> elementNodes;  // third 0 for a line element
  std::vector<double> elementSize;  // half thickness, radius, cooling-surface thickness, 0
  std::vector<float> elementFluidTemperature, elementFilmCoefficient, partFileThickness;
  std::vector<int> pairedElement;  // pair class the shell processing gives a part element

  // Node arrays [0..N]: coordinates in cm, rounded to single precision.
  std::vector<double> nodeX, nodeY, nodeZ;
  std::vector<int> nodeFlag;  // part nodes: the flag column of the part file

  // Part file.
  double partThicknessFactor = 1, partCoordinateFactor = 1;
  int partTriangleCount = 0, runnerCount = 0, hotRunnerCount = 0, connectorCount = 0;
  std::vector<std::array<int, 2>> connectorNodes;  // [0..connectorCount], part-file node numbers
  int thicknessCorrection = 1;
  int lineOnlyPart = 0;
  double partMinExtent = 0, partMaxExtent = 0;
  double cacheThicknessFactor = 1, cacheCoordinateFactor = 1;
  // The part file as the shell processing reads it: every element line, connectors included,
  // by its position (1..Ep); the stored element of position a is partElementOfPosition[a]
  // (0 for a connector).
  std::vector<int> partElementOfPosition;
  std::vector<int> partFileType;  // the type column of each part-file line [1..Ep]

  // Channel file.
  int channelCount = 0, baffleCount = 0, bubblerCount = 0, neutralChannelCount = 0;
  std::vector<ChannelCoolant> channelCoolant;  // [1..stored channel elements]
  int storedChannelCount = 0;

  double coordinateSum[3] = {0, 0, 0};
  double centroid[3] = {0, 0, 0};
  double mouldBoxSize = 0;

  // Set by the data check.
  int gaussSeidelStage = 1;
  std::vector<int> elementEquation, equationSide;
  std::vector<int> elementSecondEquation;  // the second face of a mid-plane part triangle
  int meltSideCount = 0;
  std::vector<float> relaxedWallTemperature;  // by equation
  std::vector<float> elementLength;           // triangle area (cm²), line length (cm)
  std::array<std::vector<float>, 3> elementNormal;
  long invertedElementCount = 0;
  int pipeCount = 0;
  std::vector<int> pipeInletNode;            // [1..pipeCount], model node numbers; 0: not marched
  std::vector<double> pipeInletTemperature;  // K, by line order

  // Kept by the analysis: the part cycle, the mould solution and the results of the last
  // iteration in equation order (cool_cycle_gather.h), and the mould system with its
  // solver state.
  CoolCycleModel cycle;
  CoolAnalysisState analysis;
};

// Element numbers of the stored channel elements: the first and the last.
inline int iFirstChannelElement(const CoolModel& m) { return m.partElementCount - m.connectorCount + 1; }
