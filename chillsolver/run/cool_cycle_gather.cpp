/*
 * Builds the analysis's working copy of a run that has been read and checked. coolCycleModel
 * copies settings and material values, then shifts the 1-based element, pipe, coolant and wall
 * arrays to start at 0, while node numbers keep their values. coolAnalysisSettings collects the
 * iteration and solver controls separately. Temperatures and units are copied unchanged, so both
 * belong after the data check.
 */
#include "run/cool_cycle_gather.h"

namespace {

size_t ix(int i) { return static_cast<size_t>(i); }

// Entries 1..count of a model array, from 0.
template <class T>
std::vector<T> fromOne(const std::vector<T>& v, int count) {
  // The source needs at least count + 1 entries, because entry 0 is skipped even when count is 0
  // and the result is empty.
  return {v.begin() + 1, v.begin() + 1 + count};
}

}  // namespace

CoolCycleModel coolCycleModel(const CoolModel& m) {
  CoolCycleModel c;
  // Only the address is kept, so the variant object has to outlive the view.
  c.variant = &m.variant;
  const CoolProcessData& p = m.process;
  const CoolMaterial& d = m.material;
  c.coolingControlMode = p.coolingControlMode;
  c.meltTemperature = p.meltTemperature;
  c.ejectTemperature = p.ejectTemperature;
  c.coolantTemperature = p.coolantTemperature;
  c.ambientTemperature = p.ambientTemperature;
  c.fillingTime = p.fillingTime;
  c.coolingTime = p.coolingTime;
  c.halfGridPoints = m.compute.halfGridPoints;
  c.polymerHeatCapacity = d.polymerHeatCapacity;
  c.polymerConductivity = d.polymerConductivity;
  c.polymerDensity = d.polymerDensity;
  c.mouldHeatCapacity = d.mouldHeatCapacity;
  c.mouldConductivity = d.mouldConductivity;
  c.mouldDensity = d.mouldDensity;
  // Filled by position: flow rate, heat capacity, conductivity, density, viscosity, each narrowed
  // to single precision.
  c.processCoolant = {static_cast<float>(p.processCoolantFlowRate), static_cast<float>(d.coolantHeatCapacity),
                      static_cast<float>(d.coolantConductivity), static_cast<float>(d.coolantDensity),
                      static_cast<float>(d.coolantViscosity)};

  const int E = m.elementCount;
  c.elementKind = fromOne(m.elementKind, E);
  c.elementSize = fromOne(m.elementSize, E);
  c.elementLength = fromOne(m.elementLength, E);
  c.elementFluidTemperature = fromOne(m.elementFluidTemperature, E);
  c.elementFilmCoefficient = fromOne(m.elementFilmCoefficient, E);
  c.elementFilePosition = fromOne(m.elementFilePosition, E);
  c.elementNodes.resize(ix(E));
  c.elementEquation.resize(ix(E));
  for (int e = 1; e <= E; ++e) {
    c.elementNodes[ix(e - 1)] = {m.elementNodes[0][ix(e)], m.elementNodes[1][ix(e)], m.elementNodes[2][ix(e)]};
    // Equation numbers are values as well as positions, so they need their own shift: element 5
    // with equation 7 becomes entry 4 holding 6.
    c.elementEquation[ix(e - 1)] = m.elementEquation[ix(e)] - 1;
  }
  c.partElementCount = m.partElementCount;
  c.connectorCount = m.connectorCount;
  c.runnerCount = m.runnerCount;
  c.connectorNodes = fromOne(m.connectorNodes, m.connectorCount);
  // Connectors are the part-file lines that took no element, in file order as they were read.
  for (int a = 1; a <= m.partElementCount; ++a)
    if (m.partElementOfPosition[ix(a)] == 0) c.connectorFilePosition.push_back(a);
  c.partNodeCount = m.partNodeCount;
  c.channelNodeCount = m.channelNodeCount;
  c.coolingSurfaceNodeCount = m.coolingSurfaceNodeCount;

  c.pipeInletNode = fromOne(m.pipeInletNode, m.pipeCount);
  c.pipeInletTemperature = fromOne(m.pipeInletTemperature, m.pipeCount);
  // Records follow the order of the channel elements, which is how the coolant march finds them:
  // it counts channels in element order.
  c.channelCoolant = fromOne(m.channelCoolant, m.storedChannelCount);

  // One wall per equation: the surface build's part triangles have two.
  c.relaxedWallTemperature = fromOne(m.relaxedWallTemperature, m.equationCapacity);
  // Until the first solve the wall temperatures equal the relaxed start values.
  c.wallTemperature = c.relaxedWallTemperature;

  const CoolFileNames& n = m.names;
  c.basePath = n.basePath;
  c.historyPath = n.mouldHistoryPath;
  c.resultsPath = n.coolResultsPath;
  c.wallTemperaturePath = n.wallTemperaturePath;
  c.partTemperaturePath = n.partTemperaturePath;
  c.threads = m.threadCount;
  return c;
}

CoolAnalysisSettings coolAnalysisSettings(const CoolModel& m) {
  const CoolComputeData& k = m.compute;
  CoolAnalysisSettings s;
  s.outerIterationLimit = k.outerIterationLimit;
  s.outerTolerance = k.outerTolerance;
  s.outerRelaxation = k.outerRelaxation;
  s.solverChoice = k.solverChoice;
  s.solverIterationLimit = k.solverIterationLimit;
  s.solverTolerance = k.solverTolerance;
  s.gaussSeidelRelaxation = k.gaussSeidelRelaxation;
  // The stage comes from the data check, not from the compute settings like the rest.
  s.gaussSeidelStage = m.gaussSeidelStage;
  return s;
}
