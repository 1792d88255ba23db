#include "shell/shell_processing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "shell/element_pairing.h"
#include "model/mesh_graph.h"
#include "message.h"
#include "shell/shell_geometry.h"
#include "shell_model_cache.h"
#include "shell/thickness_passes.h"

namespace {

// Thinnest wall the processed model keeps, cm.
constexpr double kMinimumWall = 0.025;

// The geometry file's thickness correction of the part triangles: the corrected file
// thickness when every element line carried a correction value, else the current thickness
// scaled by the ratio.
void vApplyThicknessCorrection(FillRun& run) {
  MeshModel& m = run.mesh;
  for (int e = 1; e <= m.partElementCount; ++e) {
    if (!bIsTriangle(m, e)) continue;
    m.thickness[e] = m.thicknessCorrection == 1 ? m.fileThickness[e] * m.thicknessRatio[e]
                                                : m.thickness[e] * m.thicknessRatio[e];
  }
}

// What the cache tells about the model.
enum class CacheVerdict {
  Accepted,   // the cache belongs to this mesh and its model was taken
  Unusable,   // missing, not a cache, or holding values out of range: it tells nothing
  OtherMesh,  // a sound cache of another mesh: the mesh changed since it was written
};

// Takes the processed model from the cache when the cache belongs to this mesh: the same
// node and part-element counts, every node matching on all three axes and the same nodes in
// every part element. Nothing of the model changes unless the whole cache is accepted.
CacheVerdict eApplyShellCache(FillRun& run) {
  MeshModel& m = run.mesh;
  InjectionState& st = run.state;
  ShellModelCache cache;
  if (eReadShellCache(run.settings.shellCachePath, cache) != ShellCacheRead::Read) return CacheVerdict::Unusable;
  const int nodeCount = st.activeNodeCount;
  const int partElements = m.partElementCount;
  const int elementCount = static_cast<int>(cache.elements.size());
  if (static_cast<int>(cache.nodes.size()) != nodeCount || cache.partElementCount != partElements)
    return CacheVerdict::OtherMesh;
  // More elements than the arrays hold: no model this run could have written.
  if (elementCount < partElements || elementCount >= static_cast<int>(m.node1.size())) return CacheVerdict::Unusable;
  for (int i = 1; i <= nodeCount; ++i) {
    const ShellCacheNode& n = cache.nodes[static_cast<std::size_t>(i - 1)];
    if (!(bShellCacheCoordinateMatches(m.nodeX[i], n.x) && bShellCacheCoordinateMatches(m.nodeY[i], n.y) &&
          bShellCacheCoordinateMatches(m.nodeZ[i], n.z)))
      return CacheVerdict::OtherMesh;
  }
  for (int e = 1; e <= partElements; ++e) {
    const ShellCacheElement& el = cache.elements[static_cast<std::size_t>(e - 1)];
    if (el.node1 != m.node1[e] || el.node2 != m.node2[e] || el.node3 != m.node3[e]) return CacheVerdict::OtherMesh;
  }

  m.coordinateFactor = cache.coordinateFactor;
  m.thicknessFactor = cache.thicknessFactor;
  st.activeElementCount = elementCount;
  for (int i = 1; i <= nodeCount; ++i) {
    const ShellCacheNode& n = cache.nodes[static_cast<std::size_t>(i - 1)];
    m.nodeX[i] = n.x;
    m.nodeY[i] = n.y;
    m.nodeZ[i] = n.z;
  }
  vMeshConnectivityChanged(m);
  for (int e = 1; e <= elementCount; ++e) {
    const ShellCacheElement& el = cache.elements[static_cast<std::size_t>(e - 1)];
    m.node1[e] = el.node1;
    m.node2[e] = el.node2;
    m.node3[e] = el.node3;
    if (e > partElements) {
      // A connector of the processing: its kind is the stored pair class.
      m.elementType[e] = el.pairClass;
      m.thickness[e] = el.thickness;
      m.pairedElement[e] = m.thickElement[e] = m.gateRegionLink[e] = 0;
    } else if (el.node3 != 0 || m.elementType[e] < 2) {
      // A part element keeps the type of the geometry file (the cache stores only "flow
      // element" for it); a runner with its own wall temperature keeps its diameter too.
      m.thickness[e] = el.thickness;
    }
  }
  vLogMessage(run.settings, 2, "<br>\n");
  vLogMessage(run.settings, 1, "\n # Shell model processing has been done ......\n\n");
  vApplyThicknessCorrection(run);
  return CacheVerdict::Accepted;
}

// The walls of the part elements as the cache stores them: before the thickness correction
// of the geometry file (shell_model_cache.h), so that a run reading the cache corrects them
// once, as this fresh run does. With correction values on every element line the corrected
// wall derives from the file thickness alone, and the file thickness is what is stored.
std::vector<double> uncorrectedWalls(const MeshModel& m) {
  std::vector<double> walls(m.thickness.begin(), m.thickness.begin() + m.partElementCount + 1);
  if (m.thicknessCorrection == 1) {
    for (int e = 1; e <= m.partElementCount; ++e)
      if (bIsTriangle(m, e)) walls[static_cast<std::size_t>(e)] = m.fileThickness[e];
  }
  return walls;
}

void vWriteShellCache(FillRun& run, const std::vector<double>& partWalls) {
  const MeshModel& m = run.mesh;
  ShellModelCache cache;
  cache.partElementCount = m.partElementCount;
  cache.thicknessFactor = m.thicknessFactor;
  cache.coordinateFactor = m.coordinateFactor;
  for (int i = 1; i <= run.state.activeNodeCount; ++i)
    cache.nodes.push_back({m.nodeX[i], m.nodeY[i], m.nodeZ[i], m.gateNodeCode[i]});
  for (int e = 1; e <= run.state.activeElementCount; ++e) {
    const double t = e <= m.partElementCount ? partWalls[static_cast<std::size_t>(e)] : m.thickness[e];
    cache.elements.push_back({m.node1[e], m.node2[e], m.node3[e], t, iShellCachePairClass(m.elementType[e])});
  }
  // A cache that cannot be written only costs the next run the processing.
  bWriteShellCache(run.settings.shellCachePath, cache);
}

}  // namespace

