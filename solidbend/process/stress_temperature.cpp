#include "process/stress_temperature.h"

#include <vector>

#include "cooling_part_temperature_file.h"
#include "part_temperature_file.h"
#include "residual_stress_profile.h"

namespace {

inline size_t at(long i) { return static_cast<size_t>(i); }

// The state of one input file after its read.
enum class FileState { Sound, Mismatch, Missing };

struct ElementStress {
  double resultant1 = 0.0, resultant2 = 0.0, fraction = 1.0, factor = 1.0;
  Vec3 flow{1, 0, 0}, cross{0, 1, 0}, normal{0, 0, 1};
};

// Every cell takes the values of its shell element (or the isotropic defaults).
void vStressToCells(SolidWarpModel& run, const std::vector<ElementStress>* elements) {
  const ElementStress defaults;
  for (int c = 1; c <= run.cellCount; ++c) {
    const ElementStress& e = elements ? (*elements)[at(run.cellTriangle[at(c)])] : defaults;
    const size_t k = at(c);
    run.cellFlowStress[k] = e.resultant1;
    run.cellCrossStress[k] = e.resultant2;
    // The cross-flow resultant stands for the normal stress as well.
    run.cellNormalStress[k] = e.resultant2;
    run.cellFirstKindFraction[k] = e.fraction;
    run.cellOrientation1[k] = e.factor;
    run.cellOrientation2[k] = 1.0 - e.factor;
    run.cellOrientation3[k] = 0.0;
    run.cellFlowDirX[k] = e.flow.x;
    run.cellFlowDirY[k] = e.flow.y;
    run.cellFlowDirZ[k] = e.flow.z;
    run.cellCrossDirX[k] = e.cross.x;
    run.cellCrossDirY[k] = e.cross.y;
    run.cellCrossDirZ[k] = e.cross.z;
    run.cellNormalDirX[k] = e.normal.x;
    run.cellNormalDirY[k] = e.normal.y;
    run.cellNormalDirZ[k] = e.normal.z;
  }
}

// The residual-stress profile by element number. Returns Sound, Mismatch (record count or
// an element number that does not fit the shell mesh) or Missing.
FileState eReadStress(SolidWarpModel& run) {
  const int E = run.shellTriangleCount;
  std::vector<InMoldStressRecord> records;
  if (eReadResidualStressProfile(run.files, run.names.residualStressFileName, records) == TransferFileRead::Missing) {
    vLogMessage(run.files, 2, "<br>\n");
    run.residualStressPass = 0;
    vStressToCells(run, nullptr);
    return FileState::Missing;
  }
  std::vector<ElementStress> elements(at(E) + 1);
  bool valid = true, inRange = true;
  for (const InMoldStressRecord& r : records) {
    if (r.element < 1 || r.element > E) {
      inRange = false;
      continue;
    }
    if (!valid || run.shellTriangleNode3[at(r.element)] <= 0) continue;
    if (!bInMoldDirectionsValid(r)) {
      valid = false;
      vLogMessage(run.files, 1,
                  " ** Warning **  The Residual Stress file is not correct format. The computation process will "
                  "neglect residual stress effect and use isotropic properties.\n\n");
      continue;
    }
    const InMoldStressRecord u = unitInMoldDirections(r);
    elements[at(r.element)] = {u.resultant1, u.resultant2, u.firstMaterialShare, u.orientationFactor,
                               u.flow,       u.cross,      u.normal};
  }
  if (!inRange || static_cast<long>(records.size()) != E) {
    vLogMessage(run.files, 2, "<br>\n");
    run.residualStressPass = 0;
    vStressToCells(run, nullptr);
    return FileState::Mismatch;
  }
  if (!valid) {
    run.residualStressPass = 0;
    vStressToCells(run, nullptr);
  } else {
    vStressToCells(run, &elements);
  }
  return FileState::Sound;
}

// Element temperatures of one temperature file (records in K by element number): Sound when
// the count equals E and every number is an element; else every element takes the reference.
FileState eStoreTemperatures(SolidWarpModel& run, const std::vector<std::pair<long, double>>& records,
                             std::vector<double>& temperature) {
  const int E = run.shellTriangleCount;
  bool fits = static_cast<long>(records.size()) == E;
  for (const auto& [element, kelvin] : records) {
    if (element < 1 || element > E) {
      fits = false;
      continue;
    }
    temperature[at(element)] = kelvin;
  }
  if (fits) return FileState::Sound;
  vLogMessage(run.files, 2, "<br>\n");
  for (int e = 1; e <= E; ++e) temperature[at(e)] = run.warpReferenceTemperature;
  return FileState::Mismatch;
}

}  // namespace

