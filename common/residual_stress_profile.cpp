/*
 * Turns in-mould stress records into the profile's text and scans them back. Writing builds the
 * complete text in memory and hands it to bWriteWholeFile in one piece. Reading checks the title,
 * then scans values in the order sInMoldStressLine prints them, so that format and the reader's
 * pointer lists must change together. Testing and normalising directions are separate steps on
 * single records.
 */
#include "residual_stress_profile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "file_handle.h"
#include "format.h"
#include "labelled_input.h"
#include "number_parse.h"
#include "platform.h"

std::string sInMoldStressLine(const InMoldStressRecord& r) {
  return strFormat("%ld %le %le %2d %lf %lf %le %le %le %le %le %le %le %le %le\n", r.element, r.resultant1,
                   r.resultant2, r.fibreFlag, r.firstMaterialShare, r.orientationFactor, r.flow.x, r.flow.y,
                   r.flow.z, r.cross.x, r.cross.y, r.cross.z, r.normal.x, r.normal.y, r.normal.z);
}

std::string sResidualStressProfileText(const std::vector<InMoldStressRecord>& records) {
  std::string t = kResidualStressTitle;
  t += "\n";
  for (const InMoldStressRecord& r : records) t += sInMoldStressLine(r);
  return t;
}

bool bWriteResidualStressProfile(const std::string& path, const std::vector<InMoldStressRecord>& records) {
  const std::string text = sResidualStressProfileText(records);
  return bWriteWholeFile(path, text.data(), text.size());
}

TransferFileRead eReadResidualStressProfile(MessageFiles& files, const std::string& path, size_t storeLimit,
                                            ResidualStressRecords& read) {
  read.records.clear();
  read.recordCount = 0;
  FileHandle file(std::fopen(path.c_str(), "r"));
  if (!file) return TransferFileRead::Missing;
  vCheckTitleFormat(files, file.get());
  FILE* f = file.get();
  InMoldStressRecord r;
  int element = 0;
  while (bScanInt(f, element)) {
    r.element = element;
    // The integer flag stands between the doubles on the line, hence two pointer lists, scanned
    // before and after it.
    double* const reals[] = {&r.resultant1, &r.resultant2};
    double* const rest[] = {&r.firstMaterialShare, &r.orientationFactor, &r.flow.x,   &r.flow.y,
                            &r.flow.z,           &r.cross.x,           &r.cross.y,  &r.cross.z,
                            &r.normal.x,         &r.normal.y,          &r.normal.z};
    bool complete = true;
    for (double* v : reals) complete = complete && bScanFiniteDouble(f, *v);
    complete = complete && bScanInt(f, r.fibreFlag);
    for (double* v : rest) complete = complete && bScanFiniteDouble(f, *v);
    if (!complete) break;
    // Counting goes on past the limit: with storeLimit 2 and five complete records, two are stored
    // and recordCount is 5, which still shows the surplus.
    if (read.recordCount++ < storeLimit) read.records.push_back(r);
  }
  return TransferFileRead::Read;
}

TransferFileRead eReadResidualStressProfile(MessageFiles& files, const std::string& path,
                                            std::vector<InMoldStressRecord>& records) {
  ResidualStressRecords read;
  const TransferFileRead outcome = eReadResidualStressProfile(files, path, SIZE_MAX, read);
  records = std::move(read.records);
  return outcome;
}

bool bInMoldDirectionsValid(const InMoldStressRecord& record) {
  const double lengths[3] = {norm(record.flow), norm(record.cross), norm(record.normal)};
  // The range test is negated so that a NaN length, for which both comparisons are false, is
  // rejected too.
  for (double l : lengths)
    if (!(l >= 0.98 && l <= 1.02)) return false;
  // Between unit vectors the dot product is the cosine of the angle, so 0.02 allows about 1.1
  // degrees off a right angle.
  const InMoldStressRecord u = unitInMoldDirections(record);
  return std::fabs(dot(u.flow, u.cross)) <= 0.02 && std::fabs(dot(u.cross, u.normal)) <= 0.02 &&
         std::fabs(dot(u.flow, u.normal)) <= 0.02;
}

InMoldStressRecord unitInMoldDirections(const InMoldStressRecord& record) {
  InMoldStressRecord u = record;
  auto unit = [](Vec3 v) {
    const double l = norm(v);
    // A zero vector is returned as it is, which avoids dividing by a zero length.
    return l > 0.0 ? (1.0 / l) * v : v;
  };
  u.flow = unit(record.flow);
  u.cross = unit(record.cross);
  u.normal = unit(record.normal);
  return u;
}
