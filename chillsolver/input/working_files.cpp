// The input stage of the cooling solver, in the order of its steps.
#include <cstdio>

#include "input/working_files.h"

namespace {

bool bOpensForReading(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

void vReadWorkingFiles(CoolModel& m) {
  vReadSettingsAndPart(m);
  vPreparePartWalls(m);
  vReadCoolingSystemAndMould(m);
}

void vReadSettingsAndPart(CoolModel& m) {
  MessageFiles& f = m.files;
  // Channels and cooling surfaces are decided once: a file created later in the run is not read.
  // The surface build has no cooling surfaces and always reads its channel file (a missing
  // one is the D1021 stop of the header pass).
  const CoolVariant& v = m.variant;
  m.hasCoolingSurface = v.hasCoolingSurfaces && bOpensForReading(m.names.coolingSurfacePath) ? 1 : 0;
  m.hasChannels = v.channelsRequired || bOpensForReading(m.names.channelGeometryPath) ? 1 : 0;
  m.coordinateSum[0] = m.coordinateSum[1] = m.coordinateSum[2] = 0.0;
  m.inputErrorFlag = 0;
  vLogMessage(f, 1, "%s", m.variant.startBanner);
  vLogMessage(f, 0, "\n # Check if working files exist or not ......         \n");

  vReadCoolProcessData(m);
  vReadMaterialData(m);
  vReadCoolComputeData(m);

  vReadGeometryHeaders(m);
  vAllocateModel(m);
  vPreReadPartGeometry(m);
  if (m.hasChannels == 1) vPreReadChannelGeometry(m);
  if (m.hasCoolingSurface == 1) vPreReadCoolingSurfaceGeometry(m);
  vPrepareProcessValues(m);

  vReadPartGeometry(m);
  vPartExtents(m);
}

void vPreparePartWalls(CoolModel& m) {
  // Mid-plane triangles keep the thickness of their file, runners took their radius there.
  if (m.variant.midPlanePart) return;
  vShellModelProcessing(m);
  // Runners: the processed diameter becomes the radius.
  for (int e = 1; e <= m.storedElementCount; ++e)
    if (m.elementKind[e] == kRunnerKind) m.elementSize[e] *= 0.5;
}

void vReadCoolingSystemAndMould(CoolModel& m) {
  if (m.hasChannels == 1) vReadChannelGeometry(m);
  if (m.hasCoolingSurface == 1) vReadCoolingSurfaceGeometry(m);
  vModelCentroidAndSize(m);
  vReadMoldGeometry(m);
  if (m.inputErrorFlag > 0) vStopRun();
}
