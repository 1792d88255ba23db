/*
 * Tests the text file that carries node temperatures between solvers, from the format of a row to
 * the failure results. The writer takes kelvin and stores it less 273, while the reader adds
 * 273.15, so a round trip comes back 0.15 higher. Each test that touches the disk works in its own
 * temporary folder.
 */
#include <gtest/gtest.h>

#include "flow_results_file.h"
#include "test_support.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

TEST(FlowResultsFile, WritesTitleAndOneRowPerNode) {
  EXPECT_EQ(sFlowResultsText({500.0, 298.5}),
            "/* FILLHOLD/Varid3U Part Temperature(Filling) */\n"
            "1   2.270000e+002\n"
            "2   2.550000e+001\n");
}

// The cooling solver reads row i as node i and adds 273.15 to the 273 the writer took off.
TEST(FlowResultsFile, RoundTripsEveryNodeWithTheReadersOffset) {
  testsupport::TempDir dir;
  const std::string path = dir.file("part.FT2");
  const std::vector<double> kelvin = {503.15, 498.0, 313.25, 273.0};
  ASSERT_TRUE(bWriteFlowResults(path, kelvin));
  std::vector<double> read;
  ASSERT_EQ(eReadFlowResults(path, read), TransferFileRead::Read);
  ASSERT_EQ(read.size(), kelvin.size());
  // Six decimals hold these inputs exactly: 503.15 is stored as 2.301500e+002 and read as 503.30,
  // so the tolerance covers only rounding noise.
  for (size_t i = 0; i < kelvin.size(); ++i) EXPECT_NEAR(read[i], kelvin[i] + 0.15, 1e-9) << i;
}

TEST(FlowResultsFile, ReaderEndsAtTheFirstRowWithoutANodeNumberAndReportsAMissingFile) {
  testsupport::TempDir dir;
  const std::string path = dir.file("part.FT2");
  // A title that looks like data is still skipped; a node without its value is not counted.
  writeFile(path, "12 13\n1   2.0e+002\n2   2.1e+002\n[EOF]\n3   2.2e+002\n");
  std::vector<double> read;
  ASSERT_EQ(eReadFlowResults(path, read), TransferFileRead::Read);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_NEAR(read[1], 483.15, 1e-9);
  writeFile(path, "/* title */\n1   2.0e+002\n2\n");
  ASSERT_EQ(eReadFlowResults(path, read), TransferFileRead::Read);
  EXPECT_EQ(read.size(), 1u);

  // The vector still holds one value from the call before, so the empty check shows that a missing
  // file clears it.
  EXPECT_EQ(eReadFlowResults(dir.file("none.FT2"), read), TransferFileRead::Missing);
  EXPECT_TRUE(read.empty());
}

TEST(FlowResultsFile, AFileThatCannotBeWrittenIsReportedAndNotLeftBehind) {
  testsupport::TempDir dir;
  const std::string path = dir.file("no-such-folder/part.FT2");
  EXPECT_FALSE(bWriteFlowResults(path, {500.0}));
  EXPECT_FALSE(testsupport::fileExists(path));
}

}  // namespace
