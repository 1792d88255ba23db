/*
 * Checks the part temperature file in both directions: the writer takes kelvin and puts out
 * degrees Celsius under a set title line, and the reader adds 273.15 back. One form of the reader
 * returns the records it finds; the other is also given the mesh size, counts the readable records
 * and stores no more of them than the mesh has elements. A missing file is reported as a status,
 * while a wrong title throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "part_temperature_file.h"
#include "test_support.h"
#include "transfer_reader_fixture.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

TEST(PartTemperatureFile, WritesTitleAndOneRecordPerElement) {
  // 500.0 K less 273.15 is 226.85, written as 2.268500e+002 with a three-digit exponent. The
  // element number is the position in the vector, counted from 1.
  EXPECT_EQ(sPartTemperatureText({500.0, 273.15}),
            " /* FILLHOLD Post-filling end part temperature */\n"
            "1  2.268500e+002\n"
            "2  0.000000e+000\n");
}

// Both ends use 273.15: the warpage solver gets back the kelvin written, element by element.
TEST(PartTemperatureFile, RoundTripsElementNumbersAndTemperatures) {
  TransferReader r;
  const std::string path = r.dir.file("part.PT2");
  const std::vector<double> kelvin = {500.0, 433.15, 320.5};
  ASSERT_TRUE(bWritePartTemperature(path, kelvin));
  std::vector<PartTemperatureRecord> read;
  ASSERT_EQ(eReadPartTemperature(r.files, path, read), TransferFileRead::Read);
  ASSERT_EQ(read.size(), 3u);
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].element, static_cast<long>(i + 1));
    EXPECT_NEAR(read[i].temperatureK, kelvin[i], 1e-9);
  }
  EXPECT_EQ(eReadPartTemperature(r.files, r.dir.file("none.PT2"), read), TransferFileRead::Missing);
}

TEST(PartTemperatureFile, ADamagedTitleStopsTheReader) {
  TransferReader r;
  const std::string path = r.dir.file("part.PT2");
  // The title here lacks its comment marks. That alone must stop the run, although the record
  // below it is well formed.
  writeFile(path, " FILLHOLD Post-filling end part temperature\n1  2.0e+002\n");
  std::vector<PartTemperatureRecord> read;
  EXPECT_THROW(eReadPartTemperature(r.files, path, read), RunStop);
}

// Against a mesh of three elements: a value that is no finite number ends the records like
// text does, so the count falls short; records beyond the mesh are only counted.
TEST(PartTemperatureFile, CountsRecordsUntilANumberFailsAndStoresAtMostTheMesh) {
  struct Case {
    const char* name;
    const char* records;
    size_t recordCount;
  };
  // 4294967297 is 2^32 + 1 and would pass for element 1 if cut to 32 bits, so that record has to
  // end the count at 2.
  const Case cases[] = {
      {"complete", "1 20\n2 30\n3 40\n", 3},
      {"nan", "1 20\n2 nan\n3 40\n", 1},
      {"infinity", "1 20\n2 30\n3 -inf\n", 2},
      {"beyond the double range", "1 1e999\n2 30\n3 40\n", 0},
      {"element number beyond the int range", "1 20\n2 30\n4294967297 40\n", 2},
      {"over-long", "1 20\n2 30\n3 40\n4 50\n5 60\n", 5},
  };
  for (const Case& c : cases) {
    TransferReader r;
    const std::string path = r.dir.file("part.PT2");
    writeFile(path, std::string(kPartTemperatureTitle) + "\n" + c.records);
    PartTemperatureRecords read;
    ASSERT_EQ(eReadPartTemperature(r.files, path, 3, read), TransferFileRead::Read) << c.name;
    EXPECT_EQ(read.recordCount, c.recordCount) << c.name;
    ASSERT_EQ(read.records.size(), std::min<size_t>(c.recordCount, 3)) << c.name;
    for (size_t i = 0; i < read.records.size(); ++i) {
      EXPECT_EQ(read.records[i].element, static_cast<long>(i + 1)) << c.name;
      // Record i holds 10 * (i + 2) degrees: the first, 20, must come back as 293.15 K.
      EXPECT_DOUBLE_EQ(read.records[i].temperatureK, 10.0 * static_cast<double>(i + 2) + 273.15) << c.name;
    }
  }
}

}  // namespace
