#pragma once
// In-mould residual stress of every element: accumulated layer stresses along the two axes of
// the element's orientation frame and their thickness averages (dyn/cm²); allocated only when
// the run asks for residual stress. Layer tables are [layer][element], stress layers
// 1..layerCount - 1 (the wall layer carries none).
//
// The composite properties of each material m = 1, 2 (index 0 unused), set once at the set-up
// when residual stress is computed: the orthotropic stiffness along the fibre axes (dyn/cm²,
// tensor shear strains) and the expansion along and across the fibres (1/K).
#include <array>
#include <vector>

#include "flow/solution_fields.h"
#include "tensor_algebra.h"

struct ResidualStressFields {
  LayerTable<float> layerStress1, layerStress2;
  std::vector<float> stressResultant1, stressResultant2;
  std::array<Matrix6, 3> compositeStiffness{};
  std::array<double, 3> expansionLongitudinal{}, expansionTransverse{};
};
