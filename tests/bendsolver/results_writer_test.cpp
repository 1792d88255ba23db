// The results stage as the run calls it: the file written whole at its name, the summary in
// the report, and the stop when the file cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "message_capture.h"
#include "results/shell_shrinkage.h"
#include "results/warp_results.h"
#include "results/warp_results_file.h"
#include "results_fixture.h"
#include "results_grammar.h"
#include "test_support.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;

struct WriterRun : TinyWarpRun {
  MessageCapture capture;
  testsupport::TempDir& dir = capture.dir;
  MessageFiles& files = capture.files;
  WriterRun() {
    input.basePath = dir.file("tiny");
    input.warpResultsFileName = dir.file("tiny.WR2");
    // Last pass: every x negative.
    setMid(displacement, 1, {-0.002, 0.001, 0.003});
    setMid(displacement, 2, {-0.005, -0.002, 0.0});
    setMid(displacement, 3, {-0.001, 0.004, -0.001});
    wedgeNodeOfNode = {0, 1, 2, 3};
    input.resultNodeCount = 3;
    bind();
  }
  std::string console() { return capture.console(); }
};

// The date line masked.
std::string sMasked(std::string text) {
  const std::string key = " Date/time : ";
  const size_t at = text.find(key);
  if (at != std::string::npos) text.replace(at + key.size(), 24, std::string(24, '#'));
  return text;
}

TEST(WarpResultsWriter, WritesTheFileAndTheSummary) {
  WriterRun r;
  testsupport::writeFile(r.input.warpResultsFileName, std::string(100000, 'x'));  // an earlier run's file
  vWriteWarpResults(r.input, r.files);

  ShellShrinkage sink;
  vShellShrinkage(r.input.shrinkage, sink);
  WarpSummaryTrackers trackers;
  const std::string expected = sWarpResultsText(r.input, sink.sinkValue, WarpWeights{0, 0, 1},
                                                std::string(24, '#'), trackers);
  const std::string written = readFile(r.input.warpResultsFileName);
  EXPECT_EQ(sMasked(written), expected);
  GrammarCheckOptions o;
  o.allowStyleExtraLine = true;
  o.minEmptyLinesBetweenBlocks = 0;
  EXPECT_TRUE(checkResultsGrammar(written, o).ok());
  EXPECT_FALSE(fileExists(r.input.warpResultsFileName + ".part"));

  // Section 1 is D + (0, 0, |D in plane|): x from -0.005 to -0.001 cm, all negative, so the
  // largest x keeps its start 1e-20 and 25201 is the size of the smallest: 0.05 mm. y from
  // -0.002 to 0.004; z from -0.001 + sqrt(17)e-3 to sqrt(29)e-3 (0.003 + sqrt(5)e-3 between); the largest
  // |D| at node 2 is sqrt(25 + 4 + 29)e-3. The sink values are 0 (constant density).
  const std::string rule = " " + std::string(96, '-') + "\n";
  const std::string summary =
      "<b>\n"
      "<br>\n Warpage stage results summary : \n\n"
      "<br>" + rule +
      "<br>   25201 : X direction displacement= 0.0500 mm (0.0020 in)\n"
      "<br>   25202 : Y direction displacement= 0.0600 mm (0.0024 in)\n"
      "<br>   25203 : Z direction displacement= 0.0226 mm (0.0009 in)\n"
      "<br>   25204 : Max. total  displacement= 0.0762 mm (0.0030 in)\n"
      "<br>   25205 : Sink mark range         = 0.0000 ~ 0.0000 mm (0.0000 ~ 0.0000 in)\n"
      "<br>" + rule +
      "</b>\n";
  EXPECT_EQ(readFile(r.files.reportPath), summary);
  EXPECT_NE(r.console().find("   25205 : Sink mark range         = 0.0000 ~ 0.0000 mm"), std::string::npos);
}

// A folder in the place of the file, or a full disk: the stop with status 1, no file and no
// summary.
TEST(WarpResultsWriter, FileThatCannotBeWrittenStops) {
  for (const bool fullDisk : {false, true}) {
    WriterRun r;
    if (fullDisk)
      ASSERT_EQ(::symlink("/dev/full", (r.input.warpResultsFileName + ".part").c_str()), 0);
    else
      ASSERT_EQ(::mkdir(r.input.warpResultsFileName.c_str(), 0755), 0);
    try {
      vWriteWarpResults(r.input, r.files);
      ADD_FAILURE() << "no stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 1);
      EXPECT_TRUE(stop.waitForKey);
    }
    EXPECT_NE(r.console().find("Result file '" + r.input.warpResultsFileName + "' cannot be written"),
              std::string::npos)
        << fullDisk;
    EXPECT_EQ(readFile(r.files.reportPath).find("Warpage stage results summary"), std::string::npos);
    if (fullDisk) {
      EXPECT_FALSE(fileExists(r.input.warpResultsFileName));
    }
  }
}

}  // namespace
