#pragma once
// The fields of a cooling run that the part cycle, the coolant march and the results read and
// write, under the run record's names. Element arrays are 0-based in element order (the order
// of the mould system's equations' elements), equation arrays 0-based in equation order; node
// numbers are 1-based (part nodes first, then channel nodes, then cooling-surface nodes, the
// mould-exterior nodes last). Temperatures in K, lengths in cm, times in s, heat in erg.
#include <array>
#include <string>
#include <vector>

#include "boundary_element.h"
#include "channel_coolant.h"
#include "run/variant.h"

struct CoolCycleModel {
  // The build: the surface variant (mid-plane part triangles between two mould faces) writes
  // the two-sided results; the shell variant the one-sided ones.
  const CoolVariant* variant = &kShellCoolVariant;

  // Process and control.
  int coolingControlMode = 1;      // 1 eject-temperature control, otherwise the input cooling time stays
  double meltTemperature = 0;
  double ejectTemperature = 0;
  double coolantTemperature = 0;
  double ambientTemperature = 0;
  double fillingTime = 0;
  double coolingTime = 0;          // written under eject-temperature control
  int halfGridPoints = 21;         // n, grid points from the mid-plane (axis) to the wall
  int outerIteration = 1;
  int outerConverged = 0;

  // Part and mould materials (erg/(g·K), erg/(s·cm·K), g/cm³).
  double polymerHeatCapacity = 0, polymerConductivity = 0, polymerDensity = 0;
  double mouldHeatCapacity = 0, mouldConductivity = 0, mouldDensity = 0;

  // Coolant of the cooling surfaces.
  ChannelCoolant processCoolant;  // the process flow rate with the coolant material

  // Elements.
  std::vector<int> elementKind;                   // kMouldExterior, kPartTriangle, kRunner, ...
  std::vector<std::array<int, 3>> elementNodes;   // 1-based; the third is 0 for a line element
  std::vector<double> elementSize;                // half thickness (triangle), radius (line)
  std::vector<float> elementLength;               // length of a line element, area of a triangle
  std::vector<float> elementFluidTemperature;     // melt (part elements), coolant (others)
  std::vector<int> elementEquation;               // 0-based equation of each element
  // Mid-plane part triangles only (empty in the shell build): the equation of the second face,
  // 0-based (−1 for the other kinds). Face 1, the element's first equation, is the mould half on
  // the side of the right-hand normal of the element's node order; face 2 the opposite half.
  std::vector<int> elementSecondEquation;
  std::vector<int> elementFilePosition;           // row label, the number in the part-geometry file
  int partElementCount = 0;                       // part triangles + connectors + runners
  int connectorCount = 0;
  int runnerCount = 0;
  // Connectors have no equation: their nodes and positions in the part-geometry file only.
  std::vector<std::array<int, 2>> connectorNodes;
  std::vector<int> connectorFilePosition;

  int partNodeCount = 0, channelNodeCount = 0, coolingSurfaceNodeCount = 0;

  // Pipes of the pipe results: inlet node (global number), inlet temperature; one coolant
  // record per channel element in element order.
  std::vector<int> pipeInletNode;
  std::vector<double> pipeInletTemperature;
  std::vector<ChannelCoolant> channelCoolant;

  // Mould solution by equation.
  std::vector<float> wallTemperature;
  std::vector<float> relaxedWallTemperature;

  // Written by the part cycle.
  std::vector<float> elementCoolingTime;       // part triangles
  std::vector<float> elementFilmCoefficient;   // erg/(s·cm²·K); face 1 of a mid-plane triangle
  std::vector<float> elementSecondFilmCoefficient;  // face 2 of a mid-plane triangle, erg/(s·cm²·K)
  int historySampleCount = -1;                 // samples per row of the last history written

  // Written by the results.
  // Part temperature at ejection, K: a shell triangle's half-thickness mean, a runner's
  // cross-section mean, a channel's coolant. For a mid-plane triangle the mean over the half of
  // the thickness next to face 1; `elementSecondEjectTemperature` the half next to face 2 (the
  // other kinds repeat their one value there; empty in the shell build).
  std::vector<float> elementEjectTemperature;
  std::vector<float> elementSecondEjectTemperature;
  std::vector<float> equationHeatFlux;         // erg/(s·cm²), per equation: each face its own
  double channelHeatRate = 0;                  // erg/s
  // Mean mould wall temperature of each node 1..Np + Nc (index 0 unused), °C: the mean of the
  // node's two face temperatures; the connector lines of the surface build's wall file.
  std::vector<float> nodeMouldTemperature;

  // Files.
  std::string basePath;       // the job's base path, without extension
  std::string historyPath;    // ".CX2" (".CX1")
  std::string resultsPath;    // ".CR2" (".CR1")
  std::string wallTemperaturePath;  // ".WL2" (".WL1")
  std::string partTemperaturePath;  // ".CT2" (".CT1")
  int threads = 1;

  int elementCount() const { return static_cast<int>(elementKind.size()); }
  int partTriangleCount() const { return partElementCount - connectorCount - runnerCount; }
  bool twoSided() const { return variant->midPlanePart; }
};
