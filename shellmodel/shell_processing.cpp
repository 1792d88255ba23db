#include "shell_processing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "element_pairing.h"
#include "message.h"
#include "shell_geometry.h"
#include "shell_model_cache.h"
#include "thickness_passes.h"
#include "triangle_geometry.h"

namespace shellmodel {

namespace {

// Thinnest wall the processed model keeps, cm.
constexpr double kMinimumWall = 0.025;

// The geometry file's thickness correction of the part triangles: the corrected file
// thickness when every element line carried a correction value, else the current thickness
// scaled by the ratio.
void vApplyThicknessCorrection(ShellModel& m) {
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
CacheVerdict eApplyShellCache(ShellModel& m, ShellJob& job) {
  ShellModelCache cache;
  if (eReadShellCache(job.cachePath, cache) != ShellCacheRead::Read) return CacheVerdict::Unusable;
  const int nodeCount = m.nodeCount;
  const int partElements = m.partElementCount;
  const int elementCount = static_cast<int>(cache.elements.size());
  if (static_cast<int>(cache.nodes.size()) != nodeCount || cache.partElementCount != partElements)
    return CacheVerdict::OtherMesh;
  // Fewer elements than the part, or more than a fixed room holds: no model this run could
  // have written.
  if (elementCount < partElements) return CacheVerdict::Unusable;
  if (job.rules.elementRoom == ShellRules::ElementRoom::Fixed && elementCount > m.elementRoom)
    return CacheVerdict::Unusable;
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
  if (elementCount >= static_cast<int>(m.node1.size())) vResizeShellElements(m, elementCount);
  m.elementCount = elementCount;
  for (int i = 1; i <= nodeCount; ++i) {
    const ShellCacheNode& n = cache.nodes[static_cast<std::size_t>(i - 1)];
    m.nodeX[i] = n.x;
    m.nodeY[i] = n.y;
    m.nodeZ[i] = n.z;
  }
  vShellConnectivityChanged(m);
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
  vLogMessage(job.messages, 2, "<br>\n");
  vLogMessage(job.messages, 1, "\n # Shell model processing has been done ......\n\n");
  vApplyThicknessCorrection(m);
  return CacheVerdict::Accepted;
}

// The walls of the part elements as the cache stores them: before the thickness correction
// of the geometry file (shell_model_cache.h), so that a run reading the cache corrects them
// once, as this fresh run does. With correction values on every element line the corrected
// wall derives from the file thickness alone, and the file thickness is what is stored.
std::vector<double> uncorrectedWalls(const ShellModel& m) {
  std::vector<double> walls(m.thickness.begin(), m.thickness.begin() + m.partElementCount + 1);
  if (m.thicknessCorrection == 1) {
    for (int e = 1; e <= m.partElementCount; ++e)
      if (bIsTriangle(m, e)) walls[static_cast<std::size_t>(e)] = m.fileThickness[e];
  }
  return walls;
}

void vWriteShellCache(const ShellModel& m, const ShellJob& job, const std::vector<double>& partWalls) {
  const bool gateCodes = job.rules.cacheNodeFlag == ShellRules::CacheNodeFlag::GateCode;
  ShellModelCache cache;
  cache.partElementCount = m.partElementCount;
  cache.thicknessFactor = m.thicknessFactor;
  cache.coordinateFactor = m.coordinateFactor;
  cache.nodes.reserve(static_cast<std::size_t>(m.nodeCount));
  for (int i = 1; i <= m.nodeCount; ++i)
    cache.nodes.push_back({m.nodeX[i], m.nodeY[i], m.nodeZ[i], gateCodes ? m.gateNodeCode[i] : -1});
  cache.elements.reserve(static_cast<std::size_t>(m.elementCount));
  for (int e = 1; e <= m.elementCount; ++e) {
    const double t = e <= m.partElementCount ? partWalls[static_cast<std::size_t>(e)] : m.thickness[e];
    cache.elements.push_back({m.node1[e], m.node2[e], m.node3[e], t, iShellCachePairClass(m.elementType[e])});
  }
  // A cache that cannot be written only costs the next run the processing.
  bWriteShellCache(job.cachePath, cache);
}

}  // namespace

void vFilterConnectors(ShellModel& m, const ShellRules& rules) {
  const int partElements = m.partElementCount;
  const int elementCount = m.elementCount;
  const bool allTriangles = rules.walls == ShellRules::Walls::AllTriangles;
  double lengthSum = 0.0;
  int connectors = 0;
  for (int e = partElements + 1; e <= elementCount; ++e) {
    if (m.elementType[e] >= 0) continue;
    m.connectorLength[e] = nodeDistance(m, m.node1[e], m.node2[e]);
    lengthSum += m.connectorLength[e];
    ++connectors;
  }
  const double meanLength = connectors > 0 ? lengthSum / connectors : 0.0;

  vBuildNodeElementList(m);
  const auto& list = m.nodeElementList;
  // The part's wall elements holding a node (of non-negative type, or every triangle under
  // Walls::AllTriangles), each counted once per node of the connector it holds.
  auto localWall = [&](int a, int b, double& sum, int& count) {
    auto visit = [&](int node, bool skipHoldersOfA) {
      for (int entry : list.row(node)) {
        const int f = std::abs(entry);
        if (f > partElements || (allTriangles ? !bIsTriangle(m, f) : m.elementType[f] < 0)) continue;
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
    const double length = m.connectorLength[e];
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
    m.connectorLength[slot] = length;
    m.thickness[slot] = 0.0;
  }
  // The slots behind the kept connectors hold nothing any more.
  for (int e = partElements + kept + 1; e <= elementCount; ++e) {
    m.node1[e] = m.node2[e] = m.node3[e] = m.elementType[e] = 0;
    m.thickness[e] = m.connectorLength[e] = 0.0;
  }
  m.elementCount = partElements + kept;
  vShellConnectivityChanged(m);
}

int iPairedElementOf(const ModelPrepRecord& record, int partElementCount) {
  return record.pairedElement >= 1 && record.pairedElement <= partElementCount ? static_cast<int>(record.pairedElement)
                                                                               : 0;
}

std::vector<ModelPrepRecord> modelPrepRecords(ShellJob& job, int expected, ModelPrepOutput use, int required) {
  MessageFiles& s = job.messages;
  const std::string& path = job.modelPrepOutputPath;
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
  if (!usable) vStartModelPrep(job.platform, job.modelPrepDirectory, job.modelPrepJobPath);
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

void vRunModelPrep(ShellModel& m, ShellJob& job, ModelPrepOutput use) {
  MessageFiles& s = job.messages;
  const int elementCount = m.elementCount;
  std::fill(m.pairedElement.begin(), m.pairedElement.end(), 0);
  vLogMessage(s, 1, "    Model Processing 1 ....\n");
  const std::vector<ModelPrepRecord> records = modelPrepRecords(job, elementCount, use, elementCount);
  for (int k = 1; k <= elementCount; ++k) {
    const ModelPrepRecord& r = records[static_cast<std::size_t>(k - 1)];
    m.pairedElement[k] = iPairedElementOf(r, m.partElementCount);
    m.thickness[k] = r.thickness;
  }
  std::fill(m.thickElement.begin() + 1, m.thickElement.begin() + elementCount + 1, 0);
  vBuildElementNeighbours(m);

  vLogMessage(s, 1, "    Model Processing 2 ....\n");
  for (int pass = 0; pass < 5; ++pass) vFillMissingThickness(m);
  vCorrectThickElements(m);
  vCorrectThicknessOutliers(m);
  vLimitThicknessRange(m);

  vLogMessage(s, 1, "    Model Processing 3 ....\n");
  vCheckPairAlignment(m);

  vLogMessage(s, 1, "    Model Processing 4 ....\n");
  vPairOppositeElements(m, job);

  std::vector<int>().swap(m.nodeThicknessClass);
  vReleaseElementNeighbours(m);
  vLogMessage(s, 1, "    Model Processing Complete \n");
}

void vProcessShellModel(ShellModel& m, ShellJob& job, ModelPrepOutput use) {
  vLogMessage(job.messages, 2, "<br>\n");
  vLogMessage(job.messages, 1, "\n # Shell model processing ......\n");
  vRunModelPrep(m, job, use);
  const ShellRules& rules = job.rules;
  bool bounded = true;  // which part elements take the cap and the floor
  auto boundsOn = [&](int e) { return rules.wallBounds == ShellRules::WallBounds::Triangles ? bIsTriangle(m, e) : bounded; };
  if (rules.wallBounds == ShellRules::WallBounds::PartElementsUnlessLineOnly) {
    bounded = false;
    for (int e = 1; e <= m.partElementCount && !bounded; ++e) bounded = bIsTriangle(m, e);
  }
  auto wall = [&](double t) { return rules.singlePrecisionWalls ? static_cast<double>(static_cast<float>(t)) : t; };
  for (int e = 1; e <= m.partElementCount; ++e) {
    if (!boundsOn(e)) continue;
    if (m.thickness[e] >= m.minExtent) m.thickness[e] = wall(m.minExtent);
    if (m.thickness[e] <= kMinimumWall) m.thickness[e] = wall(kMinimumWall);
  }
  const std::vector<double> walls = uncorrectedWalls(m);
  vApplyThicknessCorrection(m);
  vFilterConnectors(m, job.rules);
  vWriteShellCache(m, job, walls);
}

void vReadOppositeMap(ShellModel& m, ShellJob& job) {
  const int partElements = m.partElementCount;
  const std::vector<ModelPrepRecord> records = modelPrepRecords(job, partElements, ModelPrepOutput::Present, 0);
  for (std::size_t k = 0; k < records.size(); ++k) m.pairedElement[k + 1] = iPairedElementOf(records[k], partElements);
}

void vShellModelProcessing(ShellModel& m, ShellJob& job) {
  switch (eApplyShellCache(m, job)) {
    case CacheVerdict::Accepted: break;
    case CacheVerdict::Unusable: vProcessShellModel(m, job, ModelPrepOutput::Matching); break;
    // The ".TKS" beside a cache of another mesh was written for that mesh too, whatever its
    // record count says: its thicknesses and pairs belong to the old nodes.
    case CacheVerdict::OtherMesh: vProcessShellModel(m, job, ModelPrepOutput::Renew); break;
  }
  if (job.rules.oppositeMapFromOutput) vReadOppositeMap(m, job);
  if (job.rules.gateRegionConnectors) vGateRegionConnectors(m, job);

  if (job.rules.finalWalls == ShellRules::FinalWalls::FloorThenHalf) {
    // Part elements other than the file's connectors: at least the floor, then the half wall.
    for (int e = 1; e <= m.partElementCount; ++e) {
      if (!bIsTriangle(m, e) && m.elementType[e] == -1) continue;
      float t = static_cast<float>(m.thickness[e]);
      if (t < static_cast<float>(kCoolingWallFloor)) t = static_cast<float>(kCoolingWallFloor);
      m.thickness[e] = static_cast<double>(t) * 0.5;
    }
    return;
  }

  // Thickness floor: no wall triangle thinner than a tenth of the mean.
  const bool allTriangles = job.rules.walls == ShellRules::Walls::AllTriangles;
  auto floored = [&](int e) { return bIsTriangle(m, e) && (allTriangles || m.elementType[e] >= 0); };
  double sum = 0.0;
  int count = 0;
  for (int e = 1; e <= m.elementCount; ++e) {
    if (floored(e)) {
      sum += m.thickness[e];
      ++count;
    }
  }
  if (count == 0) return;
  const double mean = sum / count;
  for (int e = 1; e <= m.elementCount; ++e) {
    if (floored(e) && m.thickness[e] / mean < 0.1) m.thickness[e] = 0.1 * mean;
  }
}

void vResizeShellElements(ShellModel& m, int count) {
  const std::size_t n = static_cast<std::size_t>(count) + 1;
  for (auto* v : {&m.node1, &m.node2, &m.node3, &m.elementType, &m.pairedElement, &m.thickElement, &m.gateRegionLink})
    v->resize(n, 0);
  for (auto* v : {&m.thickness, &m.fileThickness, &m.thicknessRatio, &m.normalX, &m.normalY, &m.normalZ,
                  &m.connectorLength})
    v->resize(n, 0.0);
}

void vResizeShellNodes(ShellModel& m, int count) {
  const std::size_t n = static_cast<std::size_t>(count) + 1;
  for (auto* v : {&m.nodeX, &m.nodeY, &m.nodeZ}) v->resize(n, 0.0);
  for (auto* v : {&m.gateNodeCode, &m.gateRegionNode, &m.cornerNode, &m.connectorCount, &m.nodeThicknessClass})
    v->resize(n, 0);
}

void vShellTriangleNormals(ShellModel& m) {
  for (int e = 1; e <= m.elementCount; ++e) {
    if (!bIsTriangle(m, e)) continue;
    const Vec3 n = triangleUnitNormal(nodePosition(m, m.node1[e]), nodePosition(m, m.node2[e]), nodePosition(m, m.node3[e]));
    m.normalX[e] = n.x;
    m.normalY[e] = n.y;
    m.normalZ[e] = n.z;
  }
}

}  // namespace shellmodel
