/*
 * Lets the shellmodel functions work on a run's mesh by copying it into a ShellModel and taking
 * the result back. The two forEach functions pair the arrays of both sides once, and serve both
 * directions. Most entry points go through vOnShellModel, which builds the model, runs one step
 * and hands the result to vTakeShellModel. The ShellCounts value decides which of the run's two
 * element counts follows the model.
 */
#include "shell/fill_shell_model.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "model/mesh_graph.h"

namespace {

// Copies the entries first to end - 1 and never resizes the target; the end is cut to the shorter
// vector. With first 1, end 11, 8 source and 20 target entries, indices 1 to 7 are copied. An
// empty vector on either side copies nothing. Callers start at 1 or higher, as slot 0 is unused.
template <class T>
void vCopyRange(std::vector<T>& to, const std::vector<T>& from, std::size_t first, std::size_t end) {
  end = std::min({end, from.size(), to.size()});
  if (first < end) std::copy(from.begin() + static_cast<std::ptrdiff_t>(first), from.begin() + static_cast<std::ptrdiff_t>(end),
                             to.begin() + static_cast<std::ptrdiff_t>(first));
}

// Calls visit(record array, run array) for the node arrays the processing changes, and with
// `inputs` also for those it only reads.
template <class S, class M, class Visit>
void forEachNodeArray(S& s, M& m, bool inputs, Visit&& visit) {
  visit(s.nodeX, m.nodeX);
  visit(s.nodeY, m.nodeY);
  visit(s.nodeZ, m.nodeZ);
  visit(s.cornerNode, m.cornerNode);
  visit(s.connectorCount, m.connectorCount);
  // The arrays below go into the model but do not come back, so a change made to them there is
  // lost to the run. An array that the processing changes belongs above this line.
  if (!inputs) return;
  visit(s.gateNodeCode, m.gateNodeCode);
  visit(s.gateRegionNode, m.gateRegionNode);
}

// The same for the element arrays.
template <class S, class M, class Visit>
void forEachElementArray(S& s, M& m, bool inputs, Visit&& visit) {
  visit(s.node1, m.node1);
  visit(s.node2, m.node2);
  visit(s.node3, m.node3);
  visit(s.elementType, m.elementType);
  visit(s.thickness, m.thickness);
  visit(s.pairedElement, m.pairedElement);
  visit(s.thickElement, m.thickElement);
  visit(s.gateRegionLink, m.gateRegionLink);
  // As for the nodes: what follows is copied in only.
  if (!inputs) return;
  visit(s.fileThickness, m.fileThickness);
  visit(s.thicknessRatio, m.thicknessRatio);
  visit(s.normalX, m.normalX);
  visit(s.normalY, m.normalY);
  visit(s.normalZ, m.normalZ);
}

// Runs `step` on the run's model (elements 1..activeElementCount) and copies the result back.
// The copies are timed in the run's phase figures.
template <class Step>
void vOnShellModel(FillRun& run, ShellCounts counts, Step&& step) {
  // Held in an optional so that it can be built inside the timed block and still outlive it. If
  // the step leaves by an exception, nothing is copied back.
  std::optional<ShellModel> model;
  {
    PhaseTimer timer(run.phaseTimes.shellModelCopy);
    model.emplace(shellModelOf(run, run.state.activeElementCount));
  }
  ShellJob job = shellJobOf(run);
  step(*model, job);
  PhaseTimer timer(run.phaseTimes.shellModelCopy);
  vTakeShellModel(run, *model, counts);
  // Locals are destroyed in reverse order, so the timer would stop before the model is freed.
  // Releasing the model here counts that time too.
  model.reset();
}

}  // namespace

// Arrays are indexed from 1, so each holds its count plus one entries. The element count is a
// parameter because iAppendConnector works from its caller's counter instead of the active count.
ShellModel shellModelOf(const FillRun& run, int elementCount) {
  const MeshModel& m = run.mesh;
  ShellModel s;
  s.nodeCount = run.state.activeNodeCount;
  s.partElementCount = m.partElementCount;
  s.elementCount = elementCount;
  // The highest element index the run's arrays can take back: 3001 entries give room for 3000
  // elements.
  s.elementRoom = static_cast<int>(m.node1.size()) - 1;
  s.thicknessFactor = m.thicknessFactor;
  s.coordinateFactor = m.coordinateFactor;
  s.thicknessCorrection = m.thicknessCorrection;
  s.minExtent = m.minExtent;
  s.maxExtent = m.maxExtent;
  s.typicalThickness = m.typicalThickness;

  const std::size_t nodes = static_cast<std::size_t>(s.nodeCount) + 1;
  const std::size_t elements = static_cast<std::size_t>(elementCount) + 1;
  auto copyIn = [](std::size_t size) {
    return [size](auto& to, const auto& from) {
      // Zero first, then copy: entries beyond the end of a shorter run array stay zero.
      to.assign(size, {});
      vCopyRange(to, from, 1, size);
    };
  };
  forEachNodeArray(s, m, true, copyIn(nodes));
  // Copied only when the run has it, because an empty table in the model makes vTakeShellModel
  // release the run's one.
  if (!m.nodeThicknessClass.empty()) copyIn(nodes)(s.nodeThicknessClass, m.nodeThicknessClass);
  forEachElementArray(s, m, true, copyIn(elements));
  // The connectors' lengths; the part entries hold the run's areas, which are not the model's.
  s.connectorLength.assign(elements, 0.0);
  // With 1000 part elements and 1200 elements in all, entries 1001 to 1200 are copied and 1 to
  // 1000 stay 0.
  vCopyRange(s.connectorLength, m.elementSize, static_cast<std::size_t>(m.partElementCount) + 1, elements);
  return s;
}

