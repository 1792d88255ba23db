#include "shell/fill_shell_model.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "model/mesh_graph.h"

namespace {

template <class T>
void vCopyRange(std::vector<T>& to, const std::vector<T>& from, std::size_t first, std::size_t end) {
  end = std::min({end, from.size(), to.size()});
  if (first < end) std::copy(from.begin() + static_cast<std::ptrdiff_t>(first), from.begin() + static_cast<std::ptrdiff_t>(end),
                             to.begin() + static_cast<std::ptrdiff_t>(first));
}

// Runs `step` on the run's model (elements 1..activeElementCount) and copies the result back.
// The copies are timed in the run's phase figures.
template <class Step>
void vOnShellModel(FillRun& run, ShellCounts counts, Step&& step) {
  std::optional<ShellModel> model;
  {
    PhaseTimer timer(run.phaseTimes.shellModelCopy);
    model.emplace(shellModelOf(run, run.state.activeElementCount));
  }
  ShellJob job = shellJobOf(run);
  step(*model, job);
  PhaseTimer timer(run.phaseTimes.shellModelCopy);
  vTakeShellModel(run, *model, counts);
  model.reset();
}

}  // namespace

ShellModel shellModelOf(const FillRun& run, int elementCount) {
  const MeshModel& m = run.mesh;
  ShellModel s;
  s.nodeCount = run.state.activeNodeCount;
  s.partElementCount = m.partElementCount;
  s.elementCount = elementCount;
  s.elementRoom = static_cast<int>(m.node1.size()) - 1;
  s.thicknessFactor = m.thicknessFactor;
  s.coordinateFactor = m.coordinateFactor;
  s.thicknessCorrection = m.thicknessCorrection;
  s.minExtent = m.minExtent;
  s.maxExtent = m.maxExtent;
  s.typicalThickness = m.typicalThickness;

  const std::size_t nodes = static_cast<std::size_t>(s.nodeCount) + 1;
  auto nodeArray = [&](auto& to, const auto& from) {
    to.assign(nodes, {});
    vCopyRange(to, from, 1, nodes);
  };
  nodeArray(s.nodeX, m.nodeX);
  nodeArray(s.nodeY, m.nodeY);
  nodeArray(s.nodeZ, m.nodeZ);
  nodeArray(s.gateNodeCode, m.gateNodeCode);
  nodeArray(s.gateRegionNode, m.gateRegionNode);
  nodeArray(s.cornerNode, m.cornerNode);
  nodeArray(s.connectorCount, m.connectorCount);
  if (!m.nodeThicknessClass.empty()) nodeArray(s.nodeThicknessClass, m.nodeThicknessClass);

  const std::size_t elements = static_cast<std::size_t>(elementCount) + 1;
  auto elementArray = [&](auto& to, const auto& from) {
    to.assign(elements, {});
    vCopyRange(to, from, 1, elements);
  };
  elementArray(s.node1, m.node1);
  elementArray(s.node2, m.node2);
  elementArray(s.node3, m.node3);
  elementArray(s.elementType, m.elementType);
  elementArray(s.thickness, m.thickness);
  elementArray(s.fileThickness, m.fileThickness);
  elementArray(s.thicknessRatio, m.thicknessRatio);
  elementArray(s.pairedElement, m.pairedElement);
  elementArray(s.thickElement, m.thickElement);
  elementArray(s.gateRegionLink, m.gateRegionLink);
  elementArray(s.normalX, m.normalX);
  elementArray(s.normalY, m.normalY);
  elementArray(s.normalZ, m.normalZ);
  // The connectors' lengths; the part entries hold the run's areas, which are not the model's.
  s.connectorLength.assign(elements, 0.0);
  vCopyRange(s.connectorLength, m.elementSize, static_cast<std::size_t>(m.partElementCount) + 1, elements);
  return s;
}

ShellJob shellJobOf(FillRun& run) {
  const RunSettings& s = run.settings;
  return ShellJob{run.settings, run.platform, shellmodel::fillingShellRules(), s.shellCachePath, s.modelPrepOutputPath,
                  s.modelPrepPath, s.modelPrepJobPath};
}

