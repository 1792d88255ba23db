#pragma once
// Sink value of a shell model from the PVT specific volume. Per node, with T the node's
// ejection temperature and F its first-material share (both means over the node's thirds of
// the triangle volumes around it), v = v(1e6 dyn/cm², T) and vref = v(1e6 dyn/cm², 298 K)
// the specific volumes of the mixture:
//   s = v^(1/3) (v - vref) / v / 3  (cm in the results file's units; positive where the node
//                                    is hotter than the reference and still has to shrink)
// A node that no triangle touches has no volume: its means stay 0 and its sink value is 0.
#include <vector>

#include "results/warp_results_input.h"

// The reference state of the sink value.
inline constexpr double kSinkReferencePressure = 1.0e6;     // dyn/cm²
inline constexpr double kSinkReferenceTemperature = 298.0;  // K

// The fields the shell rule fills, indexed like the run's arrays (index 0 unused).
struct ShellShrinkage {
  std::vector<double> elementArea;      // per element, cm²
  std::vector<double> nodeVolume;       // per wedge node: sum of thirds of element volumes, cm³
  std::vector<double> nodeTemperature;  // per wedge node: volume-weighted mean, K
  std::vector<double> nodeFraction;     // per wedge node: volume-weighted first-material share
  std::vector<double> sinkValue;        // per wedge node
};

void vShellShrinkage(const ShellShrinkageInput& input, ShellShrinkage& out);

// s = v^(1/3) (v - vref) / v / 3 for specific volumes v and vref (cm³/g).
double dSinkValue(double specificVolume, double referenceVolume);