// The cache, output and job paths are empty unless vBuildFileNames ran for the shell variant.
ShellJob shellJobOf(FillRun& run) {
  const RunSettings& s = run.settings;
  return ShellJob{run.settings, run.platform, shellmodel::fillingShellRules(), s.shellCachePath, s.modelPrepOutputPath,
                  s.modelPrepPath, s.modelPrepJobPath};
}

// Active updates only the run state's count, Mesh only the mesh's count, and Both the two of them.
// The node count, the extents and the thickness correction are not taken back. Run arrays keep
// their size, so entries beyond it are dropped.
void vTakeShellModel(FillRun& run, ShellModel& s, ShellCounts counts) {
  MeshModel& m = run.mesh;
  if (counts != ShellCounts::Mesh) run.state.activeElementCount = s.elementCount;
  if (counts != ShellCounts::Active) m.elementCount = s.elementCount;
  m.thicknessFactor = s.thicknessFactor;
  m.coordinateFactor = s.coordinateFactor;
  m.typicalThickness = s.typicalThickness;

  const std::size_t nodes = static_cast<std::size_t>(s.nodeCount) + 1;
  forEachNodeArray(s, m, false, [&](const auto& from, auto& to) { vCopyRange(to, from, 1, nodes); });
  // The processing releases its work table when it is done with it; so does the run.
  if (s.nodeThicknessClass.empty())
    std::vector<int>().swap(m.nodeThicknessClass);
  else
    vCopyRange(m.nodeThicknessClass, s.nodeThicknessClass, 1, nodes);
  // Every slot the processing used, the slots its connector filter emptied included.
  const std::size_t elements = s.node1.size();
  // Stopping at the element count would leave old connectors of the run in the slots above it.
  forEachElementArray(s, m, false, [&](const auto& from, auto& to) { vCopyRange(to, from, 1, elements); });
  // The part entries are skipped, so the run keeps its element areas there.
  vCopyRange(m.elementSize, s.connectorLength, static_cast<std::size_t>(m.partElementCount) + 1, elements);
  vMeshConnectivityChanged(m);
}

void vShellModelProcessing(FillRun& run) {
  vOnShellModel(run, ShellCounts::Both, [](ShellModel& s, ShellJob& job) { shellmodel::vShellModelProcessing(s, job); });
  // The run's neighbour tables are rebuilt from the processed connectivity when next needed.
  MeshModel& m = run.mesh;
  // Swapping with an empty temporary frees the memory, which clear() would not do.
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

// The mesh's own element count keeps its value; only the active count follows the filter.
void vFilterConnectors(FillRun& run) {
  vOnShellModel(run, ShellCounts::Active, [](ShellModel& s, ShellJob& job) { shellmodel::vFilterConnectors(s, job.rules); });
}

void vGateRegionProcessing(FillRun& run) {
  // Both calls share one model and job, so what the first stores there reaches the second. Between
  // two separate vOnShellModel calls, anything outside the copied arrays would be lost.
  vOnShellModel(run, ShellCounts::Active, [](ShellModel& s, ShellJob& job) {
    shellmodel::vReadOppositeMap(s, job);
    shellmodel::vGateRegionConnectors(s, job);
  });
}

// `count` is the caller's counter, read as the model's element count and set to the returned
// index. A call copies the whole mesh in and out, so its cost grows with the mesh.
int iAppendConnector(FillRun& run, int& count, int node1, int node2, int type) {
  ShellModel model = shellModelOf(run, count);
  ShellJob job = shellJobOf(run);
  const int e = shellmodel::iAppendConnector(model, job, node1, node2, type);
  // vTakeShellModel overwrites the active count, so it is saved here and put back; raising it is
  // left to the caller.
  const int active = run.state.activeElementCount;
  vTakeShellModel(run, model, ShellCounts::Active);
  run.state.activeElementCount = active;
  count = e;
  return e;
}

void vBuildElementNeighbours(FillRun& run) { vNodeElementLists(run); }

// The model starts from the active count and Mesh writes its count to the mesh. With 1200 active
// elements and a mesh count of 1000, the mesh count becomes 1200 if the step adds none. The
// functions down to vPairOppositeElements do the same.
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

// Tests against a temporary copy of the active model, so the run stays unchanged, but each call
// costs a copy of the mesh.
int vPointInTriangleBox(const FillRun& run, int g, double x, double y, double z) {
  return shellmodel::vPointInTriangleBox(shellModelOf(run, run.state.activeElementCount), g, x, y, z);
}
