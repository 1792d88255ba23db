#include <gtest/gtest.h>

#include "run_settings.h"

namespace {

TEST(WorkingFileNames, ShellBuildEndsExtensionsInTwo) {
  RunSettings s;
  s.baseName = "/w/my job";
  s.installDirectory = "/opt/sim/";
  vBuildFileNames(s);
  EXPECT_EQ(s.reportPath, "/w/my job.KD2");
  EXPECT_EQ(s.logMessagePath, "/w/my job.KLG2");
  EXPECT_EQ(s.computePath, "/w/my job.CPU");
  EXPECT_EQ(s.processPath, "/w/my job.PRC");
  EXPECT_EQ(s.materialPath, "/w/my job.MAL");
  EXPECT_EQ(s.geometryPath, "/w/my job.PG2");
  EXPECT_EQ(s.shellCachePath, "/w/my job.3DS");
  EXPECT_EQ(s.modelPrepOutputPath, "/w/my job.TKS");
  EXPECT_EQ(s.modelPrepJobPath, "/w/my job");
  EXPECT_EQ(s.snapshotPath, "/w/my job.FFB2");
  EXPECT_EQ(s.staleSnapshotTempPath, "/w/my job.FFB2T");
  EXPECT_EQ(s.nodeHistoryWorkPath, "/w/my job.DP2");
  EXPECT_EQ(s.labelTablePath, "/opt/sim/Standard/String.STD");
  EXPECT_EQ(s.unitTablePath, "/opt/sim/Standard/Unit.STD");
  EXPECT_EQ(s.defaultComputePath, "/opt/sim/Standard/File.CPU");
  EXPECT_EQ(s.modelPrepPath, "/opt/sim/Software/R-Ivuru/modelprep");
  EXPECT_EQ(s.knitlinePath, "/opt/sim/Software/R-Ivuru");
}

}  // namespace