void vTakeShellModel(FillRun& run, ShellModel& s, ShellCounts counts) {
  MeshModel& m = run.mesh;
  if (counts != ShellCounts::Mesh) run.state.activeElementCount = s.elementCount;
  if (counts != ShellCounts::Active) m.elementCount = s.elementCount;
  m.thicknessFactor = s.thicknessFactor;
  m.coordinateFactor = s.coordinateFactor;
  m.typicalThickness = s.typicalThickness;

  const std::size_t nodes = static_cast<std::size_t>(s.nodeCount) + 1;
  vCopyRange(m.nodeX, s.nodeX, 1, nodes);
  vCopyRange(m.nodeY, s.nodeY, 1, nodes);
  vCopyRange(m.nodeZ, s.nodeZ, 1, nodes);
  vCopyRange(m.cornerNode, s.cornerNode, 1, nodes);
  vCopyRange(m.connectorCount, s.connectorCount, 1, nodes);
  // The processing releases its work table when it is done with it; so does the run.
  if (s.nodeThicknessClass.empty())
    std::vector<int>().swap(m.nodeThicknessClass);
  else
    vCopyRange(m.nodeThicknessClass, s.nodeThicknessClass, 1, nodes);

  // Every slot the processing used, the slots its connector filter emptied included.
  const std::size_t elements = s.node1.size();
  vCopyRange(m.node1, s.node1, 1, elements);
  vCopyRange(m.node2, s.node2, 1, elements);
  vCopyRange(m.node3, s.node3, 1, elements);
  vCopyRange(m.elementType, s.elementType, 1, elements);
  vCopyRange(m.thickness, s.thickness, 1, elements);
  vCopyRange(m.pairedElement, s.pairedElement, 1, elements);
  vCopyRange(m.thickElement, s.thickElement, 1, elements);
  vCopyRange(m.gateRegionLink, s.gateRegionLink, 1, elements);
  vCopyRange(m.elementSize, s.connectorLength, static_cast<std::size_t>(m.partElementCount) + 1, elements);
  vMeshConnectivityChanged(m);
}

void vShellModelProcessing(FillRun& run) {
  vOnShellModel(run, ShellCounts::Both, [](ShellModel& s, ShellJob& job) { shellmodel::vShellModelProcessing(s, job); });
  // The run's neighbour tables are rebuilt from the processed connectivity when next needed.
  MeshModel& m = run.mesh;
  std::vector<std::vector<int>>().swap(m.elementNeighbours);
  for (auto& v : m.edgeNeighbourCount) std::vector<int>().swap(v);
  m.maxEdgeNeighbours = 0;
}

void vProcessShellModel(FillRun& run, ModelPrepOutput use) {
  vOnShellModel(run, ShellCounts::Both, [&](ShellModel& s, ShellJob& job) { shellmodel::vProcessShellModel(s, job, use); });
}

void vRunModelPrep(FillRun& run, ModelPrepOutput use) {
  vOnShellModel(run, ShellCounts::Both, [&](ShellModel& s, ShellJob& job) { shellmodel::vRunModelPrep(s, job, use); });
}

void vFilterConnectors(FillRun& run) {
  vOnShellModel(run, ShellCounts::Active, [](ShellModel& s, ShellJob& job) { shellmodel::vFilterConnectors(s, job.rules); });
}

void vGateRegionProcessing(FillRun& run) {
  vOnShellModel(run, ShellCounts::Active, [](ShellModel& s, ShellJob& job) {
    shellmodel::vReadOppositeMap(s, job);
    shellmodel::vGateRegionConnectors(s, job);
  });
}

int iAppendConnector(FillRun& run, int& count, int node1, int node2, int type) {
  ShellModel model = shellModelOf(run, count);
  ShellJob job = shellJobOf(run);
  const int e = shellmodel::iAppendConnector(model, job, node1, node2, type);
  const int active = run.state.activeElementCount;
  vTakeShellModel(run, model, ShellCounts::Active);
  run.state.activeElementCount = active;
  count = e;
  return e;
}

void vBuildElementNeighbours(FillRun& run) { vNodeElementLists(run); }

void vFillMissingThickness(FillRun& run) {
  vOnShellModel(run, ShellCounts::Mesh, [](ShellModel& s, ShellJob&) { shellmodel::vFillMissingThickness(s); });
}
void vCorrectThickElements(FillRun& run) {
  vOnShellModel(run, ShellCounts::Mesh, [](ShellModel& s, ShellJob&) { shellmodel::vCorrectThickElements(s); });
}
void vCorrectThicknessOutliers(FillRun& run) {
  vOnShellModel(run, ShellCounts::Mesh, [](ShellModel& s, ShellJob&) { shellmodel::vCorrectThicknessOutliers(s); });
}
void vLimitThicknessRange(FillRun& run) {
  vOnShellModel(run, ShellCounts::Mesh, [](ShellModel& s, ShellJob&) { shellmodel::vLimitThicknessRange(s); });
}
void vCheckPairAlignment(FillRun& run) {
  vOnShellModel(run, ShellCounts::Mesh, [](ShellModel& s, ShellJob&) { shellmodel::vCheckPairAlignment(s); });
}
void vPairOppositeElements(FillRun& run) {
  vOnShellModel(run, ShellCounts::Mesh, [](ShellModel& s, ShellJob& job) { shellmodel::vPairOppositeElements(s, job); });
}

int vPointInTriangleBox(const FillRun& run, int g, double x, double y, double z) {
  return shellmodel::vPointInTriangleBox(shellModelOf(run, run.state.activeElementCount), g, x, y, z);
}
