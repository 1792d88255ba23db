/*
 * Loads stress and temperature records for a warpage run and settles which source of temperatures
 * applies. Stress is read first and judged on its own; the filling temperatures come next, and the
 * cooling file is tried only if they fail. The outcome is gathered in one result structure, which
 * the report function later turns into warnings and, when too little is left, a stop.
 */
#include "warp_process_results.h"

namespace {

// The lower bound is tested first, so a negative number never reaches the unsigned conversion.
bool bNumberInMesh(long element, size_t elementCount) {
  return element >= 1 && static_cast<size_t>(element) <= elementCount;
}

void vReadStress(MessageFiles& files, const std::string& path, const std::vector<int>& recordNode3,
                 WarpProcessResults& out) {
  // Entry 0 is unused, so a list of 4 entries means 3 elements; an empty list is caught before the
  // subtraction could wrap.
  const size_t elementCount = recordNode3.empty() ? 0 : recordNode3.size() - 1;
  ResidualStressRecords read;
  if (eReadResidualStressProfile(files, path, elementCount, read) == TransferFileRead::Missing) {
    out.stress = ProcessFileState::Missing;
    return;
  }
  // Kept even when it does not match, so the caller can see what the file held.
  out.stressRecordCount = read.recordCount;
  bool inMesh = read.recordCount == elementCount;
  for (InMoldStressRecord& r : read.records) {
    // Leaves the loop before the number is used as an index into recordNode3.
    if (!bNumberInMesh(r.element, elementCount)) {
      inMesh = false;
      break;
    }
    if (recordNode3[static_cast<size_t>(r.element)] == 0) continue;  // a line element: not used
    // The flag limits the warning to the first bad record; the loop goes on, because a later
    // number outside the mesh still makes the file mismatch.
    if (!out.stressMalformed && !bInMoldDirectionsValid(r)) {
      out.stressMalformed = true;
      vLogMessage(files, 1,
                  " ** Warning **  The Residual Stress file is not correct format. The computation process will "
                  "neglect residual stress effect and use isotropic properties.\n\n");
    }
    r = unitInMoldDirections(r);
  }
  out.stress = inMesh ? ProcessFileState::Usable : ProcessFileState::Mismatching;
  // A malformed profile stays Usable but hands over no records, so it does not count as lost in
  // the report.
  if (out.stress == ProcessFileState::Usable && !out.stressMalformed) out.stressRecords = std::move(read.records);
}

// Fills the list while checking, so a bad number halfway leaves it partly filled; the caller
// clears it on any failure.
ProcessFileState eReadFillingTemperature(MessageFiles& files, const std::string& path, size_t elementCount,
                                         std::vector<CoolingPartTemperatureRecord>& records) {
  PartTemperatureRecords read;
  if (eReadPartTemperature(files, path, elementCount, read) == TransferFileRead::Missing)
    return ProcessFileState::Missing;
  if (read.recordCount != elementCount) return ProcessFileState::Mismatching;
  records.clear();
  records.reserve(read.records.size());
  for (const PartTemperatureRecord& r : read.records) {
    if (!bNumberInMesh(r.element, elementCount)) return ProcessFileState::Mismatching;
    // The filling file has one temperature per element, which is given to both faces to fit the
    // cooling record type.
    records.push_back({r.element, r.temperatureK, r.temperatureK});
  }
  return ProcessFileState::Usable;
}

ProcessFileState eReadCoolingTemperature(MessageFiles& files, const std::string& path, size_t elementCount,
                                         CoolingTemperatureRow row, WarpProcessResults& out) {
  CoolingPartTemperatures read;
  const TransferFileRead outcome = eReadCoolingPartTemperature(files, path, row, elementCount, read);
  if (outcome == TransferFileRead::Missing) return ProcessFileState::Missing;
  // A damaged title is treated as a mismatch, which leads the caller to the reference temperature.
  if (outcome == TransferFileRead::FellBack) {
    out.coolingFellBack = true;
    return ProcessFileState::Mismatching;
  }
  if (read.recordCount != elementCount) return ProcessFileState::Mismatching;
  for (const CoolingPartTemperatureRecord& r : read.records)
    if (!bNumberInMesh(r.element, elementCount)) return ProcessFileState::Mismatching;
  // Handed over only after every number has passed, so a failed file leaves the result's list as
  // it was.
  out.temperatureRecords = std::move(read.records);
  return ProcessFileState::Usable;
}

}  // namespace

