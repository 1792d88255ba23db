// Residual stress, orientation and temperature of the cells from the shell elements' files:
// the profile and temperature scenarios as one table.
#include <gtest/gtest.h>

#include <functional>

#include "cooling_part_temperature_file.h"
#include "model/cell_faces.h"
#include "model/solid_numbering.h"
#include "part_temperature_file.h"
#include "process/stress_temperature.h"
#include "residual_stress_profile.h"
#include "solid_fixture.h"

namespace {

// Stress, orientation and temperature files are written for a small pair of shell plates, and the
// reader's transfer of their values to the cells of a solid box is checked. The cells are first
// linked to shell elements, because each one takes its values from the element assigned to it. One
// test runs a table of sound, damaged and lost files and compares messages, stops and cell values.
// The other gives each element its own values and follows them through that link. This reference
// temperature is what the cells keep when no temperature file can be used.
constexpr double kReferenceK = 298.15;
constexpr double kPartK = 333.15;     // 60 °C in ".PT2"
constexpr double kCoolingK = 343.15;  // 70 °C in ".CT2"

// The profile of the two plates: stress 1e6 along x, 2e6 across, orientation factor 0.8.
std::vector<InMoldStressRecord> profile(int elements) {
  std::vector<InMoldStressRecord> records;
  // Elements are numbered from 1, so record e - 1 belongs to element e.
  for (int e = 1; e <= elements; ++e) {
    InMoldStressRecord r;
    r.element = e;
    r.resultant1 = 1e6;
    r.resultant2 = 2e6;
    r.firstMaterialShare = 0.9;
    r.orientationFactor = 0.8;
    // The three directions form a right-handed frame turned a quarter about z: y, then -x, then z.
    // It differs from the x, y, z frame expected when the profile is rejected, so the two outcomes
    // can be told apart.
    r.flow = {0, 1, 0};
    r.cross = {-1, 0, 0};
    r.normal = {0, 0, 1};
    records.push_back(r);
  }
  return records;
}

// These pieces are searched for in the console as they stand, so their spelling must follow the
// program's output.
const char kInconsistentStress[] = "Residual stress(.RS1/RS2) file element number inconsistent.";
const char kFormat[] = " ** Warning **  The Residual Stress file is not correct format.";
const char kPartInconsistent[] = "Check element number in 'filename.PT1/PT2'";
const char kCoolingInconsistent[] = "Check element number in 'filename.CT1/CT2'";
const char kFallback[] = "COOL tempearture results data are damaged or blank";
const char kNotEnough[] = "The required files are not enough for executing WARP.";

// What one scenario puts on disk. It starts from a sound set, is changed by the scenario and is
// written out afterwards.
struct Files {
  std::vector<InMoldStressRecord> stress;  // empty: no ".RS2"
  // Holds values only; the position gives the element, so entry e - 1 is element e and an added
  // entry gets the next number.
  std::vector<double> partK;               // empty: no ".PT2"
  std::string coolingText;                 // empty: no ".CT2"
};

// The expected values follow from two independent outcomes, the profile used or not and the
// temperature chosen, so a row gives only those two and the messages.
struct Scenario {
  const char* name;
  std::function<void(Files&)> change;
  bool stressed;        // the cells carry the profile (residualStressPass 1)
  double temperatureK;  // of every cell
  std::vector<const char*> printed, notPrinted;
  // Last and with a default, so that a row has to name it only when the reader is expected to
  // stop.
  bool stops = false;
};

}  // namespace

