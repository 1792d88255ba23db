// The warpage programs' choice between the process-results files, on a mesh of three
// part-geometry records: two triangles and a line element (whose records are counted, not
// used). Each scenario writes the files through their codecs and checks the outcome, the
// records handed back, the console and the stop.
#include "warp_process_results.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "part_temperature_file.h"
#include "test_support.h"
#include "transfer_reader_fixture.h"

namespace {

using testsupport::capturedText;
using testsupport::writeFile;

// Indexed by record number from 1, so slot 0 is only padding. The value is the third node, and 0
// marks a line element.
const std::vector<int> kRecordNode3 = {0, 3, 4, 0};  // records 1, 2 triangles, 3 a line element

// The first resultant grows with the element number, so a record can be recognised after it was
// read back. The flow length is variable in order to produce directions that are not of unit
// length.
InMoldStressRecord stressRecord(long element, double flowLength = 1.0) {
  InMoldStressRecord r;
  r.element = element;
  r.resultant1 = 1e6 * static_cast<double>(element);
  r.resultant2 = -2e5;
  r.firstMaterialShare = 0.75;
  r.orientationFactor = 0.5;
  // Numbers above 3 are looked up as record 1, a triangle. That allows profiles with records 4 or
  // 7, beyond the mesh, without reading past the end of the vector.
  if (kRecordNode3[static_cast<size_t>(element > 3 ? 1 : element)] == 0) return r;  // line element: zeros
  r.flow = {0.0, flowLength, 0.0};
  r.cross = {-1.0, 0.0, 0.0};
  r.normal = {0.0, 0.0, 1.0};
  return r;
}

// Only record 2 takes the special flow length. A count other than 3 gives a profile that is too
// short or too long for the mesh.
std::vector<InMoldStressRecord> stressRecords(int count, double secondFlowLength = 1.0) {
  std::vector<InMoldStressRecord> v;
  for (int e = 1; e <= count; ++e) v.push_back(stressRecord(e, e == 2 ? secondFlowLength : 1.0));
  return v;
}

// The position in the vector stands for the element, starting with element 1 at index 0, which
// gets 374.15 K.
std::vector<double> fillingTemperatures(int count) {
  std::vector<double> t;
  for (int e = 1; e <= count; ++e) t.push_back(273.15 + 100.0 + e);
  return t;
}

// These values lie 40 K below the filling temperatures of the same elements, so the first
// temperature handed back shows which file it came from.
std::vector<CoolingPartTemperatureRecord> coolingTemperatures(int count) {
  std::vector<CoolingPartTemperatureRecord> v;
  for (int e = 1; e <= count; ++e) v.push_back({e, 273.15 + 60.0 + e, 273.15 + 60.0 + e});
  return v;
}

// The console is compared character by character, so spelling, blanks and line breaks in these
// texts have to agree exactly with what the program prints.
constexpr const char* kRsMismatch = "\n !! Warring !!  Residual stress(.RS1/RS2) file element number inconsistent.\n";
constexpr const char* kRsMissing = "\n !! Warring !! Residual stress(*.RS1/RS2) file doesn't exist.\n";
constexpr const char* kPtMismatch =
    "\n !! Warring !!  Inconsistent mold temp. element number is detected. Check element number in "
    "'filename.PT1/PT2'\n";
constexpr const char* kPtMissing = "\n !! Warring !!  Part temperature(*.PT1/PT2) file doesn't exist.\n";
constexpr const char* kCtMismatch =
    "\n !! Warring !!  Inconsistent mold temp. element number is detected. Check element number in "
    "'filename.CT1/CT2'\n";
constexpr const char* kCtMissing = "\n !! Warring !!  Part temperature(*.CT1/CT2) file doesn't exist.\n";
constexpr const char* kMalformed =
    " ** Warning **  The Residual Stress file is not correct format. The computation process will neglect residual "
    "stress effect and use isotropic properties.\n\n";
constexpr const char* kNotEnough = "\n !! Error !!  The required files are not enough for executing WARP.\n";
constexpr const char* kFallback =
    "\n#####( COOL tempearture results data are damaged or blank, read FILLHOLD temperature results )#####\n";

TEST(WarpProcessResults, ScenariosOfTheThreeFiles) {
  struct Case {
    const char* name;
    std::optional<std::string> rs, pt, ct;  // file texts; none: no file
    ProcessFileState stress;
    // Separate from the state above: a profile with a flow direction of length 1.05 has the right
    // records and stays Usable, yet the pass is off.
    bool pass;
    // None stands for both temperature files being absent. Reference stands for a filling file
    // that is there but does not fit, with no usable cooling file to replace it.
    TemperatureSource source;
    double firstTemperatureK;  // of the records handed back (0: none)
    std::string console;
    // In these scenarios the stop needs two losses at once: a stress file that is missing or
    // mismatching, and no temperatures from either file. The malformed profile without
    // temperatures does not stop, because its state is still Usable.
    bool stops;
  };
  const std::string rs = sResidualStressProfileText(stressRecords(3));
  const std::string pt = sPartTemperatureText(fillingTemperatures(3));
  // Well formed but with two records for a mesh of three, which makes the count the only thing
  // wrong with it.
  const std::string ptShort = sPartTemperatureText(fillingTemperatures(2));
  const std::string ct = sCoolingPartTemperatureText(coolingTemperatures(3), CoolingTemperatureRow::OneValue);
  // Typed out here because the text from the codec is accepted. After a short filling file it
  // leads to the fallback message first and then to both mismatch warnings.
  const std::string ctDamaged = " COOL Part Temperature Profile for WARP\n        1   1.0e+002\n";
  // Element 1 has 374.15 K in the filling file and 334.15 K in the cooling file.
  const double filling1 = 273.15 + 101.0, cooling1 = 273.15 + 61.0;
  const Case cases[] = {
      {"all there: the filling temperature, no cooling read", rs, pt, ct, ProcessFileState::Usable, true,
       TemperatureSource::Filling, filling1, "\n", false},
      {"only the stress: both temperature warnings, the pass kept, 0 K", rs, std::nullopt, std::nullopt,
       ProcessFileState::Usable, true, TemperatureSource::None, 0.0, std::string(kPtMissing) + kCtMissing + "\n",
       false},
      {"filling one short, the cooling file replaces it", rs, ptShort, ct, ProcessFileState::Usable, true,
       TemperatureSource::Cooling, cooling1, std::string(kPtMismatch) + "\n", false},
      {"filling one short, no cooling file: the reference temperature", rs, ptShort, std::nullopt,
       ProcessFileState::Usable, true, TemperatureSource::Reference, 0.0,
       std::string(kPtMismatch) + kCtMismatch + "\n", false},
      {"filling missing, cooling file", rs, std::nullopt, ct, ProcessFileState::Usable, true,
       TemperatureSource::Cooling, cooling1, std::string(kPtMissing) + "\n", false},
      {"damaged cooling title after a short filling file", rs, ptShort, ctDamaged, ProcessFileState::Usable, true,
       TemperatureSource::Reference, 0.0, std::string(kFallback) + kPtMismatch + kCtMismatch + "\n", false},
      {"a flow direction of length 1.05: isotropic, no pass, no stop", sResidualStressProfileText(stressRecords(3, 1.05)),
       std::nullopt, std::nullopt, ProcessFileState::Usable, false, TemperatureSource::None, 0.0,
       std::string(kMalformed) + kPtMissing + kCtMissing + "\n", false},
      {"an over-long profile mismatches", sResidualStressProfileText(stressRecords(4)), pt, std::nullopt,
       ProcessFileState::Mismatching, false, TemperatureSource::Filling, filling1, std::string(kRsMismatch) + "\n",
       false},
      {"a profile numbered beyond the mesh mismatches",
       sResidualStressProfileText({stressRecord(1), stressRecord(2), stressRecord(7)}), pt, std::nullopt,
       ProcessFileState::Mismatching, false, TemperatureSource::Filling, filling1, std::string(kRsMismatch) + "\n",
       false},
      {"a nan in the filling file ends its records: the cooling file",
       rs, std::string(kPartTemperatureTitle) + "\n1  101\n2  nan\n3  103\n", ct, ProcessFileState::Usable, true,
       TemperatureSource::Cooling, cooling1, std::string(kPtMismatch) + "\n", false},
      {"no profile, filling file: the stress warning only", std::nullopt, pt, std::nullopt,
       ProcessFileState::Missing, false, TemperatureSource::Filling, filling1, std::string(kRsMissing) + "\n",
       false},
      {"both lost: the stop", std::nullopt, std::nullopt, std::nullopt, ProcessFileState::Missing, false,
       TemperatureSource::None, 0.0, std::string(kRsMissing) + kPtMissing + kCtMissing + "\n" + kNotEnough, true},
      {"mismatching profile and temperatures: the stop", sResidualStressProfileText(stressRecords(2)), ptShort,
       std::nullopt, ProcessFileState::Mismatching, false, TemperatureSource::Reference, 0.0,
       std::string(kRsMismatch) + kPtMismatch + kCtMismatch + "\n" + kNotEnough, true},
  };
  for (const Case& c : cases) {
    TransferReader r;
    r.files.titleTexts = kWarpageTitleTexts;
    WarpProcessResultPaths paths{r.dir.file("job.RS2"), r.dir.file("job.PT2"), r.dir.file("job.CT2")};
    // An empty optional leaves the file uncreated, which is different from an empty file. The
    // fixture is built anew for each scenario.
    if (c.rs) writeFile(paths.residualStress, *c.rs);
    if (c.pt) writeFile(paths.partTemperature, *c.pt);
    if (c.ct) writeFile(paths.coolingTemperature, *c.ct);
    // Reading only gathers the outcome and must not stop the run: it stands outside the try block
    // below, so a RunStop thrown here would fail the test.
    WarpProcessResults results = readWarpProcessResults(r.files, paths, kRecordNode3, CoolingTemperatureRow::OneValue);
    EXPECT_EQ(results.stress, c.stress) << c.name;
    EXPECT_EQ(results.residualStressPass(), c.pass) << c.name;
    EXPECT_EQ(results.temperatureSource, c.source) << c.name;
    // The expected temperature also serves as a switch. At 0 the record list must be empty, which
    // covers the Reference source as well as None. The size is asserted before the first record is
    // touched.
    if (c.firstTemperatureK > 0.0) {
      ASSERT_EQ(results.temperatureRecords.size(), 3u) << c.name;
      EXPECT_NEAR(results.temperatureRecords[0].topK, c.firstTemperatureK, 1e-9) << c.name;
      EXPECT_NEAR(results.temperatureRecords[0].bottomK, c.firstTemperatureK, 1e-9) << c.name;
    } else {
      EXPECT_TRUE(results.temperatureRecords.empty()) << c.name;
    }
    // Without the pass no stress records are handed back, even where the file held three or four
    // of them.
    EXPECT_EQ(results.stressRecords.size(), c.pass ? 3u : 0u) << c.name;
    bool stopped = false;
    try {
      vReportWarpProcessResults(r.files, results);
    } catch (const RunStop& stop) {
      stopped = true;
      EXPECT_EQ(stop.status, 1) << c.name;
    }
    EXPECT_EQ(stopped, c.stops) << c.name;
    // The console text is read through its path, so buffered output has to be flushed first. This
    // comes after the catch so that the message printed before a stop is included.
    std::fflush(r.files.console);
    EXPECT_EQ(testsupport::readFile(r.consolePath), c.console) << c.name;
  }
}

// The records handed back keep the file's numbers and order, each triangle's directions at
// unit length; the line element's record is counted and handed back as read.
TEST(WarpProcessResults, StressRecordsInFileOrderWithUnitDirections) {
  TransferReader r;
  WarpProcessResultPaths paths{r.dir.file("job.RS2"), r.dir.file("job.PT2"), r.dir.file("job.CT2")};
  // A length of 1.01 is still accepted and scaled to 1, whereas 1.05 in the scenarios above
  // switches the pass off.
  std::vector<InMoldStressRecord> records = stressRecords(3, 1.01);
  writeFile(paths.residualStress, sResidualStressProfileText(records));
  writeFile(paths.partTemperature, sPartTemperatureText(fillingTemperatures(3)));
  WarpProcessResults results = readWarpProcessResults(r.files, paths, kRecordNode3, CoolingTemperatureRow::OneValue);
  ASSERT_TRUE(results.residualStressPass());
  ASSERT_EQ(results.stressRecords.size(), 3u);
  EXPECT_EQ(results.stressRecordCount, 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(results.stressRecords[i].element, static_cast<long>(i + 1));
  EXPECT_DOUBLE_EQ(results.stressRecords[1].flow.y, 1.0);
  // Only the directions are scaled; the resultant stays at 1e6 x 2.
  EXPECT_DOUBLE_EQ(results.stressRecords[1].resultant1, 2e6);
  // The line element has a zero direction, which must stay zero because it cannot be brought to
  // unit length.
  EXPECT_DOUBLE_EQ(results.stressRecords[2].flow.y, 0.0);
}

}  // namespace
