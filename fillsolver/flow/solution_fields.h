#pragma once
// Node, element and layer arrays of the filling solution, sized and zeroed once by
// vAllocateMeshArrays (node arrays N + 122, element arrays 3E + 1, 1-based). Pressure arrays
// are indexed by equation number (entry 0 is the sentinel read for unreached nodes).
// Per-layer tables are [layer][node] (or [layer][element]) for layers 0..layerCount, layer 1
// on the mid-plane, single precision. Pressures in dyn/cm², temperatures in K.
#include <vector>

template <class T>
using LayerTable = std::vector<std::vector<T>>;

struct SolutionFields {
  // By equation number.
  std::vector<double> pressure;
  std::vector<double> previousPressure;
  std::vector<double> stepStartPressure;
  std::vector<double> pressureWork;
  std::vector<double> rightHandSide;
  // By node.
  std::vector<double> switchOverNodePressure;
  std::vector<int> nodeState;  // -1 not reached, 100 reached, 1 front, 2 filled
  std::vector<int> equationIndex;
  int fillOrderCount = 0;
  int equationCount = 0;
  std::vector<double> nodeFill, nodeVolume, nodeInflow, activeVolume;
  std::vector<float> nodeFillTime;
  std::vector<int> newlyFilled;
  std::vector<int> sourceMark;  // upwind transport: -1 not flowing, 1 downstream of no element, else 0
  // 1 for the nodes the last filling step filled: the filling step (both step kinds) clears it
  // when it starts and sets it on every node it fills; the air-trap test reads it. Unlike
  // newlyFilled no other sweep clears or sets it.
  std::vector<int> filledLastStep;
  // By element.
  std::vector<double> elementFluidity;
  // The shear-thinning factor of every layer i of every element e from its last fluidity of
  // the pressure iteration at [e * (layerCount + 1) + i] (0 where none was found yet), and the
  // pressure gradient of that fluidity at [e * (layerCount + 1)]: the starts of the next
  // Newton iterations. Sized by the fluidity loop on first use.
  std::vector<float> layerShearFactor;
  std::vector<int> activeElements;
  int activeElementListCount = 0;
  std::vector<double> elementFlux, elementShearRate;  // QuickFill only
  std::vector<int> closedValveFlag;  // 1 while a valve gate at the element is closed: no viscous heating
  std::vector<double> elementGradient;   // |grad p| of a triangle at its last layer speeds, >= 1e-15
  std::vector<float> elementEdgeLength;  // mean edge length of a triangle, cm
  // Per layer.
  LayerTable<float> layerTemperature, layerTemperatureOld, layerTemperatureIterate;
  LayerTable<float> layerConversion, layerConversionOld, layerConversionIterate;  // thermoset
  LayerTable<float> layerFraction, layerFractionOld, layerFractionIterate;
  LayerTable<float> layerVelocity;  // [layer][element]
  // Gapwise node results.
  std::vector<float> centralTemperature, bulkTemperature, averageTemperature, averageSpeed,
      averageDensity, shearStress, shearRate, frozenFraction;
  std::vector<float> thicknessMean;
  std::vector<float> frontTemperature;
  std::vector<float> coolingTime;          // s to the ejection temperature (end-of-fill fields)
  std::vector<float> nodalResidualStress;  // residual stress smoothed onto the nodes, dyn/cm²
  // By element: working values of the node smoothing passes.
  std::vector<double> elementScratch;
};