void vFilterConnectors(FillRun& run) {
  MeshModel& m = run.mesh;
  InjectionState& st = run.state;
  const int partElements = m.partElementCount;
  const int elementCount = st.activeElementCount;
  double lengthSum = 0.0;
  int connectors = 0;
  for (int e = partElements + 1; e <= elementCount; ++e) {
    if (m.elementType[e] >= 0) continue;
    m.elementSize[e] = nodeDistance(m, m.node1[e], m.node2[e]);
    lengthSum += m.elementSize[e];
    ++connectors;
  }
  const double meanLength = connectors > 0 ? lengthSum / connectors : 0.0;

  vNodeElementLists(run);
  const auto& list = m.nodeElementList;
  // Part flow elements holding a node, each counted once per node of the connector it holds.
  auto localWall = [&](int a, int b, double& sum, int& count) {
    auto visit = [&](int node, bool skipHoldersOfA) {
      for (int entry : list.row(node)) {
        const int f = std::abs(entry);
        if (f > partElements || m.elementType[f] < 0) continue;
        const int slots[3] = {std::abs(m.node1[f]), std::abs(m.node2[f]), std::abs(m.node3[f])};
        if (skipHoldersOfA && std::find(slots, slots + 3, a) != slots + 3) continue;
        for (int s : slots) {
          if (s == a || s == b) {
            sum += m.thickness[f];
            ++count;
          }
        }
      }
    };
    visit(a, false);
    if (b != a) visit(b, true);
  };

  double lengthToWall = 0.0;  // r1; kept from the previous connector when no wall is found
  int kept = 0;
  for (int e = partElements + 1; e <= elementCount; ++e) {
    if (m.elementType[e] >= 0) continue;
    const double length = m.elementSize[e];
    double sum = 0.0;
    int count = 0;
    localWall(std::abs(m.node1[e]), std::abs(m.node2[e]), sum, count);
    const double wall = count > 0 ? sum / count : 0.0;
    if (wall > 1e-10) lengthToWall = length / wall;
    const bool keep = lengthToWall <= 3.0 && !(meanLength > 1e-10 && length / meanLength > 3.0) &&
                      length / m.maxExtent <= 0.5;
    if (!keep) continue;
    const int slot = partElements + ++kept;
    m.node1[slot] = m.node1[e];
    m.node2[slot] = m.node2[e];
    m.node3[slot] = 0;
    m.elementType[slot] = m.elementType[e];
    m.elementSize[slot] = length;
    m.thickness[slot] = 0.0;
  }
  // The slots behind the kept connectors hold nothing any more.
  for (int e = partElements + kept + 1; e <= elementCount; ++e) {
    m.node1[e] = m.node2[e] = m.node3[e] = m.elementType[e] = 0;
    m.thickness[e] = m.elementSize[e] = 0.0;
  }
  st.activeElementCount = partElements + kept;
  vMeshConnectivityChanged(m);
}

int iPairedElementOf(const ModelPrepRecord& record, int partElementCount) {
  return record.pairedElement >= 1 && record.pairedElement <= partElementCount ? static_cast<int>(record.pairedElement)
                                                                               : 0;
}

