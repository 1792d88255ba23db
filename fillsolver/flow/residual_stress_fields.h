#pragma once
// In-mould residual stress of every element: accumulated layer stresses along the two axes of
// the element's orientation frame and their thickness averages (dyn/cm²); allocated only when
// the run asks for residual stress. Layer tables are [layer][element], stress layers
// 1..layerCount - 1 (the wall layer carries none).
#include <vector>

#include "flow/solution_fields.h"

struct ResidualStressFields {
  LayerTable<float> layerStress1, layerStress2;
  std::vector<float> stressResultant1, stressResultant2;
};
