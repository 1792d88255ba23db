/*
 * Checks the text file that carries part temperatures from the cooling run to warpage, in both
 * directions and with damaged input. Records hold kelvin and the text holds degrees Celsius, so
 * the tests cross that conversion on writing and on reading. The round trip compares exact bytes,
 * then the damaged titles and the broken records are written by hand to reach the reader alone.
 * The reader reports through two channels that callers must tell apart: the outcome says whether
 * the file was usable, and the record count says how far its rows could be read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cooling_part_temperature_file.h"
#include "test_support.h"
#include "transfer_reader_fixture.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// The stream is buffered and the file is read back by path, so without the flush the text could
// still be missing from it.
std::string consoleText(TransferReader& r) {
  std::fflush(r.files.console);
  return readFile(r.consolePath);
}

// Compared with the whole console text, so spelling, spacing and both newlines have to match
// exactly.
constexpr const char* kFallbackNotice =
    "\n#####( COOL tempearture results data are damaged or blank, read FILLHOLD temperature results )#####\n";

// Both row forms, byte for byte, then back: numbers with gaps (connectors have no row), a
// temperature below 0 °C, the widest element number the column holds.
TEST(CoolingPartTemperatureFile, WritesAndReadsBackBothRowForms) {
  struct Case {
    const char* name;
    CoolingTemperatureRow row;
    std::vector<CoolingPartTemperatureRecord> records;
    std::string text;
  };
  // The element number is right-aligned in nine columns, and a minus sign makes the row one
  // character longer instead of taking up a space: 263.15 K − 273.15 gives -1.000000e+001. In the
  // one-value form both temperatures of a record are equal, because the row has room for one and
  // reading fills both from it.
  const std::vector<Case> cases = {
      {"one value (shell)",
       CoolingTemperatureRow::OneValue,
       {{1, 453.15, 453.15}, {4, 263.15, 263.15}, {12345678, 273.15, 273.15}},
       " /* COOL Part Temperature Profile for WARP*/\n"
       "        1   1.800000e+002\n"
       "        4   -1.000000e+001\n"
       " 12345678   0.000000e+000\n"},
      {"top then bottom (surface)",
       CoolingTemperatureRow::TopAndBottom,
       {{7, 453.15, 473.15}, {9, 298.15, 293.15}},
       " /* COOL Part Temperature Profile for WARP*/\n"
       "        7   1.800000e+002   2.000000e+002\n"
       "        9   2.500000e+001   2.000000e+001\n"},
  };
  for (const Case& c : cases) {
    TransferReader r;
    const std::string path = r.dir.file("part.CT2");
    EXPECT_EQ(sCoolingPartTemperatureText(c.records, c.row), c.text) << c.name;
    ASSERT_TRUE(bWriteCoolingPartTemperature(path, c.records, c.row)) << c.name;
    EXPECT_EQ(readFile(path), c.text) << c.name;

    CoolingPartTemperatures read;
    ASSERT_EQ(eReadCoolingPartTemperature(r.files, path, c.row, c.records.size(), read), TransferFileRead::Read)
        << c.name;
    EXPECT_EQ(read.recordCount, c.records.size()) << c.name;
    // The loop below indexes both lists with one counter, so a size mismatch is recorded as a
    // failure and the case is left before an index can run past the end.
    if (read.records.size() != c.records.size()) {
      ADD_FAILURE() << c.name << ": " << read.records.size() << " records kept";
      continue;
    }
    for (size_t i = 0; i < read.records.size(); ++i) {
      EXPECT_EQ(read.records[i].element, c.records[i].element) << c.name;
      // The chosen temperatures survive the seven printed digits exactly, so the tolerance has to
      // cover just the rounding of subtracting and adding 273.15.
      EXPECT_NEAR(read.records[i].topK, c.records[i].topK, 1e-9) << c.name;
      EXPECT_NEAR(read.records[i].bottomK, c.records[i].bottomK, 1e-9) << c.name;
    }
    // Writing what was read gives the same bytes, so repeated passes through the file do not
    // drift.
    EXPECT_EQ(sCoolingPartTemperatureText(read.records, c.row), c.text) << c.name;
    EXPECT_EQ(consoleText(r), "") << c.name;
  }
}