WarpProcessResults readWarpProcessResults(MessageFiles& files, const WarpProcessResultPaths& paths,
                                          const std::vector<int>& recordNode3, CoolingTemperatureRow coolingRow) {
  WarpProcessResults out;
  const size_t elementCount = recordNode3.empty() ? 0 : recordNode3.size() - 1;
  vReadStress(files, paths.residualStress, recordNode3, out);

  out.partTemperature = eReadFillingTemperature(files, paths.partTemperature, elementCount, out.temperatureRecords);
  if (out.partTemperature == ProcessFileState::Usable) {
    out.temperatureSource = TemperatureSource::Filling;
    // The cooling state keeps its initial Missing here, meaning not needed.
    return out;
  }
  out.temperatureRecords.clear();
  // A mismatching filling file leaves the reference temperature, which the cooling file may
  // replace; a missing one leaves nothing until the cooling file gives temperatures.
  out.temperatureSource =
      out.partTemperature == ProcessFileState::Mismatching ? TemperatureSource::Reference : TemperatureSource::None;
  // A missing cooling file changes nothing: the source stays Reference after a mismatching filling
  // file and None after a missing one.
  out.coolingTemperature = eReadCoolingTemperature(files, paths.coolingTemperature, elementCount, coolingRow, out);
  if (out.coolingTemperature == ProcessFileState::Usable)
    out.temperatureSource = TemperatureSource::Cooling;
  else if (out.coolingTemperature == ProcessFileState::Mismatching)
    out.temperatureSource = TemperatureSource::Reference;
  return out;
}

void vReportWarpProcessResults(MessageFiles& files, const WarpProcessResults& r) {
  const bool coolingFailed = r.coolingTemperature != ProcessFileState::Usable;
  // At most three rows apply at once: one for stress, one for the filling file and one for the
  // cooling file. The cooling rows also require a failed filling file, so an unopened cooling file
  // gives no warning.
  const struct {
    bool applies;
    const char* text;
  } warnings[] = {
      {r.stress == ProcessFileState::Mismatching,
       "\n !! Warring !!  Residual stress(.RS1/RS2) file element number inconsistent.\n"},
      {r.stress == ProcessFileState::Missing, "\n !! Warring !! Residual stress(*.RS1/RS2) file doesn't exist.\n"},
      {r.partTemperature == ProcessFileState::Mismatching,
       "\n !! Warring !!  Inconsistent mold temp. element number is detected. Check element number in "
       "'filename.PT1/PT2'\n"},
      {r.partTemperature == ProcessFileState::Missing,
       "\n !! Warring !!  Part temperature(*.PT1/PT2) file doesn't exist.\n"},
      {r.partTemperature == ProcessFileState::Mismatching && coolingFailed,
       "\n !! Warring !!  Inconsistent mold temp. element number is detected. Check element number in "
       "'filename.CT1/CT2'\n"},
      {r.partTemperature == ProcessFileState::Missing && coolingFailed,
       "\n !! Warring !!  Part temperature(*.CT1/CT2) file doesn't exist.\n"},
  };
  for (const auto& w : warnings) {
    if (!w.applies) continue;
    vLogMessage(files, 2, "<br>\n");
    vLogMessage(files, 1, "%s", w.text);
  }
  vLogMessage(files, 1, "\n");
  // Losing one of the two is tolerated. Reference temperatures still count as lost, so a missing
  // profile with a mismatching filling file and no cooling file stops the run.
  if (r.stressLost() && r.temperaturesLost()) {
    vLogMessage(files, 2, "<br>\n");
    vLogMessage(files, 1, "\n !! Error !!  The required files are not enough for executing WARP.\n");
    vStopRun();
  }
}