void vReadResidualStressAndTemperature(SolidWarpModel& run) {
  const int E = run.shellTriangleCount;
  for (int c = 1; c <= run.cellCount; ++c) {
    if (run.cellTriangle[at(c)] < 1 || run.cellTriangle[at(c)] > E) {
      vLogMessage(run.files, 1, "\n !! Error !!  Cell %d has no shell triangle to take its stress and temperature from\n", c);
      vStopRun();
    }
    run.cellTemperature[at(c)] = 0.0;
    run.cellFlowStress[at(c)] = run.cellCrossStress[at(c)] = run.cellNormalStress[at(c)] = 0.0;
  }
  const FileState stress = eReadStress(run);

  std::vector<double> temperature(at(E) + 1, 0.0);
  FileState part = FileState::Missing, cooling = FileState::Missing;
  std::vector<PartTemperatureRecord> partRecords;
  if (eReadPartTemperature(run.files, run.names.partTemperatureFileName, partRecords) == TransferFileRead::Read) {
    std::vector<std::pair<long, double>> records;
    for (const PartTemperatureRecord& r : partRecords) records.push_back({r.element, r.temperatureK});
    part = eStoreTemperatures(run, records, temperature);
  }
  if (part != FileState::Sound) {
    CoolingPartTemperatures read;
    const TransferFileRead outcome = eReadCoolingPartTemperature(
        run.files, run.names.coolingTemperatureFileName, CoolingTemperatureRow::OneValue, static_cast<size_t>(E), read);
    if (outcome == TransferFileRead::FellBack) {
      for (int e = 1; e <= E; ++e) temperature[at(e)] = run.warpReferenceTemperature;
      cooling = FileState::Mismatch;
    } else if (outcome == TransferFileRead::Read) {
      std::vector<std::pair<long, double>> records;
      for (const CoolingPartTemperatureRecord& r : read.records) records.push_back({r.element, r.topK});
      // Records beyond those stored still count.
      for (size_t k = read.records.size(); k < read.recordCount; ++k) records.push_back({0, 0.0});
      cooling = eStoreTemperatures(run, records, temperature);
    }
  }
  for (int c = 1; c <= run.cellCount; ++c) run.cellTemperature[at(c)] = temperature[at(run.cellTriangle[at(c)])];

  auto warn = [&](const char* text) {
    vLogMessage(run.files, 2, "<br>\n");
    vLogMessage(run.files, 1, "%s", text);
  };
  if (stress == FileState::Mismatch) warn("\n !! Warring !!  Residual stress(.RS1/RS2) file element number inconsistent.\n");
  if (stress == FileState::Missing) warn("\n !! Warring !! Residual stress(*.RS1/RS2) file doesn't exist.\n");
  if (part == FileState::Mismatch)
    warn("\n !! Warring !!  Inconsistent mold temp. element number is detected. Check element number in "
         "'filename.PT1/PT2'\n");
  if (part == FileState::Missing) warn("\n !! Warring !!  Part temperature(*.PT1/PT2) file doesn't exist.\n");
  const bool coolingLost = cooling != FileState::Sound;
  const bool temperatureLost = part != FileState::Sound && coolingLost;
  if (part == FileState::Mismatch && coolingLost)
    warn("\n !! Warring !!  Inconsistent mold temp. element number is detected. Check element number in "
         "'filename.CT1/CT2'\n");
  if (part == FileState::Missing && coolingLost) warn("\n !! Warring !!  Part temperature(*.CT1/CT2) file doesn't exist.\n");
  vLogMessage(run.files, 1, "\n");
  if (stress != FileState::Sound && temperatureLost) {
    vLogMessage(run.files, 2, "<br>\n");
    vLogMessage(run.files, 1, "\n !! Error !!  The required files are not enough for executing WARP.\n");
    vStopRun();
  }
}
