// The mould-wall temperature file: both row forms written exactly and read back; the reader
// stops at the first record that is no temperature.
#include "wall_temperature_file.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "file_handle.h"
#include "test_support.h"

namespace {

// The file is closed after writing so that its buffered text is on disk before it is opened again
// for reading.
WallTemperatureRows readText(const std::string& text, WallTemperatureRow row) {
  testsupport::TempDir dir;
  const std::string path = dir.file("job.WL2");
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  FileHandle in(std::fopen(path.c_str(), "r"));
  return readWallTemperatureRows(in.get(), row);
}

}  // namespace

TEST(WallTemperatureFile, RowFormsRoundTrip) {
  // The third record sets an extra flag. In the form with two values its element number is then
  // written 6 characters wide instead of 9; the form with one value ignores the flag.
  const std::vector<WallTemperatureRecord> records{{1, 60.0, 60.0}, {12345, -5.25, 41.5}, {7, 50.0, 50.0, true}};
  EXPECT_EQ(sWallTemperatureText(records, WallTemperatureRow::OneValue),
            " /* COOL Mold Wall Temperature Profile for FILLHOLD */\n"
            "        1   6.000000e+001\n    12345   -5.250000e+000\n        7   5.000000e+001\n");
  EXPECT_EQ(sWallTemperatureText(records, WallTemperatureRow::TopAndBottom),
            " /* COOL Mold Wall Temperature Profile for FILLHOLD */\n"
            "        1   6.000000e+001   6.000000e+001\n    12345   -5.250000e+000   4.150000e+001\n"
            "     7   5.000000e+001   5.000000e+001\n");
  for (WallTemperatureRow row : {WallTemperatureRow::OneValue, WallTemperatureRow::TopAndBottom}) {
    const WallTemperatureRows read = readText(sWallTemperatureText(records, row), row);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.fault, WallTemperatureFault::None);
    EXPECT_EQ(read.records[1].element, 12345);
    EXPECT_EQ(read.records[1].topCelsius, -5.25);
    // A row with one value fills both sides on reading, so the bottom value 41.5 is lost and comes
    // back as -5.25.
    EXPECT_EQ(read.records[1].bottomCelsius, row == WallTemperatureRow::OneValue ? -5.25 : 41.5);
  }
  // Two-digit exponents read alike.
  EXPECT_EQ(readText(" /* t */\n 1 6.0e+01\n", WallTemperatureRow::OneValue).records[0].topCelsius, 60.0);
}

TEST(WallTemperatureFile, ReaderStopsAtTheFirstRecordThatIsNoTemperature) {
  // A number that is no usable temperature is kept as the last record and sets the fault: the NaN
  // case returns two records and never reaches the third. A row that cannot be parsed is not kept
  // and sets no fault, which also holds for 99999999999, too large for an int. Exactly -273.15
  // already counts as a fault.
  struct Case { const char* name; const char* text; size_t records; WallTemperatureFault fault; };
  const Case cases[] = {
      {"nan", " /* t */\n 1 40\n 2 nan\n 3 40\n", 2, WallTemperatureFault::NotFinite},
      {"absolute zero", " /* t */\n 1 -273.15\n 2 40\n", 1, WallTemperatureFault::AtOrBelowAbsoluteZero},
      {"text", " /* t */\n 1 40\n end\n", 1, WallTemperatureFault::None},
      {"element beyond int", " /* t */\n 1 40\n 99999999999 40\n", 1, WallTemperatureFault::None},
      {"empty", "", 0, WallTemperatureFault::None},
  };
  for (const Case& c : cases) {
    const WallTemperatureRows read = readText(c.text, WallTemperatureRow::OneValue);
    EXPECT_EQ(read.records.size(), c.records) << c.name;
    EXPECT_EQ(read.fault, c.fault) << c.name;
  }
}
