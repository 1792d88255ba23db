// The cooling run's side of the shell-model processing (shellmodel/): the part file as the
// processing reads it, in part-file numbering with the connectors as type -1 line elements
// (as the filling solver hands it over, so that the two programs take each other's cache),
// the processing under the cooling rules, and the walls and pair classes of the part
// elements mapped back through their file positions.
#include <algorithm>
#include <cmath>

#include "input/working_files.h"
#include "shell_model.h"
#include "shell_model_cache.h"
#include "shell_processing.h"

using shellmodel::ShellJob;
using shellmodel::ShellModel;

namespace {

ShellModel partShellModel(const CoolModel& m) {
  ShellModel s;
  const int Ep = m.partElementCount, Np = m.partNodeCount;
  s.nodeCount = Np;
  s.partElementCount = s.elementCount = s.elementRoom = Ep;
  s.thicknessFactor = m.cacheThicknessFactor;
  s.coordinateFactor = m.cacheCoordinateFactor;
  s.thicknessCorrection = m.thicknessCorrection;
  s.minExtent = m.partMinExtent;
  s.maxExtent = m.partMaxExtent;
  shellmodel::vResizeShellNodes(s, Np);
  shellmodel::vResizeShellElements(s, Ep);
  for (int i = 1; i <= Np; ++i) {
    s.nodeX[i] = m.nodeX[i];
    s.nodeY[i] = m.nodeY[i];
    s.nodeZ[i] = m.nodeZ[i];
    s.gateNodeCode[i] = m.nodeFlag[i] >= 1 ? 1 : -1;
  }
  int connector = 0;
  for (int a = 1; a <= Ep; ++a) {
    const int e = m.partElementOfPosition[a];
    s.thicknessRatio[a] = 1.0;  // the cooling program takes no correction value
    if (e == 0) {
      const auto& c = m.connectorNodes[static_cast<std::size_t>(++connector)];
      s.node1[a] = c[0];
      s.node2[a] = c[1];
      s.elementType[a] = -1;
      continue;
    }
    s.node1[a] = m.elementNodes[0][e];
    s.node2[a] = m.elementNodes[1][e];
    s.node3[a] = m.elementNodes[2][e];
    s.elementType[a] = m.partFileType[a];
    // The processing works on the whole wall; the reader stored half of a triangle's.
    s.thickness[a] = m.elementKind[e] == kPartTriangleKind ? m.elementSize[e] * 2.0 : m.elementSize[e];
    s.fileThickness[a] = m.partFileThickness[e];
  }
  shellmodel::vShellTriangleNormals(s);
  return s;
}

}  // namespace

void vPartExtents(CoolModel& m) {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int i = 1; i <= m.partNodeCount; ++i) {
    const double p[3] = {m.nodeX[i], m.nodeY[i], m.nodeZ[i]};
    for (int k = 0; k < 3; ++k) {
      lo[k] = i == 1 ? p[k] : std::min(lo[k], p[k]);
      hi[k] = i == 1 ? p[k] : std::max(hi[k], p[k]);
    }
  }
  const double r[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
  m.partMinExtent = std::min({r[0], r[1], r[2]});
  m.partMaxExtent = std::max({r[0], r[1], r[2]});
  vLogMessage(m.files, 1, "\n");
  vLogMessage(m.files, 1, "   Part Max. Extent= %.2lf  cm\n", m.partMaxExtent);
}

void vShellModelProcessing(CoolModel& m) {
  ShellModel s = partShellModel(m);
  ShellJob job{m.files,
               m.platform,
               shellmodel::coolingShellRules(),
               m.names.shellCachePath,
               m.names.modelPrepOutputPath,
               m.names.modelPrepDirectory,
               m.names.basePath};
  shellmodel::vShellModelProcessing(s, job);
  m.cacheThicknessFactor = s.thicknessFactor;
  m.cacheCoordinateFactor = s.coordinateFactor;
  for (int i = 1; i <= m.partNodeCount; ++i) {
    m.nodeX[i] = static_cast<float>(s.nodeX[i]);
    m.nodeY[i] = static_cast<float>(s.nodeY[i]);
    m.nodeZ[i] = static_cast<float>(s.nodeZ[i]);
  }
  for (int a = 1; a <= m.partElementCount; ++a) {
    const int e = m.partElementOfPosition[a];
    if (e == 0) continue;
    m.elementSize[e] = s.thickness[a];
    m.pairedElement[e] = iShellCachePairClass(s.elementType[a]);
  }
}
