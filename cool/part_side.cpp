#include "part_side.h"

#include <algorithm>

namespace {

size_t ix(int i) { return static_cast<size_t>(i); }

// The range of `values` over the elements of `kind` (first, last) with their count.
struct Range {
  float lowest = 0, highest = 0;
  int count = 0;
  void add(float v) {
    lowest = count == 0 ? v : std::min(lowest, v);
    highest = count == 0 ? v : std::max(highest, v);
    ++count;
  }
};

}  // namespace

FullThicknessCycleModel fullThicknessCycleModel(const CoolModel& m) {
  FullThicknessCycleModel c;
  const CoolProcessData& p = m.process;
  c.coolingControlMode = p.coolingControlMode;
  c.meltTemperature = p.meltTemperature;
  c.ejectTemperature = p.ejectTemperature;
  c.coolantTemperature = p.coolantTemperature;
  c.ambientTemperature = p.ambientTemperature;
  c.fillingTime = p.fillingTime;
  c.coolingTime = p.coolingTime;
  c.halfGridPoints = m.compute.gridPoints;  // the whole thickness
  c.outerIteration = 1;
  const CoolMaterial& d = m.material;
  c.polymerHeatCapacity = d.polymerHeatCapacity;
  c.polymerConductivity = d.polymerConductivity;
  c.polymerDensity = d.polymerDensity;
  c.mouldHeatCapacity = d.mouldHeatCapacity;
  c.mouldConductivity = d.mouldConductivity;
  c.mouldDensity = d.mouldDensity;
  const int E = m.elementCount;
  for (int e = 1; e <= E; ++e) {
    const int kind = m.elementKind[e];
    c.elementKind.push_back(kind);
    c.elementNodes.push_back({m.elementNodes[0][e], m.elementNodes[1][e], m.elementNodes[2][e]});
    c.elementSize.push_back(m.elementSize[e]);
    c.elementLength.push_back(m.elementLength[e]);
    c.elementFluidTemperature.push_back(m.elementFluidTemperature[e]);
    c.elementEquation.push_back(m.elementEquation[e] - 1);
    c.elementSecondEquation.push_back(kind == kPartTriangleKind ? m.elementSecondEquation[e] - 1 : -1);
    c.elementFilePosition.push_back(m.elementFilePosition[e]);
  }
  c.partElementCount = m.partTriangleCount + m.runnerCount + m.connectorCount;
  c.connectorCount = m.connectorCount;
  c.runnerCount = m.runnerCount;
  c.partNodeCount = m.partNodeCount;
  c.channelNodeCount = m.channelNodeCount;
  c.relaxedWallTemperature.assign(m.relaxedWallTemperature.begin() + 1, m.relaxedWallTemperature.end());
  c.wallTemperature = c.relaxedWallTemperature;
  c.elementCoolingTime.assign(ix(E), 0.0f);
  c.basePath = m.names.basePath;
  c.historyPath = m.names.mouldHistoryPath;
  c.resultsPath = m.names.coolResultsPath;
  c.wallTemperaturePath = m.names.wallTemperaturePath;
  c.partTemperaturePath = m.names.partTemperaturePath;
  c.threads = m.threadCount;
  return c;
}

void vSurfaceCoolAnalysis(CoolModel& m) {
  MessageFiles& f = m.files;
  FullThicknessCycleModel c = fullThicknessCycleModel(m);
  vLogMessage(f, 0, "\n # Surface COOL V2016 analysis is beginning ......\n");
  vFullThicknessPartCycle(c, f);
  m.process.coolingTime = c.coolingTime;

  vLogMessage(f, 1, "\n # Prepared for the mould/melt iteration ......\n");
  vLogMessage(f, 1, "   Elements= %d  Unknowns= %d  Melt-side elements= %d\n", m.elementCount, m.equationCapacity,
              m.meltSideCount);
  vLogMessage(f, 1, "   Coolant temp.= %.2lf K  Melt temp.= %.2lf K  Ambient temp.= %.2lf K\n",
              m.process.coolantTemperature, m.process.meltTemperature, m.process.ambientTemperature);
  vLogMessage(f, 1, "   Mould box size= %.4lf cm\n", m.mouldBoxSize);
  Range channel, face1, face2;
  for (int e = 1; e <= m.elementCount; ++e) {
    if (m.elementKind[e] == kChannelKind) channel.add(m.elementFilmCoefficient[e]);
    if (m.elementKind[e] != kPartTriangleKind) continue;
    face1.add(c.elementFilmCoefficient[ix(e - 1)]);
    face2.add(c.elementSecondFilmCoefficient[ix(e - 1)]);
  }
  auto range = [&](const char* what, const Range& r) {
    if (r.count > 0)
      vLogMessage(f, 1, "   %s film coefficients= %.3le ~ %.3le erg/(s cm2 K)\n", what, static_cast<double>(r.lowest),
                  static_cast<double>(r.highest));
  };
  range("Channel", channel);
  range("Part face 1", face1);
  range("Part face 2", face2);
  vLogMessage(f, 1, "   Cooling time= %.3lf sec\n", c.coolingTime);
  vLogMessage(f, 1, "   The mould system of the surface model is not built: the analysis ends after the part side\n");
}
