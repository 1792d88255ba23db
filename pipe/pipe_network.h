#pragma once
// The state of one run of the cooling-channel network solver: file names, the channel mesh,
// the pipes of "[Pipes_ProcessData]" and the flow solution. Arrays are 1-based (index 0 unused).
#include <string>
#include <vector>

#include "file_handle.h"
#include "message.h"
#include "pipe_section.h"
#include "platform.h"

// What the solution of one manifold came to (shown in the report, read by the benchmark).
struct ManifoldSummary {
  int elementCount = 0;         // elements with both nodes reached
  int nodeCount = 0;            // nodes reached
  int iterations = 0;           // Newton steps of the pressure solution
  double massResidual = 0.0;    // largest nodal imbalance / the manifold's through-flow
  double pressureDrop = 0.0;    // |P(outlet) - P(inlet)|, dyn/cm²
  bool converged = false;
};

struct PipeNetwork {
  Platform platform = makeSystemPlatform();
  MessageFiles files;  // report = base + ".PID2"; no log-message file

  std::string baseName;
  std::string pipeResultsPath;      // base + ".PI2"
  std::string channelGeometryPath;  // base + ".CG2"
  std::string processPath;          // base + ".PRC"
  int cpuRequest = 0;               // the number after "-cpu"; it has no effect
  long long startClock = 0;         // process clock (ms) after the command line

  // The two inputs, each opened once and read across the stages of the input.
  FileHandle channelFile;
  FileHandle processFile;

  // Channel mesh (cm).
  int elementCount = 0;
  int nodeCount = 0;
  double diameterFactor = 1.0;
  double coordinateFactor = 1.0;
  std::vector<int> elementNode1, elementNode2, elementNode3;
  std::vector<int> elementType;                  // 20 channel, 21 baffle, 22 bubbler, -2 neutral
  std::vector<float> elementGivenDiameter;       // diameter x diameter factor
  std::vector<float> elementDiameter;            // equivalent diameter of the flow law
  std::vector<float> elementLength;
  std::vector<float> nodeX, nodeY, nodeZ;

  // Pipes: control value in dyn/cm² (mode 1, inlet pressure) or cm³/s (mode 0, flow rate).
  int pipeCount = 0;
  std::vector<PipeSpec> pipes;

  // Node-element lists in element order (first and second node slots), built once.
  std::vector<int> nodeElementStart;  // size N + 2
  std::vector<int> nodeElements;

  // Solution.
  std::vector<int> nodeInManifold;       // 1 when the current manifold reaches the node
  std::vector<int> nodeManifold;         // the pipe whose solution gave the node its pressure
  std::vector<double> nodePressure;      // dyn/cm²
  std::vector<double> nodePressurePrevious;
  std::vector<int> elementManifold;      // the pipe whose manifold holds the element; 0 none
  std::vector<double> elementFlow;       // cm³/s
  std::vector<double> elementTemperature;  // °C
  std::vector<double> elementHeatCapacity, elementConductivity, elementDensity, elementViscosity;
  std::vector<ManifoldSummary> manifolds;  // per pipe

  // The manifold being solved: its nodes and elements in file order, and its own pressures
  // and flows, which go into the node and element arrays where no earlier manifold wrote.
  std::vector<int> currentNodes;
  std::vector<int> currentElements;
  std::vector<double> currentPressure;  // per node
  std::vector<double> currentFlow;      // per element

  int inputErrorCode = 0;  // 8 after D5006
  int newtonLimit = 100;   // Newton steps of one manifold's pressure solution at the most
};

// Upper bound of the element, node and pipe counts a run accepts (the arrays are sized from
// the file headers before any record is read).
constexpr int kPipeCountLimit = 10'000'000;
