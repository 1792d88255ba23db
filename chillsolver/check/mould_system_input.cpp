/*
 * Flattens the cooling model's per-element arrays into the input of the mould equation system. One
 * pass appends to every array together, so index e − 1 means the same element in each.
 */
#include "check/mould_system_input.h"

#include "check/element_geometry.h"

MouldSystemInput mouldSystemInput(const CoolModel& m) {
  MouldSystemInput in;
  const int E = m.elementCount;
  in.elements.reserve(static_cast<std::size_t>(E));
  // The model's element arrays are read from index 1, while the vectors filled here start at 0.
  for (int e = 1; e <= E; ++e) {
    BoundaryElement b;
    b.kind = m.elementKind[e];
    b.number = e;
    // A line element has two nodes, so its third stays a zero vector.
    for (int k = 0; k < 3; ++k) b.node[k] = bTriangleKind(b.kind) || k < 2 ? elementVertex(m, e, k) : Vec3{};
    b.normal = {m.elementNormal[0][e], m.elementNormal[1][e], m.elementNormal[2][e]};
    b.size = m.elementLength[e];
    b.radius = bTriangleKind(b.kind) ? 0.0 : m.elementSize[e];
    in.elements.push_back(b);
    // Part and channel elements are named by their file positions, the others by their number.
    in.filePosition.push_back(m.elementFilePosition[e] > 0 ? m.elementFilePosition[e] : e);
    in.filmCoefficient.push_back(m.elementFilmCoefficient[e]);
    in.fluidTemperature.push_back(m.elementFluidTemperature[e]);
    // Wall temperatures are stored by equation, hence the lookup through elementEquation.
    in.startWallTemperature.push_back(m.relaxedWallTemperature[static_cast<std::size_t>(m.elementEquation[e])]);
  }
  in.meltSideCount = m.meltSideCount;
  in.mouldConductivity = m.material.mouldConductivity;
  in.ambientTemperature = m.process.ambientTemperature;
  in.coolantTemperature = m.process.coolantTemperature;
  return in;
}
