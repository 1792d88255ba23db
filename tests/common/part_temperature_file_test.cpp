#include <gtest/gtest.h>

#include <cstdio>

#include "part_temperature_file.h"
#include "test_support.h"
#include "transfer_reader_fixture.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

TEST(PartTemperatureFile, WritesTitleAndOneRecordPerElement) {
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
  writeFile(path, " FILLHOLD Post-filling end part temperature\n1  2.0e+002\n");
  std::vector<PartTemperatureRecord> read;
  EXPECT_THROW(eReadPartTemperature(r.files, path, read), RunStop);
}

}  // namespace
