// Mould-wall temperatures of the part elements from a cooling run of the same mesh.
#include <cstdio>

#include "file_handle.h"
#include "input/mesh_input.h"
#include "message.h"
#include "run/variant.h"
#include "wall_temperature_file.h"

namespace {

void vMouldTemperatureEverywhere(FillRun& run) {
  MeshModel& m = run.mesh;
  const float mould = static_cast<float>(run.process.mouldTemperature);
  for (int e = 1; e <= m.partElementCount; ++e) {
    const size_t i = static_cast<size_t>(e);
    if (m.elementType[i] < 2) m.wallTemperatureA[i] = m.wallTemperatureB[i] = mould;
  }
}

// Reads the records of an open file; returns their count. The records end at the first that
// cannot be read (an element number beyond the int range among them), which leaves the count
// short of the elements; a temperature that reads as a nan or an infinity stops the run.
int iReadWallRecords(FillRun& run, FILE* file) {
  MeshModel& m = run.mesh;
  const WallTemperatureRows read = readWallTemperatureRows(
      file, run.variant.modelStyle == 0 ? WallTemperatureRow::TopAndBottom : WallTemperatureRow::OneValue);
  const int records = static_cast<int>(read.records.size());
  if (read.fault == WallTemperatureFault::NotFinite) {
    vLogMessage(run.settings, 1,
                "\n !! Error !!  Record %d (element %d) of the mould-wall temperature file '%s' holds no finite "
                "temperature\n",
                records, read.records.back().element, run.settings.wallTemperaturePath.c_str());
    vStopRun();
  }
  // A wall at or below absolute zero is no temperature either.
  if (read.fault == WallTemperatureFault::AtOrBelowAbsoluteZero) {
    vLogMessage(run.settings, 1,
                "\n !! Error !!  Record %d (element %d) of the mould-wall temperature file '%s' holds a "
                "temperature at or below absolute zero\n",
                records, read.records.back().element, run.settings.wallTemperaturePath.c_str());
    vStopRun();
  }
  for (const WallTemperatureRecord& r : read.records) {
    // A record of an element the part does not have is passed over; it still counts.
    if (r.element < 1 || r.element > m.partElementCount) continue;
    const size_t e = static_cast<size_t>(r.element);
    if (m.elementType[e] < 2) {
      const float wall = static_cast<float>((r.topCelsius + r.bottomCelsius) / 2.0 + 273.15);
      m.wallTemperatureA[e] = m.wallTemperatureB[e] = wall;
    }
  }
  return records;
}

}  // namespace

void vReadMoldWallTemperature(FillRun& run) {
  RunSettings& s = run.settings;
  MeshModel& m = run.mesh;
  FileHandle file(std::fopen(s.wallTemperaturePath.c_str(), "r"));
  if (file && run.material.materialKind != 2) {
    vLogMessage(s, 1, "   ** COOL results file 'filename.WL1/WL2/WL3'(Cycle Averaged Wall Temperature) existed\n");
    // Every element starts at the mould temperature: an element that a file of the right count
    // misses (a record repeated or outside the part in its place) keeps that, not 0 K.
    vMouldTemperatureEverywhere(run);
    if (iReadWallRecords(run, file.get()) != m.partElementCount) {
      vLogMessage(s, 1,
                  "\n !! Warning D6001 !! Inconsistent mold wall temp. element number is detected. Check element "
                  "number in 'filename.WL1/WL2/WL3' \n");
      vMouldTemperatureEverywhere(run);
    }
  } else {
    vMouldTemperatureEverywhere(run);
  }
  file.reset();

  // Mean wall temperature of the part elements that touch a gate node.
  double sum = 0.0;
  int count = 0;
  for (int e = 1; e <= m.partElementCount; ++e) {
    const size_t i = static_cast<size_t>(e);
    const int nodes[3] = {m.node1[i], m.node2[i], m.node3[i]};
    bool atGate = false;
    for (int n : nodes) {
      if (n >= 1 && n <= m.nodeCount && m.gateNodeCode[static_cast<size_t>(n)] > 0) atGate = true;
    }
    if (!atGate) continue;
    sum += (static_cast<double>(m.wallTemperatureA[i]) + m.wallTemperatureB[i]) / 2.0;
    ++count;
  }
  // Without an element at a gate the mould temperature stands in.
  const double mean = count > 0 ? sum / count : run.process.mouldTemperature;
  m.gateWallTemperature = {mean, mean};
}