TEST(StressTemperature, ScenariosOfTheProfileAndTemperatureFiles) {
  const int E = 2 * 2 * 2 * 2;  // two plates of 2 x 2 squares
  const std::string cooling = sCoolingPartTemperatureText(
      [&] {
        std::vector<CoolingPartTemperatureRecord> r;
        // Both temperatures of a record are equal, so the expected value does not depend on which
        // of them is taken.
        for (int e = 1; e <= E; ++e) r.push_back({e, kCoolingK, kCoolingK});
        return r;
      }(),
      CoolingTemperatureRow::OneValue);
  // A faulty profile is dropped as a whole and the cells get default stresses and directions,
  // while the temperature is still read. A faulty part temperature leads to the cooling file, and
  // if that fails too, to the reference temperature. Only the loss of both kinds of data stops the
  // reader.
  const Scenario scenarios[] = {
      {"all files sound", [](Files&) {}, true, kPartK, {}, {"Warring", kFormat}},
      {"one record short", [](Files& f) { f.stress.pop_back(); }, false, kPartK, {kInconsistentStress}, {kFormat}},
      {"a direction of length 1.03",
       [](Files& f) { f.stress[5].flow = {0, 1.03, 0}; },
       false,
       kPartK,
       {kFormat},
       {"Warring"}},
      {"a profile element number out of range",
       [](Files& f) { f.stress[3].element = 99; },
       false,
       kPartK,
       {kInconsistentStress},
       {}},
      {"a valid part temperature leaves the cooling file unopened",
       [](Files& f) { f.coolingText = "no title here\n"; },
       true,
       kPartK,
       {},
       {kFallback, "Warring"}},
      {"a wrong part-temperature count without a cooling file",
       [](Files& f) { f.partK.pop_back(); },
       true,
       kReferenceK,
       {kPartInconsistent, kCoolingInconsistent},
       {kNotEnough}},
      {"a part-temperature element out of range, the cooling file replaces it",
       [&](Files& f) {
         // This makes 17 records for 16 elements.
         f.partK.push_back(kPartK);  // E + 1 records: the last one's number is beyond the mesh
         f.coolingText = cooling;
       },
       true,
       kCoolingK,
       {kPartInconsistent},
       {kCoolingInconsistent}},
      {"a damaged cooling title after a wrong part temperature",
       [](Files& f) {
         // 15 values for 16 elements make the count wrong, so the reader turns to the cooling
         // file, whose title is damaged as well.
         f.partK.pop_back();
         f.coolingText = "no title here\n";
       },
       true,
       kReferenceK,
       {kPartInconsistent, kFallback, kCoolingInconsistent},
       {}},
      {"stress and temperatures both lost",
       [](Files& f) {
         // The cooling text is empty from the start, so after this none of the three files is
         // written.
         f.stress.clear();
         f.partK.clear();
       },
       false,
       0.0,
       {"Residual stress(*.RS1/RS2) file doesn't exist.", "Part temperature(*.CT1/CT2) file doesn't exist.", kNotEnough},
       {},
       true},
  };
  for (const Scenario& s : scenarios) {
    // A new fixture for each scenario, so no file or cell value carries over from the one before.
    SolidModelFixture f;
    // The box has 4 x 4 x 2 = 32 cells against 16 shell elements, so cells have to share elements.
    f.read(examplejob::parallelPlates(1.0, 2, 0.2), examplejob::hexahedronBox(1.0, 1.0, 0.2, 4, 4, 2));
    f.run.warpReferenceTemperature = kReferenceK;
    // The sound starting set has a profile and a part temperature but no cooling file.
    Files files{profile(E), std::vector<double>(E, kPartK), ""};
    s.change(files);
    if (!files.stress.empty()) testsupport::writeFile(f.run.names.residualStressFileName, sResidualStressProfileText(files.stress));
    if (!files.partK.empty()) testsupport::writeFile(f.run.names.partTemperatureFileName, sPartTemperatureText(files.partK));
    if (!files.coolingText.empty()) testsupport::writeFile(f.run.names.coolingTemperatureFileName, files.coolingText);
    vBuildCellFaces(f.run);
    vComputeCellVolumes(f.run);
    vNumberEquations(f.run);
    vClearSolution(f.run);
    // Links the cells to the shell elements, which the reader needs; it therefore has to come
    // before the reading.
    vMapShellToSolid(f.run);
    // Set beforehand, so that a 0 afterwards shows that the reader itself switched the profile
    // off.
    f.run.residualStressPass = 1;
    EXPECT_EQ(f.stops([&] { vReadResidualStressAndTemperature(f.run); }), s.stops) << s.name;
    const std::string console = f.console();
    for (const char* text : s.printed) EXPECT_NE(console.find(text), std::string::npos) << s.name << ": " << text;
    for (const char* text : s.notPrinted) EXPECT_EQ(console.find(text), std::string::npos) << s.name << ": " << text;
    // After a stop the cells have no values to compare; the 0.0 in that row is never used.
    if (s.stops) continue;
    EXPECT_EQ(f.run.residualStressPass, s.stressed ? 1 : 0) << s.name;
    for (int c = 1; c <= f.run.cellCount; ++c) {
      EXPECT_EQ(f.run.cellFlowStress[c], s.stressed ? 1e6 : 0.0) << s.name;
      EXPECT_EQ(f.run.cellCrossStress[c], s.stressed ? 2e6 : 0.0) << s.name;
      // The profile has two resultants only; the stress along the normal is expected to equal the
      // one across the flow.
      EXPECT_EQ(f.run.cellNormalStress[c], s.stressed ? 2e6 : 0.0) << s.name;
      EXPECT_EQ(f.run.cellOrientation1[c], s.stressed ? 0.8 : 1.0) << s.name;
      // The second share is the rest, 1 - 0.8, which in floating point is not exactly 0.2; hence
      // the tolerance. The third share is zero, so the three add up to 1.
      EXPECT_NEAR(f.run.cellOrientation2[c], s.stressed ? 0.2 : 0.0, 1e-15) << s.name;
      EXPECT_EQ(f.run.cellOrientation3[c], 0.0);
      EXPECT_EQ(f.run.cellFirstKindFraction[c], s.stressed ? 0.9 : 1.0) << s.name;
      EXPECT_EQ(f.run.cellFlowDirX[c], s.stressed ? 0.0 : 1.0) << s.name;
      EXPECT_EQ(f.run.cellFlowDirY[c], s.stressed ? 1.0 : 0.0) << s.name;
      EXPECT_EQ(f.run.cellCrossDirX[c], s.stressed ? -1.0 : 0.0) << s.name;
      EXPECT_EQ(f.run.cellNormalDirZ[c], 1.0) << s.name;
      // The temperature passes through a file in °C and back to kelvin, so it is compared with a
      // tolerance.
      EXPECT_NEAR(f.run.cellTemperature[c], s.temperatureK, 1e-9) << s.name;
    }
  }
}