std::vector<ModelPrepRecord> modelPrepRecords(FillRun& run, int expected, ModelPrepOutput use, int required) {
  RunSettings& s = run.settings;
  const std::string& path = s.modelPrepOutputPath;
  std::vector<ModelPrepRecord> records;
  // Whether the file in the job folder serves as it is; one that must match is read here.
  bool usable = false;
  bool read = false;
  if (use == ModelPrepOutput::Present) {
    usable = iCountModelPrepRecords(path) >= 0;
  } else if (use == ModelPrepOutput::Matching) {
    // One record per element, each numbered by its position: anything else was written for
    // another mesh.
    usable = read = iCountModelPrepRecords(path) == expected && bReadModelPrepRecords(path, expected, records) &&
                    static_cast<int>(records.size()) == expected;
  }
  if (!usable) vStartModelPrep(run.platform, s.modelPrepPath, s.modelPrepJobPath);
  if (!read && !bReadModelPrepRecords(path, expected, records)) {
    vLogMessage(s, 1, "\n !! Error D1026 !!  Model processing output file '%s' not found \n", path.c_str());
    vStopRun();
  }
  if (static_cast<int>(records.size()) < required) {
    // The records are read up to the first that cannot be: it is named.
    vLogMessage(s, 1,
                "\n !! Error D1027 !!  Model processing output file '%s' holds %d of %d element records; record %d "
                "cannot be read \n",
                path.c_str(), static_cast<int>(records.size()), required, static_cast<int>(records.size()) + 1);
    vStopRun();
  }
  return records;
}

void vRunModelPrep(FillRun& run, ModelPrepOutput use) {
  MeshModel& m = run.mesh;
  InjectionState& st = run.state;
  RunSettings& s = run.settings;
  const int elementCount = st.activeElementCount;
  std::fill(m.pairedElement.begin(), m.pairedElement.end(), 0);
  vLogMessage(s, 1, "    Model Processing 1 ....\n");
  const std::vector<ModelPrepRecord> records = modelPrepRecords(run, elementCount, use, elementCount);
  for (int k = 1; k <= elementCount; ++k) {
    const ModelPrepRecord& r = records[static_cast<std::size_t>(k - 1)];
    m.pairedElement[k] = iPairedElementOf(r, m.partElementCount);
    m.thickness[k] = r.thickness;
  }
  std::fill(m.thickElement.begin() + 1, m.thickElement.begin() + elementCount + 1, 0);
  vBuildElementNeighbours(run);

  vLogMessage(s, 1, "    Model Processing 2 ....\n");
  for (int pass = 0; pass < 5; ++pass) vFillMissingThickness(run);
  vCorrectThickElements(run);
  vCorrectThicknessOutliers(run);
  vLimitThicknessRange(run);

  vLogMessage(s, 1, "    Model Processing 3 ....\n");
  vCheckPairAlignment(run);

  vLogMessage(s, 1, "    Model Processing 4 ....\n");
  vPairOppositeElements(run);

  st.activeElementCount = m.elementCount;
  std::vector<int>().swap(m.nodeThicknessClass);
  vReleaseElementNeighbours(run);
  vLogMessage(s, 1, "    Model Processing Complete \n");
}

void vProcessShellModel(FillRun& run, ModelPrepOutput use) {
  MeshModel& m = run.mesh;
  vLogMessage(run.settings, 2, "<br>\n");
  vLogMessage(run.settings, 1, "\n # Shell model processing ......\n");
  vRunModelPrep(run, use);
  for (int e = 1; e <= m.partElementCount; ++e) {
    if (!bIsTriangle(m, e)) continue;
    if (m.thickness[e] >= m.minExtent) m.thickness[e] = m.minExtent;
    if (m.thickness[e] <= kMinimumWall) m.thickness[e] = kMinimumWall;
  }
  const std::vector<double> walls = uncorrectedWalls(m);
  vApplyThicknessCorrection(run);
  vFilterConnectors(run);
  vWriteShellCache(run, walls);
}

void vShellModelProcessing(FillRun& run) {
  MeshModel& m = run.mesh;
  InjectionState& st = run.state;
  switch (eApplyShellCache(run)) {
    case CacheVerdict::Accepted: break;
    case CacheVerdict::Unusable: vProcessShellModel(run, ModelPrepOutput::Matching); break;
    // The ".TKS" beside a cache of another mesh was written for that mesh too, whatever its
    // record count says: its thicknesses and pairs belong to the old nodes.
    case CacheVerdict::OtherMesh: vProcessShellModel(run, ModelPrepOutput::Renew); break;
  }
  vGateRegionProcessing(run);
  m.elementCount = st.activeElementCount;

  // Thickness floor: no flow triangle thinner than a tenth of the mean.
  double sum = 0.0;
  int count = 0;
  for (int e = 1; e <= st.activeElementCount; ++e) {
    if (bIsTriangle(m, e) && m.elementType[e] >= 0) {
      sum += m.thickness[e];
      ++count;
    }
  }
  if (count == 0) return;
  const double mean = sum / count;
  for (int e = 1; e <= st.activeElementCount; ++e) {
    if (bIsTriangle(m, e) && m.elementType[e] >= 0 && m.thickness[e] / mean < 0.1) m.thickness[e] = 0.1 * mean;
  }
}