// A warpage program reads the cooling file with the fallback: a damaged title block prints the
// notice and returns, where the filling solver's files stop the run with the warpage text.
TEST(CoolingPartTemperatureFile, ADamagedTitleFallsBackInsteadOfStopping) {
  struct Case {
    const char* name;
    std::string text;
    TransferFileRead outcome;
  };
  // The title needs its opening and its closing mark, in that order, but may run over a line end:
  // the last case is read normally although its block closes on the second line.
  const std::vector<Case> cases = {
      {"no block", " COOL Part Temperature Profile for WARP\n        1   1.800000e+002\n", TransferFileRead::FellBack},
      {"closed, never opened", " COOL Part Temperature Profile for WARP*/\n        1   1.800000e+002\n",
       TransferFileRead::FellBack},
      {"never closed", " /* COOL Part Temperature Profile for WARP\n        1   1.800000e+002\n",
       TransferFileRead::FellBack},
      {"blank file", "", TransferFileRead::FellBack},
      {"block over two lines", " /* COOL Part Temperature\nProfile for WARP*/\n        1   1.800000e+002\n",
       TransferFileRead::Read},
  };
  for (const Case& c : cases) {
    TransferReader r;
    r.files.titleTexts = kWarpageTitleTexts;
    const std::string path = r.dir.file("part.CT2");
    writeFile(path, c.text);
    // Opened before the read, because the later check that the report is still open depends on it.
    vOpenMessageFile(r.files, FileOpenKind::New);
    CoolingPartTemperatures read;
    // No case expects 9, so a fallback that left the old count in place would fail.
    read.recordCount = 9;
    // No case expects Missing either, so a read that throws also fails the outcome check.
    TransferFileRead outcome = TransferFileRead::Missing;
    EXPECT_NO_THROW(outcome = eReadCoolingPartTemperature(r.files, path, CoolingTemperatureRow::OneValue, 1, read))
        << c.name;
    EXPECT_EQ(outcome, c.outcome) << c.name;
    const bool fellBack = c.outcome == TransferFileRead::FellBack;
    EXPECT_EQ(consoleText(r), fellBack ? kFallbackNotice : "") << c.name;
    EXPECT_EQ(read.recordCount, fellBack ? 0u : 1u) << c.name;
    EXPECT_EQ(read.records.size(), fellBack ? 0u : 1u) << c.name;
    // The report the caller holds stays open: the run goes on.
    EXPECT_NE(r.files.reportFile, nullptr) << c.name;
    vCloseMessageFile(r.files);
  }
}

// Records against a mesh of three elements. A value that is no finite number ends the records
// like text does, so the count falls short of the mesh; records beyond it are only counted.
// Row k (1-based) holds element k, top 10 (k + 1) °C and, in the two-value form, bottom one more.
TEST(CoolingPartTemperatureFile, CountsRecordsUntilANumberFails) {
  // A null records pointer means that no file is written; recordCount is what the reader counts,
  // which can exceed what it keeps.
  struct Case {
    const char* name;
    CoolingTemperatureRow row;
    const char* records;
    TransferFileRead outcome;
    size_t recordCount;
  };
  constexpr CoolingTemperatureRow one = CoolingTemperatureRow::OneValue;
  constexpr CoolingTemperatureRow two = CoolingTemperatureRow::TopAndBottom;
  // A record counts once all its numbers are good: in "2 30 nan" the valid top is dropped with the
  // bottom, leaving a count of 1. Reading does not resume after a bad row, so "3 40" behind "end"
  // is not counted. The outcome is still Read, even with no records at all, so a caller has to
  // compare the count with its mesh to notice a short file.
  const std::vector<Case> cases = {
      {"complete", one, "1 20\n2 30\n3 40\n", TransferFileRead::Read, 3},
      {"nan", one, "1 20\n2 nan\n3 40\n", TransferFileRead::Read, 1},
      {"-inf in the first record", one, "1 -inf\n2 30\n3 40\n", TransferFileRead::Read, 0},
      {"beyond the double range", one, "1 20\n2 1e999\n3 40\n", TransferFileRead::Read, 1},
      {"element number beyond the int range", one, "1 20\n99999999999 30\n3 40\n", TransferFileRead::Read, 1},
      {"one record short", one, "1 20\n2 30\n", TransferFileRead::Read, 2},
      {"text before the last record", one, "1 20\n2 30\nend\n3 40\n", TransferFileRead::Read, 2},
      {"over-long", one, "1 20\n2 30\n3 40\n4 50\n5 60\n", TransferFileRead::Read, 5},
      {"two values, complete", two, "1 20 21\n2 30 31\n3 40 41\n", TransferFileRead::Read, 3},
      {"two values, nan bottom", two, "1 20 21\n2 30 nan\n3 40 41\n", TransferFileRead::Read, 1},
      {"two values, last row without its bottom", two, "1 20 21\n2 30 31\n3 40\n", TransferFileRead::Read, 2},
      {"two values, over-long", two, "1 20 21\n2 30 31\n3 40 41\n4 50 51\n", TransferFileRead::Read, 4},
      {"missing file", one, nullptr, TransferFileRead::Missing, 0},
  };
  constexpr size_t kElements = 3;
  for (const Case& c : cases) {
    TransferReader r;
    const std::string path = r.dir.file("part.CT2");
    if (c.records) writeFile(path, std::string(kCoolingPartTemperatureTitle) + "\n" + c.records);
    CoolingPartTemperatures read;
    EXPECT_EQ(eReadCoolingPartTemperature(r.files, path, c.row, kElements, read), c.outcome) << c.name;
    EXPECT_EQ(read.recordCount, c.recordCount) << c.name;
    // Five rows against three elements give a count of 5 but three kept records.
    if (read.records.size() != std::min(c.recordCount, kElements)) {
      ADD_FAILURE() << c.name << ": " << read.records.size() << " records kept";
      continue;
    }
    for (size_t i = 0; i < read.records.size(); ++i) {
      // The index starts at 0, so k + 1 becomes i + 2: the first record is 20 °C, or 293.15 K.
      const double top = 10.0 * static_cast<double>(i + 2) + 273.15;
      EXPECT_EQ(read.records[i].element, static_cast<long>(i + 1)) << c.name;
      EXPECT_DOUBLE_EQ(read.records[i].topK, top) << c.name;
      // A one-value row must give the bottom the same temperature as the top; a two-value row has
      // its own, 21 °C in the first record.
      EXPECT_DOUBLE_EQ(read.records[i].bottomK, c.row == two ? top + 1.0 : top) << c.name;
    }
  }
}

}  // namespace
