#pragma once
// Per-layer planar fibre-orientation tensors of every element with the state of their upwind
// march; allocated only when the run asks for fibre orientation. Tables are [layer][element]
// for layers 0..layerCount (layer 0 unused, layer 1 on the mid-plane), elements 1-based.
#include <vector>

#include "flow/solution_fields.h"

struct FibreOrientationFields {
  LayerTable<float> a11, a22, a12;                       // current tensor (a11 + a22 = 1)
  LayerTable<float> a11Start, a22Start, a12Start;        // at the start of the fibre step
  LayerTable<float> a11Iterate, a22Iterate, a12Iterate;  // working copies of the march
  std::vector<int> fibreElementState;  // 0 out, 1 to compute, 2 source element
  std::vector<int> fibreOrder;         // 0 not yet computed in this step, else its rank
  std::vector<int> fibreSourceNode;    // per node: 1 orientation starts here
  std::vector<int> fibreFront, fibreFrontNext;  // element lists, 1-based
  int fibreFrontCount = 0;
  int fibreDoneCount = 0;
  int fibreTargetCount = 0;
};