// Cells that share their nearest element take the same values: here a profile whose every
// element differs, and the cells of one column under one square of the plates.
TEST(StressTemperature, CellsSharingAnElementAreIdentical) {
  SolidModelFixture f;
  f.read(examplejob::parallelPlates(1.0, 2, 0.2), examplejob::hexahedronBox(1.0, 1.0, 0.2, 4, 4, 2));
  f.run.warpReferenceTemperature = kReferenceK;
  std::vector<InMoldStressRecord> stress = profile(16);
  std::vector<double> kelvin;
  for (int e = 1; e <= 16; ++e) {
    // The values encode the element number: element 5 has the stress 5e5, the factor 0.55 and the
    // temperature 305 K. A cell's value thus tells which element it came from.
    stress[e - 1].resultant1 = 1e5 * e;
    stress[e - 1].orientationFactor = 0.5 + 0.01 * e;
    kelvin.push_back(300.0 + e);
  }
  testsupport::writeFile(f.run.names.residualStressFileName, sResidualStressProfileText(stress));
  testsupport::writeFile(f.run.names.partTemperatureFileName, sPartTemperatureText(kelvin));
  vBuildCellFaces(f.run);
  vComputeCellVolumes(f.run);
  vNumberEquations(f.run);
  vMapShellToSolid(f.run);
  vReadResidualStressAndTemperature(f.run);
  // Counts the compared pairs, since the loop below would also pass if no two cells shared an
  // element.
  int pairs = 0;
  for (int a = 1; a <= f.run.cellCount; ++a)
    for (int b = a + 1; b <= f.run.cellCount; ++b) {
      if (f.run.cellTriangle[a] != f.run.cellTriangle[b]) continue;
      ++pairs;
      // Exact equality is right here, as both cells take the same element's numbers through the
      // same steps.
      EXPECT_EQ(f.run.cellFlowStress[a], f.run.cellFlowStress[b]);
      EXPECT_EQ(f.run.cellOrientation1[a], f.run.cellOrientation1[b]);
      EXPECT_EQ(f.run.cellTemperature[a], f.run.cellTemperature[b]);
    }
  EXPECT_GT(pairs, 0);
  for (int c = 1; c <= f.run.cellCount; ++c) {
    // Equal values within a group could still belong to the wrong element, so each cell is also
    // compared with the values written for its own.
    const int e = f.run.cellTriangle[c];
    EXPECT_EQ(f.run.cellFlowStress[c], 1e5 * e);
    EXPECT_NEAR(f.run.cellTemperature[c], 300.0 + e, 1e-9);
  }
}
