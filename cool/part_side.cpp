#include "part_side.h"

#include <algorithm>

#include "run/cool_cycle_gather.h"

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
  // The cooling run's analysis view, with the surface model's own grid through the whole
  // thickness and each part triangle's second face.
  FullThicknessCycleModel c{coolCycleModel(m)};
  c.halfGridPoints = m.compute.gridPoints;  // the whole thickness
  c.outerIteration = 1;
  const int E = m.elementCount;
  c.elementSecondEquation.reserve(ix(E));
  for (int e = 1; e <= E; ++e)
    c.elementSecondEquation.push_back(m.elementKind[ix(e)] == kPartTriangleKind ? m.elementSecondEquation[ix(e)] - 1 : -1);
  c.partElementCount = m.partTriangleCount + m.runnerCount + m.connectorCount;
  c.elementCoolingTime.assign(ix(E), 0.0f);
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
